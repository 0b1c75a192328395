// Rounding a path's corners before it is walked, so that the eye's course
// and, looking a little ahead or not at all, its bearing turn instead of
// jumping at every point of a hand-made path.
//
// Each corner becomes a parabolic arc (a quadratic Bezier curve on the
// corner's point) that leaves the straight line before the point, comes
// within the given distance of it, and joins the next line with the same
// direction, sampled finely enough that its direction changes by at most
// half a degree from one sample to the next (but near a U-turn). The arcs
// of neighbouring corners never overlap: an arc reaches at most half way
// along each of its lines, and comes nearer to its point where that is
// what limits it. A curve
// through the points themselves (Catmull-Rom) would keep every point but
// swing out between far-apart ones, by up to a good part of their distance,
// which no distance bounds; this one keeps the path within the distance of
// the polyline everywhere.
#pragma once

#include <vector>

#include "host/view/path_file.h"

namespace host {

// The path with every corner rounded to pass within metres of its point;
// the first and last points stay. Points repeated one after another count
// once; metres of 0 or less, or fewer than three points, give the path as
// it is.
std::vector<PathPoint> SmoothPath(const std::vector<PathPoint>& points, double metres);

}  // namespace host
