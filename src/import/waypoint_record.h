// The waypoints the import collects before handing them to the host.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace dbimport {

struct WaypointRecord {
  std::int32_t Number = 0;  // always > 0 in the collection
  double X = 0.0;           // easting in metres
  double Y = 0.0;           // northing in metres
  std::int32_t Mark = 0;    // checked when read, not used afterwards
  std::string Name;
  std::string Text;
  std::string HsText;
  std::string Category;
};

// Keyed by Number, ascending by signed comparison, at most one record each.
using ImportedWaypoints = std::map<std::int32_t, WaypointRecord>;

}  // namespace dbimport
