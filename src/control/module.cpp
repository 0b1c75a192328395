/*
 * Finds class factories by class id and adds or removes the module's registry entries. Both
 * directions of registration run through ChangeRegistration, which builds one list, the type
 * library's entries before the classes', and passes it to the store function it was given. That
 * order must hold, because the index of a refused entry picks the result code. The factories are
 * built with the single object TheModule returns, which the property pages and the raster map
 * object also take as their server module.
 */
#include "control/module.h"

#include <dlfcn.h>

#include "automation/com_object.h"
#include "automation/error_info.h"
#include "automation/guid.h"
#include "automation/registration.h"
#include "control/property_pages.h"
#include "control/raster_map_ctrl.h"
#include "control/string_table.h"
#include "control/toolbox_bitmaps.h"
#include "control/terrain3d_object.h"
#include "control/type_library.h"
#include "tolvex3d/module.h"

namespace control {

namespace {

// Both controls activate when visible, want their client site first, are
// drawn inside out, cannot link inside and recompose on resize.
constexpr std::uint32_t kControlMiscStatus = 0x20191;

automation::ControlClass ControlClassOf(const CLSID& clsid, const char* progId, std::uint32_t typeName,
                                        std::int32_t toolboxBitmap) {
  return {clsid, progId, ModuleString(typeName), toolboxBitmap, kControlMiscStatus, LIBID_RASTERMAPLib, 1, 0};
}

std::vector<platform::RegistryEntry> ClassEntries(const std::string& module) {
  std::vector<platform::RegistryEntry> entries;
  auto append = [&entries](std::vector<platform::RegistryEntry> more) {
    entries.insert(entries.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  };
  append(automation::ControlClassEntries(
      ControlClassOf(CLSID_RasterMap, TOLVEX3D_PROGID_RASTERMAP, IDS_RASTERMAP,
                     static_cast<std::int32_t>(kRasterMapToolboxBitmap)), module));
  append(automation::ControlClassEntries(
      ControlClassOf(CLSID_Terrain3D, TOLVEX3D_PROGID_TERRAIN3D, IDS_TERRAIN3D,
                     static_cast<std::int32_t>(kTerrain3DToolboxBitmap)), module));
  append(automation::PropertyPageEntries(CLSID_RasterMapPropPage, ModuleString(IDS_RASTERMAP_PPG), module));
  append(automation::PropertyPageEntries(CLSID_Terrain3DPropPage, ModuleString(IDS_TERRAIN3D_PPG), module));
  return entries;
}

}  // namespace

// A new class needs a factory here, a larger array in module.h and its own entries in
// ClassEntries. With the entries but no factory it would be registered, yet FactoryFor would
// return null for it.
CRasterMapApp::CRasterMapApp()
    : factories_{{automation::ClassFactory(*this, CLSID_RasterMap, &RasterMapObject::Create),
                  automation::ClassFactory(*this, CLSID_Terrain3D, &Terrain3DObject::Create),
                  automation::ClassFactory(*this, CLSID_RasterMapPropPage, &CRasterMapPropPage::Create),
                  automation::ClassFactory(*this, CLSID_Terrain3DPropPage, &CTerrain3DPropPage::Create)}} {}

automation::ClassFactory* CRasterMapApp::FactoryFor(const CLSID& clsid) {
  for (automation::ClassFactory& f : factories_)
    if (f.clsid() == clsid) return &f;
  return nullptr;
}

// Asks the loader which shared object holds DllGetClassObject, a function of this module, so the
// answer is the module's file and not the host program's. The result is empty when the lookup
// fails.
std::string CRasterMapApp::ModulePath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&DllGetClassObject), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

namespace {

// The two steps of (un)registration, the type library's entries and then
// the classes', made as one change of the store, so that a store that
// refuses either is left exactly as it was; the result code names the
// step that was refused, and the thread's error information says why.
using StoreChange = std::optional<std::string> (*)(const std::vector<platform::RegistryEntry>&, std::size_t*);

HRESULT ChangeRegistration(StoreChange change, const std::string& module) {
  // Drops error information that an earlier call left on this thread, so that a caller does not
  // read an old reason after this change succeeds.
  SetErrorInfo(0, nullptr);
  std::vector<platform::RegistryEntry> entries = automation::TypeLibraryEntries(RasterMapTypeLibrary(), module);
  const std::size_t typeLibraryEntries = entries.size();
  std::vector<platform::RegistryEntry> classes = ClassEntries(module);
  entries.insert(entries.end(), std::make_move_iterator(classes.begin()), std::make_move_iterator(classes.end()));
  // Starts one past the last index, so a refusal that names no entry stays out of range. With 5
  // type library entries in a list of 20, index 7 gives SELFREG_E_CLASS, while 3, or the untouched
  // 20, gives SELFREG_E_TYPELIB.
  std::size_t refused = entries.size();
  const std::optional<std::string> why = change(entries, &refused);
  if (!why) return S_OK;
  automation::SetErrorText(module, *why);
  return refused < entries.size() && refused >= typeLibraryEntries ? SELFREG_E_CLASS : SELFREG_E_TYPELIB;
}

}  // namespace

HRESULT CRasterMapApp::RegisterServer() { return ChangeRegistration(&platform::AddRegistryEntries, ModulePath()); }

HRESULT CRasterMapApp::UnregisterServer() {
  return ChangeRegistration(&platform::RemoveRegistryEntries, ModulePath());
}

CRasterMapApp& TheModule() {
  static CRasterMapApp app;
  return app;
}

}  // namespace control
