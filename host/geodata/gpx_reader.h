// GPX files read through GDAL's GPX driver, behind the region's ReadGpx.
#pragma once

#include <string>

#include "host/region/gpx_path.h"

namespace host {

// As ReadGpx.
GpxPath ReadGpxWithGdal(const std::string& path, const CoordinateSystem& view);

}  // namespace host
