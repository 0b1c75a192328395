// The tiles a GDAL band is read in (see host/region/raster_tiles.h).
#pragma once

#include <cstddef>
#include <string>

#include "host/region/raster_tiles.h"

class GDALRasterBand;

namespace host {

// Throws DataFileError naming the file when one native block of the band
// would not fit in gdalCacheBytes, the memory GDAL has for blocks.
RasterTiles TilesOf(GDALRasterBand& band, const std::string& name, std::size_t gdalCacheBytes);

}  // namespace host
