/*
 * Reads fixed-size records in one pass to build the set of waypoints whose texts are filled in
 * later.
 */
#include "import/waypoint_file.h"

#include <utility>

#include "import/record_reader.h"
#include "import/user_data_folder.h"

namespace dbimport {
namespace {

constexpr std::int32_t kHighestMark = 2'000'000'000;

}  // namespace

void ReadWaypointFile(const std::string& userDataFolder, ImportedWaypoints& waypoints) {
  RecordReader file(ImportFilePath(userDataFolder, "WayPoint.bin"));
  while (file.HasMore()) {
    WaypointRecord record;
    if (!file.ReadInt32(record.Number) || record.Number == 0) return;
    // All fields are read before any is judged, so a skipped record is consumed whole and the next
    // one starts in place.
    if (!file.ReadCoordinate(record.X) || !file.ReadCoordinate(record.Y) || !file.ReadInt32(record.Mark)) return;
    if (record.Number > 0 && record.Mark <= kHighestMark) waypoints.try_emplace(record.Number, std::move(record));
  }
}

}  // namespace dbimport
