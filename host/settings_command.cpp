// The "settings" and "sections" commands: what a control would read from an
// INI file for a map type, map scale and settings name, and which settings
// names the file offers. Both read through the control, so they show
// exactly what Init and SSFindNext see.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "control/settings_report.h"
#include "control/terrain3d_ctrl.h"
#include "host/cli/command_line.h"
#include "host/commands.h"
#include "platform/printable_text.h"
#include "platform/shared_file.h"
#include "platform/win_types.h"

namespace host {
namespace {

// A missing or unreadable file is not an error for the control (every value
// takes its default), so it is only pointed out, in case the path is wrong.
void NoteIfUnreadable(const std::string& ini, const char* consequence) {
  if (!platform::ReadWholeFile(ini)) {
    std::fprintf(stderr, "note: cannot read %s; %s\n", platform::PrintableText(ini).c_str(), consequence);
  }
}

void RejectPositional(const CommandLine& line) {
  if (!line.positional().empty()) throw UsageError("unexpected argument " + line.positional().front());
}

// The map scale as Init takes it: a real, truncated toward zero.
std::int32_t MapScale(const CommandLine& line) {
  const std::string text = line.Required("--map-scale");
  const double scale = std::trunc(ParseReal(text, "--map-scale"));
  if (scale < -2147483648.0 || scale > 2147483647.0) throw UsageError("--map-scale: outside the 32-bit range: " + text);
  return static_cast<std::int32_t>(scale);
}

int RunSettings(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--ini", "--map-type", "--map-scale", "--section"});
  RejectPositional(line);
  const std::string ini = line.Required("--ini");
  const std::string mapType = line.Required("--map-type");
  const std::int32_t mapScale = MapScale(line);
  const std::string section = line.Value("--section").value_or("");

  NoteIfUnreadable(ini, "every setting takes its default");
  std::printf("%s\n", control::SettingsReport(mapType, mapScale, ini, section).c_str());
  return 0;
}

int RunSections(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--ini"}, {"--flags"});
  std::string ini;
  if (line.Value("--ini")) {
    RejectPositional(line);
    ini = *line.Value("--ini");
  } else if (line.positional().size() == 1) {
    ini = line.positional().front();
  } else if (line.positional().empty()) {
    throw UsageError("missing INI file (tolvex3d sections FILE)");
  } else {
    throw UsageError("unexpected argument " + line.positional()[1]);
  }
  const bool withFlags = line.Has("--flags");

  NoteIfUnreadable(ini, "it has no sections");
  const std::unique_ptr<control::CTerrain3DCtrl> ctrl = control::CTerrain3DCtrl::Create();
  ctrl->SSFindStart(ini.c_str());
  for (;;) {
    std::int32_t unused = 0;
    platform::BOOL found = platform::kFalse;
    const std::string name = ctrl->SSFindNext(&unused, &found);
    if (withFlags) std::printf("%d\t%s\n", static_cast<int>(found), name.c_str());
    if (!found) break;
    if (!withFlags) std::printf("%s\n", name.c_str());
  }
  ctrl->SSFindEnd();
  return 0;
}

constexpr const char* kSettingsUsage =
    "usage: tolvex3d settings --ini FILE --map-type NAME --map-scale N [--section NAME]\n"
    "\n"
    "Prints, as one JSON object, the settings a control initialised with these\n"
    "values reads from the INI file FILE:\n"
    "  map_type  the per-map-type group, from the section named by --map-type\n"
    "  general   the general group, from section \"Display Settings - \" + the\n"
    "            --section name (empty when not given); flags as true or\n"
    "            false, TimeForUpdateMainMap in seconds\n"
    "  keys      the key mapping, from section \"Keys\", as virtual-key codes\n"
    "N is the map scale number (a real, truncated toward zero), from which the\n"
    "per-map-type defaults are derived. Every key missing from the file takes\n"
    "its default; a missing file gives all defaults.\n";

constexpr const char* kSectionsUsage =
    "usage: tolvex3d sections [--flags] FILE\n"
    "       tolvex3d sections [--flags] --ini FILE\n"
    "\n"
    "Lists the settings names of the INI file FILE, one a line, in file order:\n"
    "each section named \"Display Settings - \" + name gives name, as the\n"
    "control's SSFindNext yields them. A section named exactly\n"
    "\"Display Settings - \" gives an empty line.\n"
    "  --flags  print every SSFindNext result as BOOL<TAB>name, including the\n"
    "           last one (0 and an empty name) that ends the list\n";

}  // namespace

Command SettingsCommand() {
  return {"settings", "print the settings an INI file gives, as JSON", kSettingsUsage, RunSettings};
}

Command SectionsCommand() {
  return {"sections", "list the settings names of an INI file", kSectionsUsage, RunSections};
}

}  // namespace host
