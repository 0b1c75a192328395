#include "host/view/walk_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "host/view/smooth_path.h"
#include "host/view/walk_frames.h"

namespace host {
namespace {

// How near a hand-made path's corners stay to its points, unless told: a
// few metres, so the course keeps to where the path was drawn.
constexpr double kTextPathSmoothing = 5;

}  // namespace

WalkPlan PlanWalk(const std::vector<PathPoint>& path, const std::vector<std::optional<double>>* times,
                  const FlythroughOptions& o) {
  WalkPlan plan;
  plan.smoothing = o.smooth.value_or(times ? 0.0 : kTextPathSmoothing);
  plan.flown = SmoothPath(path, plan.smoothing);
  plan.length = PathLength(plan.flown);
  if (o.gpxPace) {
    plan.noPace = "a path of X Y lines has no times";
    if (times) plan.pace = WalkPace::FromTimes(path, *times, *o.gpxPace, &plan.noPace);
    if (plan.pace) {
      plan.pace->ScaleTo(plan.length);
      plan.noPace.clear();
    }
  }
  plan.frames = plan.pace ? FramesOver(plan.pace->seconds(), o.fps) : FramesToTheEnd(plan.length, o.speed, o.fps);
  return plan;
}

WalkTrack TrackOf(const WalkPlan& plan, const GpxPath* gpx) {
  WalkTrack track;
  for (const PathPoint& p : plan.flown) track.line.push_back({p.x, p.y});
  if (gpx)
    for (const GpxWaypoint& w : gpx->waypoints) track.marks.push_back({w.at, w.name});
  return track;
}

std::string TooManyFrames(const WalkPlan& plan, const FlythroughOptions& o) {
  char why[200];
  if (plan.pace) {
    std::snprintf(why, sizeof why, "%.6g s at %d fps is more than %lld frames; pass --max-frames, or a faster gpx:FACTOR",
                  plan.pace->seconds(), o.fps, kMostFrames);
  } else {
    std::snprintf(why, sizeof why, "%.6g m at %d m/s and %d fps is more than %lld frames; pass --max-frames, or a higher --speed",
                  plan.length, o.speed, o.fps, kMostFrames);
  }
  return why;
}

void WalkToFrame(ViewSession& session, const WalkPlan& plan, const FlythroughOptions& o, long long i) {
  control::CTerrain3DCtrl& c = session.control();
  if (plan.pace) {
    // The eye is put where the recording was at the frame's time; the
    // speed only sets how far ahead the view looks: as far as the
    // recording went in that many seconds more.
    const double t = static_cast<double>(FrameTime(i, o.fps)) / 1000.0;
    const double metres = plan.pace->MetresAt(t);
    const double ahead = o.ahead > 0 ? (plan.pace->MetresAt(t + o.ahead) - metres) / o.ahead : 0;
    c.SetWalkSpeed(static_cast<std::int32_t>(std::lround(std::min(ahead, double{INT32_MAX}))), o.ahead);
    c.SetWalkLengthDone(metres);
  } else if (i > 0) {
    // The walk runs for exactly the frame's time, then waits while the
    // view settles: the pause is not counted.
    c.StartWalk();
    session.PassTime(FrameTime(i, o.fps) - FrameTime(i - 1, o.fps));
    c.StopWalk();
  }
}

}  // namespace host
