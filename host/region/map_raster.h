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
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/region/coordinate_system.h"
#include "host/region/data_file.h"
#include "host/region/map_colours.h"
#include "host/region/map_options.h"
#include "host/region/map_painter.h"
#include "host/region/raster_placement.h"

class GDALRasterBand;

namespace host {

class MapRaster final : public MapPainter {
 public:
  // geo is the raster's geotransform (or the one that stretches it);
  // from and to its system and the view's when the placement reprojects,
  // both null otherwise. outside must outlive the map. Throws
  // DataFileError naming the file for a raster without bands, with bands
  // options cannot take, with blocks too large for GDAL's cache, or that
  // GDAL cannot warp into the view's system.
  MapRaster(std::string name, Dataset dataset, const GeoTransform& geo, RasterPlacement placement,
            const MapOptions& options, const CoordinateSystem* from, const CoordinateSystem* to,
            std::size_t gdalCacheBytes, const MapPainter& outside);
  ~MapRaster() override;
  MapRaster(const MapRaster&) = delete;
  MapRaster& operator=(const MapRaster&) = delete;

  // Throws DataFileError naming the file when GDAL fails to read a tile.
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  const RasterPlacement& placement() const { return placement_; }
  const MapColours& colours() const { return colours_; }
  // Cells GDAL was asked to read so far, every band and the mask counted,
  // at the resolution of the overview read (for a tile that takes one cell
  // a pixel, its pixels).
  long long cellsRead() const { return cellsRead_; }

 private:
  struct Window;
  // The window of cells from (west, north) to (east, south) in the
  // source's cells at the level a pixel of step cells reads, and its
  // filter.
  Window LevelWindow(double west, double north, double east, double south, double step) const;
  // Draws window into the width x height pixels of target from (left,
  // top); returns whether any of them has no data (left as 0).
  bool PaintWindow(platform::Bitmap& target, int left, int top, int width, int height, const Window& window) const;
  // Reads band's part of window into values (width x height), counting
  // what GDAL reads.
  void Read(GDALRasterBand& band, const Window& window, int width, int height, float* values) const;

  std::string name_;
  Dataset original_;
  Dataset expanded_;  // the palette's colours; null for a raster without
  Dataset warped_;    // north up in the view's system; null where the raster is
  GDALDataset* source_ = nullptr;  // what is read: the last of the three
  GeoTransform geo_{};             // source_'s, north up in view coordinates
  RasterPlacement placement_;
  MapColours colours_;
  MapResampling resampling_;
  std::vector<GDALRasterBand*> bands_;  // source_'s, red, green, blue or one grey
  std::vector<BandStretch> stretch_;    // one for each of bands_
  GDALRasterBand* mask_ = nullptr;      // null when every pixel is valid
  const MapPainter& outside_;
  mutable long long cellsRead_ = 0;
};

}  // namespace host
