/*
 * Turns view points into fractional raster columns and lines, first through an optional coordinate
 * transformation, then through an inverted affine form. The constructor validates the geotransform
 * and derives the inverse, the bounds in both systems and the cell size, which the const methods
 * then only read. ToPixel converts one point exactly. ToPixelsAlongRow fixes the two ends of a row
 * and lets RowSpan bisect between them, so the costly transformation runs only where a straight
 * line is not close enough. Points out of reach travel as NaN, not as errors.
 */
#include "host/region/raster_placement.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace host {

namespace {

// The derived values are tested too, as finite sides can still overflow: west -1e308 and east
// 1e308 have an infinite width.
bool Finite(const Extent& e) {
  return std::isfinite(e.west) && std::isfinite(e.south) && std::isfinite(e.east) && std::isfinite(e.north) &&
         std::isfinite(e.CentreX()) && std::isfinite(e.CentreY()) && std::isfinite(e.Width()) &&
         std::isfinite(e.Height());
}

MapPoint Apply(const GeoTransform& t, double column, double line) {
  return {t[0] + column * t[1] + line * t[2], t[3] + column * t[4] + line * t[5]};
}

// Within a hundredth of a cell, linear interpolation along a row is as
// good as the exact transformation for drawing and for heights.
constexpr double kRowTolerance = 0.01;

}  // namespace

RasterPlacement::RasterPlacement(const GeoTransform& geoTransform, int columns, int rows,
                                 std::unique_ptr<CoordinateTransform> toRaster,
                                 std::unique_ptr<CoordinateTransform> toView)
    : columns_(columns), rows_(rows), toRaster_(std::move(toRaster)), toView_(std::move(toView)) {
  const GeoTransform& g = geoTransform;
  if (!std::all_of(g.begin(), g.end(), [](double v) { return std::isfinite(v); })) {
    throw std::invalid_argument("its extent is not finite: its origin or cell size is beyond any coordinate");
  }
  const double determinant = g[1] * g[5] - g[2] * g[4];
  // Negated so that a NaN determinant is refused along with zero. The second test refuses one so
  // small that its reciprocal overflows, such as 1e-310.
  if (!(std::abs(determinant) > 0) || !std::isfinite(1 / determinant)) {
    throw std::invalid_argument("its geotransform has no extent (its cells have no area)");
  }
  inverse_ = {(g[2] * g[3] - g[0] * g[5]) / determinant,
              g[5] / determinant,
              -g[2] / determinant,
              (g[0] * g[4] - g[1] * g[3]) / determinant,
              -g[4] / determinant,
              g[1] / determinant};
  const double c = columns, r = rows;
  // All four corners count, since in a rotated or south-up raster any of them may be the
  // outermost.
  const MapPoint corners[] = {Apply(g, 0, 0), Apply(g, c, 0), Apply(g, 0, r), Apply(g, c, r)};
  rasterExtent_ = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const MapPoint& p : corners) {
    rasterExtent_.west = std::min(rasterExtent_.west, p.x);
    rasterExtent_.east = std::max(rasterExtent_.east, p.x);
    rasterExtent_.south = std::min(rasterExtent_.south, p.y);
    rasterExtent_.north = std::max(rasterExtent_.north, p.y);
  }
  if (!Finite(rasterExtent_)) {
    throw std::invalid_argument("its extent is not finite: its origin and cell size times its size overflow");
  }
  viewExtent_ = rasterExtent_;
  if (toView_) {
    const std::optional<Extent> view = toView_->TransformExtent(rasterExtent_);
    if (!view || !Finite(*view)) throw std::invalid_argument("its extent does not reach the view's system");
    viewExtent_ = *view;
  }
  // A cell's sides near the centre, in view metres.
  MapPoint p[] = {Apply(g, c / 2, r / 2), Apply(g, c / 2 + 1, r / 2), Apply(g, c / 2, r / 2 + 1)};
  if (toView_) {
    for (MapPoint& q : p) toView_->Transform(q.x, q.y);
  }
  const double across = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
  const double down = std::hypot(p[2].x - p[0].x, p[2].y - p[0].y);
  // The geometric mean of the sides: a cell 20 m by 5 m counts as 10 m.
  viewCellSize_ = std::sqrt(across * down);
  // Without a usable size at the centre, the average cell serves: 1000 m by 400 m over 100 x 40
  // cells gives 10 m.
  if (!(viewCellSize_ > 0) || !std::isfinite(viewCellSize_)) {
    viewCellSize_ = std::sqrt(viewExtent_.Width() * viewExtent_.Height() / (c * r));
  }
}

