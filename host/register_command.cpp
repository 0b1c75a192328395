// tolvex3d register / unregister: the module's self-registration, called
// the way an installer calls it, through the module's own entry points.
#include <stdlib.h>

#include <filesystem>
#include <cstdint>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "automation/error_info.h"
#include "automation/guid.h"
#include "automation/result_names.h"
#include "host/cli/command_line.h"
#include "host/commands.h"
#include "host/script/module_file.h"
#include "platform/printable_text.h"
#include "platform/registry.h"
#include "tolvex3d/module.h"

namespace host {
namespace {

constexpr const char* kRegisterUsage =
    "usage: tolvex3d register [--registry FILE]\n"
    "Registers the control module installed with this program: its type library\n"
    "RASTERMAPLib 1.0 and interfaces, the classes RASTERMAP.RasterMapCtrl.1 and\n"
    "Tolvex3D.Terrain3DCtrl.1 and both property pages, under HKEY_CLASSES_ROOT of\n"
    "the registry store. Registering again changes nothing.\n"
    "  --registry FILE  the registry store (.reg text) instead of $TOLVEX3D_REGISTRY,\n"
    "                   $XDG_CONFIG_HOME/tolvex3d/registry.reg or\n"
    "                   ~/.config/tolvex3d/registry.reg\n"
    "Exits 1, printing the module's result code, when registration fails.\n";

constexpr const char* kUnregisterUsage =
    "usage: tolvex3d unregister [--registry FILE]\n"
    "Removes exactly what 'tolvex3d register' writes; every other key and value of\n"
    "the registry store stays as it was.\n"
    "  --registry FILE  the registry store, as for register\n"
    "Exits 1, printing the module's result code, when unregistration fails.\n";

// Gives the failed step for the two codes that have one; for other codes the empty string leaves
// the message with the hexadecimal code alone.
const char* StepOf(HRESULT hr) {
  if (hr == SELFREG_E_TYPELIB) return " (SELFREG_E_TYPELIB: the type library step failed; nothing was changed)";
  if (hr == SELFREG_E_CLASS) return " (SELFREG_E_CLASS: the class step failed; nothing was changed)";
  return "";
}

// A fixed list, not read back from the store. Run prints it for both commands, and only after the
// entry point has returned S_OK, so it has to be kept in step with what the module registers.
void PrintWhat() {
  using automation::GuidToString;
  std::cout << "  type library RASTERMAPLib 1.0 " << GuidToString(LIBID_RASTERMAPLib) << " and its 4 interfaces\n"
            << "  control class " << TOLVEX3D_PROGID_RASTERMAP << ' ' << GuidToString(CLSID_RasterMap) << '\n'
            << "  control class " << TOLVEX3D_PROGID_TERRAIN3D << ' ' << GuidToString(CLSID_Terrain3D) << '\n'
            << "  property page class " << GuidToString(CLSID_RasterMapPropPage) << '\n'
            << "  property page class " << GuidToString(CLSID_Terrain3DPropPage) << '\n';
}

// Each control class's toolbox bitmap as the store now names it
// ("<module>, N"), looked up in the module by that number.
void PrintToolboxBitmaps(const ModuleFile& module) {
  using FindBitmap = HRESULT (*)(std::uint32_t, const std::uint8_t**, std::uint32_t*);
  // If the export is absent, find is null and each bitmap named in the store is reported as not in
  // the module.
  const auto find = module.ExportAs<FindBitmap>("TolvexFindBitmap");
  for (const auto& [progId, clsid] : {std::pair{TOLVEX3D_PROGID_RASTERMAP, &CLSID_RasterMap},
                                      std::pair{TOLVEX3D_PROGID_TERRAIN3D, &CLSID_Terrain3D}}) {
    const auto key = platform::RegistryKey::Open(platform::RootKey::ClassesRoot,
                                                 "CLSID\\" + automation::GuidToString(*clsid) + "\\ToolboxBitmap32");
    // The empty name asks for the key's default value. A missing key or value ends up as npos
    // below, and the class is passed over without a line.
    const auto value = key ? key->QueryString("") : std::nullopt;
    // The last separator counts, since the module's path may itself contain a comma and a space:
    // "/opt/a, b/module.so, 2" yields "2".
    const std::size_t comma = value ? value->rfind(", ") : std::string::npos;
    if (comma == std::string::npos) continue;
    const std::string number = value->substr(comma + 2);
    // The lookup below takes only digits, and fewer than ten of them, so the largest number,
    // 999999999, fits in 32 bits. The size must be at least 16 because the header fields read end
    // at byte 15.
    const std::uint8_t* dib = nullptr;
    std::uint32_t size = 0;
    std::cout << "  toolbox bitmap " << platform::PrintableText(number) << " of " << progId << ": ";
    // A bitmap's info header gives its width, height and bits a pixel.
    if (find && number.find_first_not_of("0123456789") == std::string::npos && number.size() < 10 &&
        find(static_cast<std::uint32_t>(std::stoul(number)), &dib, &size) == S_OK && size >= 16) {
      // Builds the value from its highest byte down, so the result does not depend on the
      // machine's byte order: the bytes 08 00 at offset 14 give 8 bits a pixel, printed as 256
      // colours.
      auto little = [dib](int at, int count) {
        std::uint32_t v = 0;
        for (int i = count - 1; i >= 0; --i) v = v << 8 | dib[at + i];
        return v;
      };
      std::cout << little(4, 4) << " x " << little(8, 4) << " pixels, " << (1u << little(14, 2))
                << " colours, in the module\n";
    } else {
      std::cout << "not in the module\n";
    }
  }
}

// The shared body of both commands; name, entryPoint and verb are all that differ. Wrong usage and
// a module that cannot be loaded or lacks the export are thrown, while a failure code from the
// entry point is printed and returned as 1.
int Run(const std::vector<std::string>& args, const char* name, const char* entryPoint, const char* verb) {
  const CommandLine line(args, {"--registry"});
  if (!line.positional().empty()) throw UsageError("unexpected argument " + line.positional().front());
  // The store is found through the environment, by the module as by us.
  if (const auto registry = line.Value("--registry")) {
    // An empty variable means "unset": the default store would be changed.
    if (registry->empty()) throw UsageError("--registry: needs a file");
    // This has to come before the store path is worked out and before the entry point runs, so
    // that the path printed and the store changed are the same. The last argument replaces a value
    // inherited from the environment.
    setenv("TOLVEX3D_REGISTRY", registry->c_str(), 1);
  }
  const std::string store = platform::RegistryStorePath();
  std::error_code missing;
  // Only unregister stops here, with success and without loading the module, so repeating it does
  // no harm. If the check itself fails, missing is set and the module is left to report the
  // trouble. Register goes on, as a store need not exist yet.
  if (std::string(name) == "unregister" && !std::filesystem::exists(store, missing) && !missing) {
    std::cout << name << ": the registry store " << platform::PrintableText(store)
              << " does not exist; nothing to remove\n";
    return 0;
  }

  std::string error;
  const auto module = ModuleFile::Load(ModuleFile::BesideProgram(), &error);
  if (!module) throw std::runtime_error(error);
  const auto entry = module->ExportAs<HRESULT (*)()>(entryPoint);
  if (!entry) throw std::runtime_error(module->path() + " has no export " + entryPoint);
  const HRESULT hr = entry();
  // Success codes other than S_OK, such as S_FALSE, count as failure too.
  if (hr != S_OK) {
    // The module's reason names the store; without one, name it here.
    const std::string why = automation::TakeErrorText();
    // The reason follows a colon when the module left one; otherwise the message ends with the
    // store's path.
    std::cerr << "tolvex3d " << name << ": " << entryPoint << " of " << platform::PrintableText(module->path())
              << " failed with " << automation::ResultHex(hr) << StepOf(hr)
              << platform::PrintableText(why.empty() ? "; registry store " + store : ": " + why) << '\n';
    return 1;
  }
  std::cout << name << ": " << entryPoint << " of " << platform::PrintableText(module->path()) << ' ' << verb << ' '
            << platform::PrintableText(store) << ":\n";
  PrintWhat();
  // The bitmap numbers are read back from the store, so this makes sense only after registering.
  if (std::string(name) == "register") PrintToolboxBitmaps(*module);
  return 0;
}

// Run compares this name as text to choose the steps that belong to one command, so it must stay
// exactly "register".
int RunRegister(const std::vector<std::string>& args) {
  return Run(args, "register", "DllRegisterServer", "wrote into");
}

// The name "unregister" is what turns on the early exit for a store that does not exist.
int RunUnregister(const std::vector<std::string>& args) {
  return Run(args, "unregister", "DllUnregisterServer", "removed from");
}

}  // namespace

Command RegisterCommand() {
  return {"register", "register the control module's classes and type library", kRegisterUsage, &RunRegister};
}

Command UnregisterCommand() {
  return {"unregister", "remove the control module's registration", kUnregisterUsage, &RunUnregister};
}

}  // namespace host
