// A map from a raster GDAL reads (GeoTIFF, PNG or JPEG with a world file,
// VRT, ...), drawn into map tiles: placed by its geotransform (through the
// view's system when its own differs), or stretched over an extent when
// it has none. Its colours come from its red, green and blue bands, its
// grey band or its palette; where it has no pixel (outside it, or where
// its mask, alpha or no-data value says so) the painter for outside draws.
// Pixels are nearest-neighbour samples, read in tiles through the
// BlockCache.
//
// One thread uses a map (and its cache).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/region/block_cache.h"
#include "host/region/data_file.h"
#include "host/region/map_painter.h"
#include "host/region/raster_placement.h"
#include "host/region/raster_tiles.h"

class GDALRasterBand;
class GDALColorTable;

namespace host {

class MapRaster final : public MapPainter {
 public:
  // cache and outside must outlive the map. Throws DataFileError naming
  // the file for a raster without bands or with blocks too large for
  // GDAL's cache.
  MapRaster(std::string name, Dataset dataset, RasterPlacement placement, BlockCache& cache,
            std::size_t gdalCacheBytes, const MapPainter& outside);
  ~MapRaster() override;
  MapRaster(const MapRaster&) = delete;
  MapRaster& operator=(const MapRaster&) = delete;

  // Throws DataFileError naming the file when GDAL fails to read a tile.
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  const RasterPlacement& placement() const { return placement_; }

 private:
  struct Tile;
  // The pixel at a raster column and line, 0 where the map has none.
  std::uint32_t PixelAt(int column, int line) const;
  std::shared_ptr<const Tile> Load(int tx, int ty) const;

  std::string name_;
  Dataset dataset_;
  std::vector<GDALRasterBand*> bands_;  // red, green, blue; or one grey or paletted band
  const GDALColorTable* palette_ = nullptr;
  GDALRasterBand* mask_ = nullptr;      // null when every pixel is valid
  RasterPlacement placement_;
  RasterTiles tiles_;
  BlockCache& cache_;
  std::uint64_t source_;
  const MapPainter& outside_;
  mutable int heldX_ = -1, heldY_ = -1;
  mutable std::shared_ptr<const Tile> held_;
};

}  // namespace host