GeoTransform RasterPlacement::Stretched(const Extent& extent, int columns, int rows) {
  return {extent.west, extent.Width() / columns, 0, extent.north, 0, -extent.Height() / rows};
}

void RasterPlacement::RasterToPixel(double x, double y, double& column, double& line) const {
  // An infinite coordinate would meet a zero coefficient and give NaN; a
  // huge one lands far outside as it should.
  constexpr double kFar = 1e250;
  x = std::clamp(x, -kFar, kFar);
  y = std::clamp(y, -kFar, kFar);
  const GeoTransform& t = inverse_;
  column = t[0] + x * t[1] + y * t[2];
  line = t[3] + x * t[4] + y * t[5];
}

void RasterPlacement::ToPixel(double x, double y, double& column, double& line) const {
  if (toRaster_ && !toRaster_->Transform(x, y)) {
    column = line = NAN;
    return;
  }
  RasterToPixel(x, y, column, line);
}

void RasterPlacement::ToPixelsAlongRow(double west, double y, double step, std::span<double> columns,
                                       std::span<double> lines) const {
  const std::size_t count = columns.size();
  if (count == 0) return;
  if (!toRaster_) {
    // Each x comes from its index, not from a running sum, so rounding errors do not build up
    // along the row.
    for (std::size_t i = 0; i < count; ++i) RasterToPixel(west + static_cast<double>(i) * step, y, columns[i], lines[i]);
    return;
  }
  ToPixel(west, y, columns[0], lines[0]);
  if (count == 1) return;
  // Both ends must be set before RowSpan, which interpolates from them and never writes them.
  ToPixel(west + static_cast<double>(count - 1) * step, y, columns[count - 1], lines[count - 1]);
  RowSpan(west, y, step, 0, count - 1, columns, lines);
}

// Fills the points strictly between first and last, whose own pixel
// coordinates are known: linear when the middle point lies within the
// tolerance of the line between them, else each half on its own.
void RasterPlacement::RowSpan(double west, double y, double step, std::size_t first, std::size_t last,
                              std::span<double> columns, std::span<double> lines) const {
  if (last - first < 2) return;
  const std::size_t middle = first + (last - first) / 2;
  ToPixel(west + static_cast<double>(middle) * step, y, columns[middle], lines[middle]);
  // Not always a half: first 0 and last 5 put the middle at 2, so t is 0.4.
  const double t = static_cast<double>(middle - first) / static_cast<double>(last - first);
  const double c = columns[first] + t * (columns[last] - columns[first]);
  const double l = lines[first] + t * (lines[last] - lines[first]);
  // NaN anywhere fails the test, so the transformation's edge is found
  // point by point.
  if (std::abs(c - columns[middle]) <= kRowTolerance && std::abs(l - lines[middle]) <= kRowTolerance) {
    // The middle is overwritten as well, which keeps the whole span on one line. If nine points
    // pass at once, three transformations have served them all.
    for (std::size_t i = first + 1; i < last; ++i) {
      const double s = static_cast<double>(i - first) / static_cast<double>(last - first);
      columns[i] = columns[first] + s * (columns[last] - columns[first]);
      lines[i] = lines[first] + s * (lines[last] - lines[first]);
    }
    return;
  }
  // The middle is exact by now and serves as an end of both halves, each of which is tested again
  // at its own middle.
  RowSpan(west, y, step, first, middle, columns, lines);
  RowSpan(west, y, step, middle, last, columns, lines);
}

}  // namespace host
