// The waypoint positions file, "WayPoint.bin": the file that decides which
// waypoints exist.
#pragma once

#include <string>

#include "import/waypoint_record.h"

namespace dbimport {

// Adds to waypoints one record per 16-byte record of the file (Number, X,
// Y, Mark as int32), with empty texts. Number 0 ends the file; a negative
// Number or a Mark above 2,000,000,000 skips the record; of two records
// with one Number the first stays. A record cut short by the end of the
// file is dropped and ends the reading. A missing file adds nothing.
void ReadWaypointFile(const std::string& userDataFolder, ImportedWaypoints& waypoints);

}  // namespace dbimport
