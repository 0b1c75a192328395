// The INI reader and every settings group built from it: the input is the
// INI file. Settings are read for the names the file itself lists (so the
// fuzzer reaches sections it invents) as well as for fixed ones, and the
// section listing runs with buffers of every awkward size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "platform/ini_file.h"
#include "settings/section_enumeration.h"
#include "settings/settings.h"
#include "settings/settings_json.h"

namespace {

// Settings names the file lists, through the enumeration the control's
// automation methods use; a few are enough.
std::vector<std::string> ListedNames(const std::string& path) {
  settings::SectionEnumeration enumeration;
  enumeration.Start(path);
  std::vector<std::string> names;
  platform::BOOL more = 0;
  for (std::string name = enumeration.Next(nullptr, &more); more && names.size() < 4;
       name = enumeration.Next(nullptr, &more))
    names.push_back(name);
  enumeration.End();
  return names;
}

void ReadSettings(const std::string& path, const std::string& mapType, const std::string& section) {
  settings::Settings s;
  s.SetLocation(mapType, 25000, path, section);
  s.LoadTerrainSettings();
  s.RereadIfRequested();
  const std::string json = settings::SettingsJson(*s.terrain, s.display, s.keys);
  if (json.empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path =
      fuzzing::WriteScratchFile("settings.ini", std::string_view(reinterpret_cast<const char*>(data), size));

  for (const std::uint32_t bufferSize : {0u, 1u, 2u, 3u, 17u, 1024u}) {
    std::vector<char> buffer(bufferSize + 1, '\x7F');
    const std::uint32_t written = platform::GetPrivateProfileSectionNamesA(buffer.data(), bufferSize, path.c_str());
    if (bufferSize > 0 && written >= bufferSize) __builtin_trap();
    if (buffer[bufferSize] != '\x7F') __builtin_trap();  // wrote past the buffer it was given
  }
  char value[8];
  platform::GetPrivateProfileStringA("Keys", "MoveForward", "W", value, sizeof value, path.c_str());

  const std::vector<std::string> names = ListedNames(path);
  ReadSettings(path, "Sample", "Fast");
  for (const std::string& name : names) ReadSettings(path, name, name);
  return 0;
}
