// The routes the import collects before handing them to the host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbimport {

struct RoutePoint {
  double X = 0.0;  // easting in metres
  double Y = 0.0;  // northing in metres
};

struct RouteRecord {
  std::int32_t Id = 0;  // always > 0 in the collection
  std::int32_t StartValue = 0;
  std::int32_t EndValue = 0;
  std::vector<RoutePoint> Points;  // in file order; may be empty
  std::string Text;
  std::string OtherDirectionText;
};

// In file order, unsorted; records with the same Id are all kept.
using ImportedRoutes = std::vector<RouteRecord>;

}  // namespace dbimport
