// A map from a raster GDAL reads, behind the region's MapRaster (see
// host/region/map_raster.h for how it is drawn).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/region/coordinate_system.h"
#include "host/region/data_file.h"
#include "host/region/map_options.h"
#include "host/region/map_raster.h"

class GDALRasterBand;

namespace host {

class GdalMapRaster final : public MapRaster {
 public:
  // geo is the raster's geotransform (or the one that stretches it);
  // from and to its system and the view's when the placement reprojects,
  // both null otherwise. outside must outlive the map. Throws
  // DataFileError naming the file for a raster without bands, with bands
  // options cannot take, with blocks too large for GDAL's cache, or that
  // GDAL cannot warp into the view's system.
  GdalMapRaster(std::string name, Dataset dataset, const GeoTransform& geo, RasterPlacement placement,
                const MapOptions& options, const CoordinateSystem* from, const CoordinateSystem* to,
                std::size_t gdalCacheBytes, const MapPainter& outside);
  ~GdalMapRaster() override;
  GdalMapRaster(const GdalMapRaster&) = delete;
  GdalMapRaster& operator=(const GdalMapRaster&) = delete;

  // Throws DataFileError naming the file when GDAL fails to read a tile.
  void Paint(platform::Bitmap& target, const PixelRect& rect, const PixelGrid& grid) const override;

  long long cellsRead() const override { return cellsRead_; }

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
  MapResampling resampling_;
  std::vector<GDALRasterBand*> bands_;  // source_'s, red, green, blue or one grey
  std::vector<BandStretch> stretch_;    // one for each of bands_
  GDALRasterBand* mask_ = nullptr;      // null when every pixel is valid
  const MapPainter& outside_;
  mutable long long cellsRead_ = 0;
};

}  // namespace host
