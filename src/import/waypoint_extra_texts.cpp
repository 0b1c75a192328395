/*
 * Fills one text field, picked by the caller through a member pointer, in waypoints that must
 * already be collected.
 */
#include "import/waypoint_extra_texts.h"

#include <cstdint>
#include <utility>

#include "import/record_reader.h"
#include "import/user_data_folder.h"

namespace dbimport {

void ReadWaypointExtraTexts(const std::string& userDataFolder, std::string_view relativeName,
                            std::string WaypointRecord::*field, ImportedWaypoints& waypoints) {
  RecordReader file(ImportFilePath(userDataFolder, relativeName));
  while (file.HasMore()) {
    std::int32_t number = 0;
    if (!file.ReadInt32(number)) return;
    // Read before the number is looked up, so an unknown number's text is consumed too and the
    // next record starts in place.
    std::string text = file.ReadText();
    const auto waypoint = waypoints.find(number);
    if (waypoint != waypoints.end()) waypoint->second.*field = std::move(text);
  }
}

}  // namespace dbimport
