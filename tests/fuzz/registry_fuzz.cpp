// The registry store's reader and writer: the input is the store's file.
// Every key the import and the module use is opened and read, as are keys
// named by the file itself; then the module registers itself, the store is
// read again, and it unregisters. Registration keeps every other key: the
// import's folder reads the same before, in between and after.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "fuzz/fuzz_files.h"
#include "import/user_data_folder.h"
#include "platform/registry.h"
#include "tolvex3d/module.h"

namespace {

// Touches every byte of a value so that a bad one shows under the
// sanitizers.
std::size_t Touch(const platform::RegistryValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    std::size_t sum = 0;
    for (const char c : *text) sum += static_cast<unsigned char>(c);
    return sum;
  }
  return std::get<std::uint32_t>(value);
}

void ReadKey(platform::RootKey root, const std::string& name) {
  const auto key = platform::RegistryKey::Open(root, name);
  if (!key) return;
  for (const char* valueName : {"", "UserPath", "Count", "InprocServer32"})
    if (const auto value = key->Query(valueName)) Touch(*value);
  key->QueryString("UserPath");
}

// The first key the file names, as a reader would find it: from "[" up to
// "]" on the first line that has both.
std::string FirstNamedKey(std::string_view text) {
  const std::size_t open = text.find('[');
  if (open == std::string_view::npos) return {};
  const std::size_t close = text.find(']', open);
  const std::size_t end = text.find('\n', open);
  if (close == std::string_view::npos || (end != std::string_view::npos && end < close)) return {};
  std::string_view name = text.substr(open + 1, close - open - 1);
  const std::size_t slash = name.find('\\');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(slash + 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("TOLVEX3D_REGISTRY", (fuzzing::ScratchFolder() + "/registry.reg").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzing::WriteScratchFile("registry.reg", text);

  const std::string folder = dbimport::ReadUserDataFolder();
  ReadKey(platform::RootKey::CurrentUser, dbimport::kInstallKey);
  ReadKey(platform::RootKey::ClassesRoot, "CLSID");
  const std::string named = FirstNamedKey(text);
  for (const auto root : {platform::RootKey::CurrentUser, platform::RootKey::ClassesRoot,
                          platform::RootKey::LocalMachine})
    ReadKey(root, named);

  if (DllRegisterServer() == S_OK) {
    const auto progId = platform::RegistryKey::Open(platform::RootKey::ClassesRoot,
                                                    TOLVEX3D_PROGID_TERRAIN3D "\\CLSID");
    if (!progId || !progId->QueryString("")) __builtin_trap();  // registered, yet not readable
  }
  if (dbimport::ReadUserDataFolder() != folder) __builtin_trap();
  ReadKey(platform::RootKey::ClassesRoot, named);
  DllUnregisterServer();
  if (dbimport::ReadUserDataFolder() != folder) __builtin_trap();
  ReadKey(platform::RootKey::ClassesRoot, named);
  return 0;
}
