// The further waypoint texts, one file each: "WPHS" and "WPCat".
#pragma once

#include <string>
#include <string_view>

#include "import/waypoint_record.h"

namespace dbimport {

// Reads relativeName, a run of records (int32 waypoint number, then a
// NUL-terminated text, the last one possibly ended by the end of the
// file), and sets the field of each waypoint it names; a later record for
// one number overwrites an earlier one. Numbers not in waypoints are
// ignored: no waypoint is added. A number cut short by the end of the file
// ends the reading. A missing file changes nothing.
void ReadWaypointExtraTexts(const std::string& userDataFolder, std::string_view relativeName,
                            std::string WaypointRecord::*field, ImportedWaypoints& waypoints);

}  // namespace dbimport
