#include "navigation/mouse_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "d3dx/math.h"

namespace navigation {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

MouseLook::MouseLook(Camera& camera, const platform::Rect& clientRect, WorldTransformSource worldTransform)
    : camera_(camera), clientRect_(clientRect), worldTransform_(std::move(worldTransform)) {}

std::optional<RayAngles> MouseLook::PickAngles(std::int32_t px, std::int32_t py) const {
  const double width = clientRect_.Width();
  const double height = clientRect_.Height();
  if (width <= 0 || height <= 0) return std::nullopt;
  const float vx = static_cast<float>((2.0 * px / width - 1.0) / static_cast<double>(DragProjectionMatrix.m[0][0]));
  const float vy = static_cast<float>(-(2.0 * py / height - 1.0) / static_cast<double>(DragProjectionMatrix.m[1][1]));

  const std::optional<d3d::Matrix> world = worldTransform_();
  if (!world) return std::nullopt;
  d3d::Matrix worldView;
  d3dx::MatrixMultiply(&worldView, &*world, &DragViewMatrix);
  d3d::Matrix m;
  if (!d3dx::MatrixInverse(&m, nullptr, &worldView)) return std::nullopt;

  // The row vector (vx, vy, -1) through the inverse undoes the world
  // scaling too, so the ray is in unscaled world space.
  const float dx = vx * m.m[0][0] + vy * m.m[1][0] - m.m[2][0];
  const float dy = vx * m.m[0][1] + vy * m.m[1][1] - m.m[2][1];
  const float dz = vx * m.m[0][2] + vy * m.m[1][2] - m.m[2][2];
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(dz)) return std::nullopt;
  if (dx == 0 && dy == 0 && dz == 0) return std::nullopt;

  const double x = dx, y = dy, z = dz;
  double bearing = std::atan2(x, y);
  double elevation = std::atan2(z, std::sqrt(x * x + y * y));
  // A ray of a steep view can pass over the zenith (or under the nadir):
  // its horizontal part then points away from the view's bearing, which
  // the view's right axis (always level) gives at every pitch. Measured as
  // it stands, such a ray's bearing jumps by pi and its elevation turns
  // back, so a drag across the zenith would spin the view round; it is
  // measured on past pi/2 from the view's bearing instead.
  const double along = -x * static_cast<double>(m.m[0][1]) + y * static_cast<double>(m.m[0][0]);
  if (along < 0) {
    bearing += kPi;
    elevation = (elevation >= 0 ? kPi : -kPi) - elevation;
  }
  return RayAngles{static_cast<float>(bearing), static_cast<float>(elevation)};
}

void MouseLook::ButtonDown(std::int32_t px, std::int32_t py) {
  DragStartPoint = platform::Point{px, py};
  DragViewMatrix = camera_.State().ViewMatrix;
  DragProjectionMatrix = camera_.State().ProjectionMatrix;
  const std::optional<RayAngles> start = PickAngles(px, py);
  anchored_ = start.has_value();
  if (start) {
    DragAnchorBearing = start->bearing + camera_.State().EyeHor;
    DragAnchorPitch = start->elevation + camera_.State().EyeVert;
  }
  Dragging = true;
}

void MouseLook::MouseMove(std::int32_t px, std::int32_t py, bool walking) {
  if (!Dragging || !anchored_) return;
  const std::optional<RayAngles> now = PickAngles(px, py);
  if (!now) return;
  if (!walking) {
    double bearing = DragAnchorBearing - now->bearing;
    // A bearing the host set far out of range would take the loops below
    // for ever; near the range they keep exactly 2 pi as it is.
    if (std::fabs(bearing) > 4 * kPi) bearing = std::fmod(bearing, 2 * kPi);
    while (bearing < 0) bearing += 2 * kPi;
    while (bearing > 2 * kPi) bearing -= 2 * kPi;
    camera_.SetBearing(bearing);
  }
  camera_.SetPitch(std::clamp(DragAnchorPitch - now->elevation, -kPi / 2, kPi / 2));
}

}  // namespace navigation
