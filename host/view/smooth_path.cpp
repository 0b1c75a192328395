#include "host/view/smooth_path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

constexpr double kSampleRadians = std::numbers::pi / 360;  // half a degree
constexpr double kSharpest = std::numbers::pi * 0.995;

}  // namespace

std::vector<PathPoint> SmoothPath(const std::vector<PathPoint>& points, double metres) {
  std::vector<PathPoint> path;
  for (const PathPoint& p : points)
    if (path.empty() || p.x != path.back().x || p.y != path.back().y) path.push_back(p);
  if (!(metres > 0) || path.size() < 3) return path;

  std::vector<PathPoint> smooth = {path.front()};
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    const PathPoint& a = path[i - 1];
    const PathPoint& p = path[i];
    const PathPoint& b = path[i + 1];
    const double inLength = std::hypot(p.x - a.x, p.y - a.y), outLength = std::hypot(b.x - p.x, b.y - p.y);
    const double ix = (p.x - a.x) / inLength, iy = (p.y - a.y) / inLength;
    const double ox = (b.x - p.x) / outLength, oy = (b.y - p.y) / outLength;
    const double turn = std::acos(std::clamp(ix * ox + iy * oy, -1.0, 1.0));
    if (turn < 1e-9) {
      smooth.push_back(p);
      continue;
    }
    // The arc's middle, (start + 2 p + end) / 4, lies t sin(turn / 2) / 2
    // from p, for an arc that starts and ends t from it.
    const double t = std::min({2 * metres / std::sin(turn / 2), inLength / 2, outLength / 2});
    const PathPoint start{p.x - t * ix, p.y - t * iy}, end{p.x + t * ox, p.y + t * oy};
    // The direction turns fastest at the middle, by 2 tan(turn / 2) per
    // unit of the curve's parameter; n samples keep each step under
    // kSampleRadians there. Near a U-turn the arc is all but a cusp, and a
    // few thousand samples are as good as more.
    const double fastest = 2 * std::tan(std::min(turn, kSharpest) / 2);
    // Even, so that the middle, the point nearest the corner, is one.
    const int samples = std::max(2, static_cast<int>(std::ceil(fastest / kSampleRadians / 2)) * 2);
    for (int k = 0; k <= samples; ++k) {
      const double s = static_cast<double>(k) / samples, r = 1 - s;
      smooth.push_back({r * r * start.x + 2 * r * s * p.x + s * s * end.x,
                        r * r * start.y + 2 * r * s * p.y + s * s * end.y});
    }
  }
  smooth.push_back(path.back());
  // An arc that reached half way meets the next at the same point.
  std::vector<PathPoint> out;
  for (const PathPoint& p : smooth)
    if (out.empty() || std::hypot(p.x - out.back().x, p.y - out.back().y) > 1e-9) out.push_back(p);
  return out;
}

}  // namespace host
