// A map from a raster GDAL reads (GeoTIFF, PNG or JPEG with a world file,
// VRT, ...), drawn into map tiles: placed by its geotransform (through the
// view's system when its own differs), or stretched over an extent when
// it has none. Its colours come from the bands MapColours chooses,
// stretched as it says, or from its palette; where it has no pixel
// (outside it, or where its mask, alpha or no-data value says so) the
// painter for outside draws.
//
// Each tile is read from GDAL at the tile's own resolution: magnified with
// the chosen filter, reduced by averaging, from the coarsest overview that
// is still at least as fine as the tile. A map that is not north up in the
// view's system is read through a warped VRT, as is a paletted one, from a
// VRT of its colours, so that colours, not palette indices, are resampled.
// Where even the coarsest overview is far finer than the tile (or there is
// none), the tile takes one cell for each pixel instead of averaging them
// all, so the cost of a tile follows its pixels, never the raster's cells.
//
// One thread uses a map.
//
// This is the face the commands see; the map itself is the geodata
// module's (GdalMapRaster).
#pragma once

#include <utility>

#include "host/region/map_colours.h"
#include "host/region/map_painter.h"
#include "host/region/raster_placement.h"

namespace host {

class MapRaster : public MapPainter {
 public:
  const RasterPlacement& placement() const { return placement_; }
  const MapColours& colours() const { return colours_; }
  // Cells GDAL was asked to read so far, every band and the mask counted,
  // at the resolution of the overview read (for a tile that takes one cell
  // a pixel, its pixels).
  virtual long long cellsRead() const = 0;

 protected:
  explicit MapRaster(RasterPlacement placement) : placement_(std::move(placement)) {}

  RasterPlacement placement_;
  MapColours colours_;
};

}  // namespace host
