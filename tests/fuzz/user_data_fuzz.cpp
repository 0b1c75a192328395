// The readers of a user-data folder, through the import: one input holds
// the whole folder, its parts cut at kFileSeparator. The first eight parts
// are, in order, WayPoint.bin, WP.idx, WP.db, WPHS, WPCat, Path.bin, DR.idx
// and DR.db (missing parts leave the file out); every further part is a
// media file whose first line is its name in Media/ ("WPM1M0", "PD3MF").
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "import/database_import.h"
#include "process_state/host_callbacks.h"

namespace {

constexpr std::string_view kFileSeparator = "=FILE=";
constexpr std::array<const char*, 8> kFileNames = {"WayPoint.bin", "WP.idx", "WP.db",  "WPHS",
                                                   "WPCat",        "Path.bin", "DR.idx", "DR.db"};
// Media files kept between inputs would make one input's outcome depend on
// the one before; each input removes those it wrote.
std::vector<std::string> mediaWritten;

// Reads every text handed over to its end, so that one not ended by its 0
// or already freed shows under the sanitizers.
std::size_t Touch(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

void OnWaypoint(double, double, const char* name, const char* text, const char* hsText, const char* category) {
  Touch(name);
  Touch(text);
  Touch(hsText);
  Touch(category);
}
void OnStartRoute(std::int32_t, const char* text) { Touch(text); }
void OnPoint(double, double) {}
void OnEndRoute(std::int32_t) {}

// A media file name the folder may hold: letters and digits only, so that
// no input writes outside the scratch folder.
bool IsMediaName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (const char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string folder = fuzzing::ScratchFolder() + "/data/";
  fuzzing::WriteScratchFile("registry.reg",
                            "Windows Registry Editor Version 5.00\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\r\n"
                            "\"UserPath\"=\"" + folder + "\"\r\n");
  setenv("TOLVEX3D_REGISTRY", (fuzzing::ScratchFolder() + "/registry.reg").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = fuzzing::SplitInput(data, size, kFileSeparator);
  for (std::size_t i = 0; i < kFileNames.size(); ++i) {
    const std::string name = std::string("data/") + kFileNames[i];
    if (i < parts.size())
      fuzzing::WriteScratchFile(name, parts[i]);
    else
      fuzzing::RemoveScratchFile(name);
  }
  for (const std::string& name : mediaWritten) fuzzing::RemoveScratchFile(name);
  mediaWritten.clear();
  for (std::size_t i = kFileNames.size(); i < parts.size(); ++i) {
    const std::size_t lineEnd = parts[i].find('\n');
    if (lineEnd == std::string_view::npos || !IsMediaName(parts[i].substr(0, lineEnd))) continue;
    mediaWritten.push_back("data/Media/" + std::string(parts[i].substr(0, lineEnd)));
    fuzzing::WriteScratchFile(mediaWritten.back(), parts[i].substr(lineEnd + 1));
  }

  process_state::HostCallbacks callbacks;
  callbacks.waypoint = OnWaypoint;
  callbacks.startRoute = OnStartRoute;
  callbacks.routeInternalPoint = OnPoint;
  callbacks.endRoute = OnEndRoute;
  dbimport::DatabaseImport(callbacks, "");
  return 0;
}
