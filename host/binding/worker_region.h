// A region's heights and map as one worker thread reads them: a copy of
// its own, which owner keeps, of a region that serves one thread at a time
// (a raster, its block cache and its GDAL datasets). The copy answers as
// the region it was opened from does; it is made, used and let go on the
// worker's thread.
#pragma once

#include <memory>

#include "host/region/height_source.h"
#include "host/region/map_painter.h"

namespace host {

struct WorkerRegion {
  std::shared_ptr<const void> owner;
  const HeightSource* heights = nullptr;
  const MapPainter* map = nullptr;
};

}  // namespace host
