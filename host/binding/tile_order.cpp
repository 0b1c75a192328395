#include "host/binding/tile_order.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace host {

namespace {

// The control's vertical field of view.
constexpr double kFieldOfView = std::numbers::pi / 4;
// Chunks either way the plan looks at most: 257 x 257 positions, of which
// a view's wedge holds more than kMostPlannedTiles.
constexpr double kMostChunksAway = 128;
// Room for the rounding between the host's sums and the control's.
constexpr double kMargin = 2 * std::numbers::pi / 180;

// The widest angle, either side of the bearing, at which a ray of the view
// runs along the ground: the corners' (the view is a pyramid, so its rays'
// directions on the ground lie between those of its corner rays), or all
// round when a corner ray points backward or straight down.
double HalfWedge(double pitch, double aspect) {
  const double halfUp = std::tan(kFieldOfView / 2), halfAcross = halfUp * aspect;
  const double cp = std::cos(pitch), sp = std::sin(pitch);
  double half = 0;
  for (const double up : {-1.0, 1.0}) {
    const double forward = cp - up * halfUp * sp;
    if (!(forward > 0)) return std::numbers::pi;
    half = std::max(half, std::atan(halfAcross / forward));
  }
  return half + kMargin;
}

// Whether any of the square of side w about (cx, cy) lies within half of
// the bearing seen from the eye (its circumscribed circle, to be sure).
bool InWedge(const EyePose& pose, double half, double cx, double cy, double w) {
  if (half >= std::numbers::pi) return true;
  const double dx = cx - pose.eye.x, dy = cy - pose.eye.y;
  const double distance = std::hypot(dx, dy), radius = w * std::numbers::sqrt2 / 2;
  if (distance <= radius) return true;
  double off = std::atan2(dx, dy) - *pose.bearing;
  off = std::remainder(off, 2 * std::numbers::pi);
  return std::abs(off) <= half + std::asin(radius / distance);
}

// A chunk key as the control takes it from a position in metres: whole
// 1/256 m, whole map pixels, and the chunk of that pixel with the division
// truncating toward zero.
int KeyOf(double metres, double metresPerPixel, int chunkPixels) {
  const double fixed = std::trunc(metres * 256);
  const double pixel = std::trunc(fixed / 256 / metresPerPixel);
  const double clamped = std::clamp(pixel, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
  return static_cast<int>(static_cast<std::int32_t>(clamped) / chunkPixels);
}

struct Place {
  bool maybeSeen;
  double distanceSq;
  int order;  // the control's loops: by column offset, then by row offset
  int column, row;
  bool operator<(const Place& o) const {
    if (maybeSeen != o.maybeSeen) return maybeSeen;
    if (distanceSq != o.distanceSq) return distanceSq < o.distanceSq;
    return order < o.order;
  }
};

}  // namespace

std::vector<PixelRect> TilesAhead(const EyePose& pose, const ViewShape& shape, int chunkPixels,
                                  double metresPerPixel, int tileWidth, int tileHeight) {
  std::vector<PixelRect> tiles;
  if (chunkPixels < 1 || !(metresPerPixel > 0) || !(shape.far >= 0) || !std::isfinite(pose.eye.x) ||
      !std::isfinite(pose.eye.y)) {
    return tiles;
  }
  const double w = chunkPixels * metresPerPixel;
  const int eyeColumn = KeyOf(pose.eye.x, metresPerPixel, chunkPixels);
  const int eyeRow = KeyOf(pose.eye.y, metresPerPixel, chunkPixels);
  const int range = static_cast<int>(std::trunc(std::min(shape.far / w + 1, kMostChunksAway)));
  const double limitSq = (shape.far + w) * (shape.far + w) + pose.altitude * pose.altitude;
  const double half = pose.bearing ? HalfWedge(pose.pitch, shape.aspect) : std::numbers::pi;

  std::vector<Place> places;
  int order = 0;
  for (int dc = -range; dc <= range; ++dc) {
    for (int dr = -range; dr <= range; ++dr, ++order) {
      const double distanceSq = (dc * w) * (dc * w) + (dr * w) * (dr * w);
      if (!(distanceSq <= limitSq)) continue;
      const long long column = static_cast<long long>(eyeColumn) + dc, row = static_cast<long long>(eyeRow) + dr;
      // A chunk whose pixels do not fit in 32 bits is none the control has.
      if (std::abs(column * chunkPixels) > INT32_MAX - chunkPixels || std::abs(row * chunkPixels) > INT32_MAX - chunkPixels) {
        continue;
      }
      const bool near = distanceSq < 2 * w * w;
      const double cx = (static_cast<double>(column) + 0.5) * w, cy = (static_cast<double>(row) + 0.5) * w;
      places.push_back({near || InWedge(pose, half, cx, cy, w), distanceSq, order, static_cast<int>(column),
                        static_cast<int>(row)});
    }
  }
  const auto last = places.begin() + static_cast<std::ptrdiff_t>(std::min(places.size(), kMostPlannedTiles));
  std::partial_sort(places.begin(), last, places.end());
  for (auto p = places.begin(); p != last; ++p) {
    tiles.push_back({p->column * chunkPixels, p->row * chunkPixels, tileWidth, tileHeight});
  }
  return tiles;
}

}  // namespace host
