// What a walk along a path flies, and the control walked along it frame by
// frame: the path with its corners rounded, at a GPX track's recorded pace
// or at a speed. The flythrough command and the Python package fly the
// same frames for the same options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/binding/region_binding.h"
#include "host/region/gpx_path.h"
#include "host/region/track_overlay.h"
#include "host/view/flythrough_options.h"
#include "host/view/path_file.h"
#include "host/view/view_session.h"
#include "host/view/walk_pace.h"
#include "tolvex3d/path.h"

namespace host {

struct WalkPlan {
  double smoothing = 0;            // metres the corners were rounded to
  std::vector<PathPoint> flown;    // the path, corners rounded
  double length = 0;               // of flown
  std::optional<WalkPace> pace;    // the recorded pace, when asked and the times give one
  std::string noPace;              // why a pace asked for is not kept; empty otherwise
  std::optional<long long> frames; // to the end; empty beyond kMostFrames
};

// The walk o asks for along path; times are a GPX track's, one a point,
// and null for a text path (which has none, and is rounded by default).
WalkPlan PlanWalk(const std::vector<PathPoint>& path, const std::vector<std::optional<double>>* times,
                  const FlythroughOptions& o);

// The track drawn on the ground for a walk: the line it flies and a GPX's
// waypoints (gpx null for a text path).
struct WalkTrack {
  std::vector<MapPoint> line;
  std::vector<TrackMark> marks;
};
WalkTrack TrackOf(const WalkPlan& plan, const GpxPath* gpx);

// Why a plan without a frame count cannot be walked without a frame limit,
// naming the options that would help.
std::string TooManyFrames(const WalkPlan& plan, const FlythroughOptions& o);

// Hands the flown path to the control's walk, at its start; false when the
// control refuses it. Inline, so that the path functions are asked for by
// the caller's object: a test links the control's static library before
// the host's layers.
inline bool StartWalk(control::CTerrain3DCtrl& c, const RegionBinding& binding, const WalkPlan& plan,
                      const FlythroughOptions& o) {
  std::vector<double> xy;
  for (const PathPoint& p : plan.flown) {
    const MapPoint local = binding.ToControl({p.x, p.y});
    xy.insert(xy.end(), {local.x, local.y});
  }
  const std::int32_t handle = TolvexCreatePath(xy.data(), static_cast<std::int32_t>(plan.flown.size()));
  if (handle == 0) return false;
  c.SetPathToWalk(handle);
  TolvexDestroyPath(handle);  // the walk keeps its own copy
  c.SetWalkSpeed(o.speed, o.ahead);
  c.SetWalkLengthDone(0);
  return true;
}

// Moves the walk on to frame i (from 0) from frame i - 1, or the start.
void WalkToFrame(ViewSession& session, const WalkPlan& plan, const FlythroughOptions& o, long long i);

}  // namespace host
