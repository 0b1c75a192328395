// The walk of the eye along a path at a set speed. The walked length grows
// with the time that passes on the clock (seconds of the day), not with the
// number of ticks, and the eye is placed at that length along the path,
// looking ahead along it.
//
// Single-threaded: runs on the control's window thread.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "navigation/camera.h"

namespace navigation {

// A point of a path, in map metres (x east, y north).
struct PathPoint {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const PathPoint&, const PathPoint&) = default;
};

class Walk {
 public:
  // camera must outlive the walk; secondsOfDay reads the clock (UTC).
  Walk(Camera& camera, std::function<double()> secondsOfDay);

  // Stops the walk and starts afresh on points (which may be empty): the
  // walked length is 0 and the time base is now.
  void SetPathToWalk(std::vector<PathPoint> points);
  const std::vector<PathPoint>& WalkPath() const { return path_; }
  // The next advance of a running walk uses the new speed for the whole
  // time since the previous advance.
  void SetWalkSpeed(std::int32_t aMetersPerSec, std::int32_t aDistanceAhead);
  // Starts or resumes from WalkLengthDone; a second call restarts the time
  // base only, so a pause between StopWalk and StartWalk is not counted.
  void StartWalk();
  void StopWalk() { Walking = false; }
  // A null pointer is skipped.
  void GetWalkLengthDone(double* aLength) const;

  // Called every tick of a running control: adds the time passed since the
  // last advance, at WalkSpeed, and places the eye. A clock that went past
  // midnight (now before the last advance and within the first minute of
  // the day) restarts the time base without advancing; a clock that stands
  // still or went back otherwise does nothing.
  void AdvanceWalk();

  // Puts the eye at WalkLengthDone metres along the path (at the first
  // point below 0, at the last point past the end, where the walk stops),
  // keeping its height above the ground, and turns the bearing toward the
  // point WalkDistanceAhead seconds further on at the current speed. At the
  // end the bearing is the last segment's; a path without length keeps the
  // bearing. The pitch is the user's. Segments of no length are skipped.
  // Nothing happens for an empty path or a length that is not a number.
  void PlaceOnPath();

  // The length of the path in metres.
  double PathLength() const { return along_.empty() ? 0.0 : along_.back(); }

  bool Walking = false;
  double WalkSpeed = 200.0;  // metres per second
  std::int32_t WalkDistanceAhead = 2;  // seconds
  double WalkLengthDone = 0.0;  // metres
  double WalkLastTime = 0.0;    // seconds of the day

 private:
  // Where a length along the path falls: the segment (index of its first
  // point; none for a path without length) and the point itself. Lengths
  // are held within the path.
  struct Station {
    std::size_t segment = 0;
    PathPoint point;
  };
  Station StationAt(double length) const;

  Camera& camera_;
  std::function<double()> secondsOfDay_;
  std::vector<PathPoint> path_;
  // The length along the path at each point, so a placement on every tick
  // searches rather than walks a long track.
  std::vector<double> along_;
  // The first and the last segment that has a length.
  std::size_t firstSegment_ = 0;
  std::size_t lastSegment_ = 0;
};

}  // namespace navigation
