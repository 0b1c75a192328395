/*
 * Puts the site's own clock, windows, keyboard, message box and module loader in place as the
 * process's services, then creates one control on them. The class id and module path come from the
 * registry when both are found there, else from a small table and the module beside the program.
 * Either way the object is then made by the module's class factory, and a control with a view
 * state also gives its window, which is sized here. The destructor and the constructor's failure
 * path both release the control before the earlier services return.
 */
#include "host/script/control_site.h"

#include <ostream>
#include <stdexcept>

#include "automation/guid.h"
#include "automation/result_names.h"
#include "platform/printable_text.h"
#include "platform/registry.h"

namespace host {

namespace {

struct KnownClass {
  const char* progId;
  const CLSID* clsid;
};

// The classes of the module beside this program, for when the registry
// knows none of them.
constexpr KnownClass kKnownClasses[] = {{TOLVEX3D_PROGID_TERRAIN3D, &CLSID_Terrain3D},
                                        {TOLVEX3D_PROGID_RASTERMAP, &CLSID_RasterMap}};

// Gives nullopt when the key does not open, which the constructor treats like a class that is not
// registered.
std::optional<std::string> DefaultValue(const std::string& key) {
  const auto k = platform::RegistryKey::Open(platform::RootKey::ClassesRoot, key);
  return k ? k->QueryString("") : std::nullopt;
}

}  // namespace

ControlSite::ControlSite(const std::string& progId, int width, int height, platform::SystemTime start,
                         std::ostream& log)
    : saved_(platform::ProcessServices()), clock_(start) {
  // In place before the module is loaded, so that the control finds these services from its first
  // call; saved_ already holds the earlier set.
  platform::ProcessServices() = platform::Services{&clock_, &windows_, &keyboard_, &messageBox_, &modules_};
  try {
    CLSID clsid{};
    std::string modulePath;
    const auto registered = DefaultValue(progId + "\\CLSID");
    const auto registeredClsid = registered ? automation::ParseGuid(*registered) : std::nullopt;
    const auto server =
        registeredClsid ? DefaultValue("CLSID\\" + *registered + "\\InprocServer32") : std::nullopt;
    // A class id that does not parse, or a server path that is missing or empty, leads to the
    // table below just as an unknown ProgID does.
    if (registeredClsid && server && !server->empty()) {
      clsid = *registeredClsid;
      modulePath = *server;
      log << "script: " << platform::PrintableText(progId) << " is registered as " << *registered
          << "; creating it through the registry from " << platform::PrintableText(modulePath) << '\n';
    } else {
      const KnownClass* known = nullptr;
      for (const KnownClass& k : kKnownClasses)
        if (progId == k.progId) known = &k;
      const std::string store = platform::RegistryStorePath();
      if (!known) throw std::runtime_error(progId + " is not registered in " + store + " and is no class of this module");
      clsid = *known->clsid;
      modulePath = ModuleFile::BesideProgram();
      log << "script: " << platform::PrintableText(progId) << " is not registered in " << platform::PrintableText(store)
          << "; creating it through DllGetClassObject of " << platform::PrintableText(modulePath) << '\n';
    }

    std::string error;
    module_ = ModuleFile::Load(modulePath, &error);
    if (!module_) throw std::runtime_error(error);
    // Both ways meet here: even for a registered class the registry gives no more than the id and
    // the path, and the object comes from the module's own export.
    const auto getClassObject = module_->ExportAs<HRESULT (*)(const CLSID*, const IID*, void**)>("DllGetClassObject");
    if (!getClassObject) throw std::runtime_error(modulePath + " has no export DllGetClassObject");
    automation::ComPtr<IClassFactory> factory;
    if (const HRESULT hr = getClassObject(&clsid, &IID_IClassFactory, factory.outVoid()); hr != S_OK) {
      throw std::runtime_error("DllGetClassObject of " + automation::GuidToString(clsid) + " failed with " + automation::ResultHex(hr));
    }
    if (const HRESULT hr = factory->CreateInstance(nullptr, &IID_IDispatch, dispatch_.outVoid()); hr != S_OK) {
      throw std::runtime_error("creating " + progId + " failed with " + automation::ResultHex(hr));
    }
    // Only the 3D control tells its container about its window and view.
    if (dispatch_->QueryInterface(&IID_ITerrain3DViewState, view_.outVoid()) == S_OK) {
      view_->GetWindow(&controlWindow_);
      windows_.Resize(controlWindow_, width, height);
    }
    hostWindow_ = windows_.CreateWindow(nullptr, width, height);
    // A process id one above this program's own makes the window count as another process's.
    otherWindow_ = windows_.CreateWindow(nullptr, 1, 1, platform::WindowSystem::CurrentProcessId() + 1);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the same release is done here.
    // Left to the member destructors, the control would go only after the earlier services were
    // back.
    view_ = {};
    dispatch_ = {};
    platform::ProcessServices() = saved_;
    throw;
  }
}

ControlSite::~ControlSite() {
  view_ = {};
  dispatch_ = {};
  platform::ProcessServices() = saved_;
}

}  // namespace host
