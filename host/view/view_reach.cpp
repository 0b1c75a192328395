#include "host/view/view_reach.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace host {

namespace {

// The control's vertical field of view.
constexpr double kFieldOfView = std::numbers::pi / 4;

}  // namespace

Reach ReachFor(const ViewPose& pose, const Extent& data, double ground) {
  constexpr double kEndless = std::numeric_limits<double>::infinity();
  const double above = pose.altitude - ground;
  const double halfUp = std::tan(kFieldOfView / 2), halfAcross = halfUp * pose.aspect;
  const double cp = std::cos(pose.pitchRadians), sp = std::sin(pose.pitchRadians);
  // A ray through the picture at (across, up) in units of the half field:
  // its rise and its run along the ground.
  const auto groundAt = [&](double across, double up) {
    const double forward = cp - up * halfUp * sp;  // along the bearing, horizontally
    const double rise = sp + up * halfUp * cp;
    const double side = across * halfAcross;
    if (!(rise < 0) || !(above > 0)) return kEndless;
    const double t = above / -rise;
    return t * std::hypot(forward, side);
  };
  Reach reach;
  if (above > 0 && sp - halfUp * cp < 0) reach.footOfView = groundAt(0, -1);
  double corners = 0;
  for (const double across : {-1.0, 1.0})
    for (const double up : {-1.0, 1.0}) corners = std::max(corners, groundAt(across, up));
  // The far edge: the data's farthest corner.
  double farEdge = 0;
  for (const double x : {data.west, data.east})
    for (const double y : {data.south, data.north})
      farEdge = std::max(farEdge, std::hypot(x - pose.eye.x, y - pose.eye.y));
  // A view whose four corners meet the ground shows nothing but ground,
  // the data's and the level ground around it: all of it in reach. One
  // that looks above the horizon reaches the data's far edge, and the
  // ground at the foot and the middle of the view wherever that lies.
  const double middle = groundAt(0, 0);
  reach.needed = std::isfinite(corners) ? corners
                                        : std::max({farEdge, reach.footOfView.value_or(0.0),
                                                    std::isfinite(middle) ? middle : 0.0});
  return reach;
}

double DistanceToData(MapPoint eye, const Extent& data) {
  const double dx = std::max({data.west - eye.x, 0.0, eye.x - data.east});
  const double dy = std::max({data.south - eye.y, 0.0, eye.y - data.north});
  return std::hypot(dx, dy);
}

std::string ExtentText(const Extent& e) {
  char text[160];
  std::snprintf(text, sizeof text, "%.10g to %.10g east, %.10g to %.10g north", e.west, e.east, e.south, e.north);
  return text;
}

}  // namespace host
