// Cells in memory as GDAL datasets, behind the region's MemoryRaster (see
// host/region/memory_raster.h).
#pragma once

#include "host/region/memory_raster.h"

namespace host {

// As MemoryRaster.
Dataset MemoryDataset(const CellArray& cells, const MemoryRasterOptions& options);

}  // namespace host
