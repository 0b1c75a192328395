// The half of RegionData that opens rasters: the heights and the map
// through GDAL, the systems they are in and the view's.
#pragma once

#include <optional>

#include "host/region/region_data.h"

namespace host {

struct RegionRasters {
  // Opens the heights (given, else the request's dem) and the map (given,
  // else the request's, if any) into r, as RegionData's constructors say.
  static void Open(RegionData& r, const RegionRequest& request, std::optional<OpenRaster> heights,
                   std::optional<OpenRaster> map);

 private:
  static void OpenHeights(RegionData& r, const RegionRequest& request, OpenRaster heights);
  static void OpenMap(RegionData& r, OpenRaster opened, const MapOptions& options);
};

}  // namespace host
