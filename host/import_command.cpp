// tolvex3d import: runs the control's import of the legacy waypoint and
// route files and prints every callback call the host receives.
#include <stdlib.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/import_report.h"
#include "host/cli/callback_lines.h"
#include "host/cli/command_line.h"
#include "host/cli/json_lines.h"
#include "host/commands.h"
#include "platform/printable_text.h"
#include "platform/registry.h"
#include "platform/shared_file.h"
#include "platform/windows1252.h"
#include "tolvex3d/host_callbacks.h"

namespace host {
namespace {

constexpr const char* kUsage =
    "usage: tolvex3d import [--registry FILE]\n"
    "\n"
    "Imports the waypoints and routes of the user-data folder named by the value\n"
    "\"UserPath\" of the registry key\n"
    "  [HKEY_CURRENT_USER\\Software\\Tolvex Technology\\Tolvex Dizu\\Install]\n"
    "and prints each call the host receives as one JSON object per line, in\n"
    "call order:\n"
    "  {\"call\":\"waypoint\",\"x\":X,\"y\":Y,\"name\":...,\"text\":...,\"hs\":...,\"category\":...}\n"
    "  {\"call\":\"start_route\",\"value\":N,\"text\":...}\n"
    "  {\"call\":\"route_point\",\"x\":X,\"y\":Y}\n"
    "  {\"call\":\"end_route\",\"value\":N}\n"
    "Texts are converted from Windows-1252 to UTF-8. A last line on standard\n"
    "error says how many waypoints and routes were handed over, from where.\n"
    "\n"
    "The value is used as it is, so it should end with \"/\".\n"
    "\n"
    "  --registry FILE  the registry store to use (.reg text) instead of\n"
    "                   $TOLVEX3D_REGISTRY, $XDG_CONFIG_HOME/tolvex3d/registry.reg\n"
    "                   or ~/.config/tolvex3d/registry.reg\n";

void Print(const JsonLine& line) { std::cout << line.str() << '\n'; }

void OnWaypoint(double x, double y, const char* name, const char* text, const char* hsText, const char* category) {
  Print(WaypointLine("call", x, y, name, text, hsText, category));
}

void OnStartRoute(std::int32_t startValue, const char* text) { Print(StartRouteLine("call", startValue, text)); }

void OnRouteInternalPoint(double x, double y) { Print(RoutePointLine("call", x, y)); }

void OnEndRoute(std::int32_t endValue) { Print(EndRouteLine("call", endValue)); }

// The import itself never fails: without a folder it quietly reads the
// current folder. A user running this command wants to hear why instead.
void CheckUserPath() {
  const std::string store = platform::RegistryStorePath();
  if (store.empty()) throw std::runtime_error("no registry store: HOME is not set (use --registry FILE)");
  if (!platform::SharedFile::OpenForReading(store)) throw std::runtime_error("cannot read registry store " + store);
  const std::string key = std::string("HKEY_CURRENT_USER\\") + control::UserDataKey();
  const auto install = platform::RegistryKey::Open(platform::RootKey::CurrentUser, control::UserDataKey());
  if (!install) throw std::runtime_error("registry store " + store + " has no key [" + key + "]");
  if (!install->Query(control::UserDataValue())) {
    throw std::runtime_error("registry store " + store + " has no value \"" + control::UserDataValue() + "\" under [" +
                             key + "]");
  }
  if (control::UserDataFolder().empty()) {
    throw std::runtime_error("the value \"" + std::string(control::UserDataValue()) + "\" in " + store + " is empty");
  }
}

int RunImport(const std::vector<std::string>& args) {
  const CommandLine line(args, {"--registry"});
  if (!line.positional().empty()) throw UsageError("unexpected argument " + line.positional().front());
  // The store is found through the environment each time a key is opened,
  // so this points both the check and the import at the file.
  if (const auto registry = line.Value("--registry")) setenv("TOLVEX3D_REGISTRY", registry->c_str(), 1);
  CheckUserPath();

  SetCallBackPointerWaypoint(&OnWaypoint);
  SetCallBackPointerStartRoute(&OnStartRoute);
  SetCallBackPointerRouteInternalPoint(&OnRouteInternalPoint);
  SetCallBackPointerEndRoute(&OnEndRoute);
  const control::ImportSummary summary = control::DatabaseImportWithSummary();
  // Told from the folder the import itself read: the store may have changed
  // since the check, even to an empty value.
  // The folder is the store's value: any bytes at all.
  const std::string folder = platform::PrintableText(summary.userDataFolder);
  if (!summary.userDataFolder.empty() && summary.userDataFolder.back() != '/') {
    std::cerr << "tolvex3d import: note: \"" << folder << "\" does not end with \"/\", so the files read are \""
              << folder << "WayPoint.bin\" and the like\n";
  }
  std::cerr << "tolvex3d import: " << summary.waypoints << (summary.waypoints == 1 ? " waypoint and " : " waypoints and ")
            << summary.routes << (summary.routes == 1 ? " route" : " routes") << " handed over from " << folder
            << '\n';
  return 0;
}

}  // namespace

Command ImportCommand() {
  return {"import", "import the legacy waypoints and routes, printed as JSON lines", kUsage, &RunImport};
}

}  // namespace host
