// The import of the waypoints and routes that the host's earlier version
// kept in the user's data folder.
//
// Module-wide: the collections the readers fill belong to the module, not
// to a control, and are emptied at the start of every import. Runs on the
// host's user-interface thread; no locks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "process_state/host_callbacks.h"

namespace dbimport {

// What one import did, for a host that wants to say so; the automation
// method discards it.
struct ImportSummary {
  bool ran = false;            // false for a refused nested call
  std::string userDataFolder;  // as ReadUserDataFolder() gave it
  std::size_t waypoints = 0;   // waypoints handed over
  std::size_t routes = 0;      // routes handed over
};

// Reads every import file afresh from ReadUserDataFolder()'s folder, then
// hands over through callbacks, in this order:
//  - each waypoint in ascending number: X, Y, Name, "<Number>#@#" + Text,
//    HsText, Category;
//  - each route in file order: start route (StartValue, Text, followed by
//    "\r\nText for other direction\r\n" and OtherDirectionText when that
//    is not empty), one internal-point call per point, end route
//    (EndValue).
// aDatabaseDir is accepted and ignored. Nothing is reported to the host:
// missing or damaged files only give fewer records or empty texts. An
// entry of callbacks that is null is skipped. Texts handed over are
// Windows-1252, unconverted, and valid only during the call.
//
// A call made while an import is running (from inside one of its
// callbacks) returns at once, reads nothing and makes no call: the first
// import's collections are still being handed over.
ImportSummary DatabaseImport(const process_state::HostCallbacks& callbacks, std::string_view aDatabaseDir);

// Always true; reads nothing.
bool CheckForSaveFiles();

}  // namespace dbimport
