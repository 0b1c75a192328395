// The waypoints' names and descriptions: the index "WP.idx", its data file
// "WP.db" and one media text file per waypoint.
#pragma once

#include <string>

#include "import/waypoint_record.h"

namespace dbimport {

// For each waypoint, in ascending Number, follows its "WP.db" entry to the
// media file "Media\WPM<Number>M<MediaIndex>" and sets Name and Text from
// it. Content that begins "NAME: " (letters in any case) gives the Name up
// to the first line feed and, when there is one, the Text after it; any
// other content is the Text. A waypoint without an entry, with an empty
// entry (EntrySize 4 or less, or fields cut short) or without its media
// file keeps its texts. Missing files change nothing.
void ReadWaypointTexts(const std::string& userDataFolder, ImportedWaypoints& waypoints);

}  // namespace dbimport
