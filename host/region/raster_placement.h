// Where a raster lies in the view's coordinates: its geotransform (raster
// column and line to the raster's own coordinates, any affine form, north
// up or not) and, when the raster's system is not the view's, the
// transformation between the two.
//
// Pixel coordinates are GDAL's: (0, 0) is the raster's top-left corner,
// the first cell's centre is at (0.5, 0.5), lines run down the raster.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "host/region/coordinate_system.h"
#include "host/region/height_source.h"

namespace host {

using GeoTransform = std::array<double, 6>;

class RasterPlacement {
 public:
  // toRaster takes view coordinates to the raster's, toView back; both
  // null when the systems are the same. Throws std::invalid_argument,
  // saying why, when the geotransform places nothing (not finite, or
  // folding the plane onto a line) or the raster's extent is not finite
  // in either system.
  RasterPlacement(const GeoTransform& geoTransform, int columns, int rows,
                  std::unique_ptr<CoordinateTransform> toRaster = nullptr,
                  std::unique_ptr<CoordinateTransform> toView = nullptr);
  // The geotransform that stretches a raster of columns x rows over
  // extent, north up.
  static GeoTransform Stretched(const Extent& extent, int columns, int rows);

  // The pixel coordinates of view point (x, y); NaN for a point the
  // transformation does not reach.
  void ToPixel(double x, double y, double& column, double& line) const;
  // The pixel coordinates of the count points eastward from (west, y),
  // step apart: exact at the ends and wherever the transformation bends,
  // linear between points where that is within a hundredth of a cell.
  void ToPixelsAlongRow(double west, double y, double step, std::span<double> columns,
                        std::span<double> lines) const;

  // The bounds of the raster's cells, in its own system and in the view's.
  Extent rasterExtent() const { return rasterExtent_; }
  Extent viewExtent() const { return viewExtent_; }
  // The width of a cell in view metres, near the raster's centre.
  double viewCellSize() const { return viewCellSize_; }
  bool reprojected() const { return toRaster_ != nullptr; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  void RasterToPixel(double x, double y, double& column, double& line) const;
  void RowSpan(double west, double y, double step, std::size_t first, std::size_t last, std::span<double> columns,
               std::span<double> lines) const;

  // Raster coordinates to pixel coordinates.
  GeoTransform inverse_;
  int columns_, rows_;
  std::unique_ptr<CoordinateTransform> toRaster_, toView_;
  Extent rasterExtent_, viewExtent_;
  double viewCellSize_ = 1;
};

}  // namespace host
