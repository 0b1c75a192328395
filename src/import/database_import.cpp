/*
 * Runs one import: reads the waypoint and route files of the user data folder into records, then
 * passes these to the host through callbacks, waypoints before routes. The records live in one
 * static state shared by all calls; they are cleared at the start of an import and stay in memory
 * after it. Because host code runs during the hand-over, a flag in that state turns away an import
 * started from a callback.
 */
#include "import/database_import.h"

#include <string>

#include "import/path_file.h"
#include "import/route_texts.h"
#include "import/user_data_folder.h"
#include "import/waypoint_extra_texts.h"
#include "import/waypoint_file.h"
#include "import/waypoint_texts.h"

namespace dbimport {
namespace {

struct ImportState {
  ImportedWaypoints waypoints;
  ImportedRoutes routes;
  bool running = false;  // refuses a nested import while callbacks run
};

ImportState& Module() {
  static ImportState state;
  return state;
}

// Clears the running flag however the import ends, a throwing host
// callback included.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

// The order is fixed: every later pass refines what the earlier ones built.
void ReadImportFiles(const std::string& folder, ImportState& state) {
  ReadWaypointFile(folder, state.waypoints);
  ReadWaypointTexts(folder, state.waypoints);
  // One reader serves both extra texts; the member pointer selects the WaypointRecord field it
  // works on.
  ReadWaypointExtraTexts(folder, "WPHS", &WaypointRecord::HsText, state.waypoints);
  ReadWaypointExtraTexts(folder, "WPCat", &WaypointRecord::Category, state.waypoints);
  ReadPathFile(folder, state.routes);
  ReadRouteTexts(folder, state.routes);
}

void HandOverWaypoints(const process_state::HostCallbacks& callbacks, ImportedWaypoints& waypoints) {
  for (auto& [number, waypoint] : waypoints) {
    // Waypoint 7 with the text Bridge is sent as 7#@#Bridge. The prefix goes into the stored
    // record itself, so handing the same records over twice would add it twice; clearing them at
    // each import prevents that.
    waypoint.Text = std::to_string(number) + "#@#" + waypoint.Text;
    callbacks.CallWaypoint(waypoint.X, waypoint.Y, waypoint.Name.c_str(), waypoint.Text.c_str(),
                           waypoint.HsText.c_str(), waypoint.Category.c_str());
  }
}

std::string ComposedRouteText(const RouteRecord& route) {
  if (route.OtherDirectionText.empty()) return route.Text;
  return route.Text + "\r\nText for other direction\r\n" + route.OtherDirectionText;
}

void HandOverRoutes(const process_state::HostCallbacks& callbacks, const ImportedRoutes& routes) {
  for (const RouteRecord& route : routes) {
    // The composed text is a temporary that is gone once this statement ends.
    callbacks.CallStartRoute(route.StartValue, ComposedRouteText(route).c_str());
    for (const RoutePoint& point : route.Points) callbacks.CallRouteInternalPoint(point.X, point.Y);
    callbacks.CallEndRoute(route.EndValue);
  }
}

}  // namespace

ImportSummary DatabaseImport(const process_state::HostCallbacks& callbacks, std::string_view /*aDatabaseDir*/) {
  ImportState& state = Module();
  // Returns before the records are cleared, since the outer import may still be looping over them.
  if (state.running) return {};
  const RunningFlag running(state.running);
  ImportSummary summary{true, ReadUserDataFolder(), 0, 0};
  state.waypoints.clear();
  state.routes.clear();
  ReadImportFiles(summary.userDataFolder, state);
  summary.waypoints = state.waypoints.size();
  summary.routes = state.routes.size();
  HandOverWaypoints(callbacks, state.waypoints);
  HandOverRoutes(callbacks, state.routes);
  return summary;
}

bool CheckForSaveFiles() { return true; }

}  // namespace dbimport
