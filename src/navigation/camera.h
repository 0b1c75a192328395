// The eye and what hangs on it: position, view angles, the host factor of
// the vertical exaggeration, the sun's elevation, and the flags by which
// commands ask for a new view and a position report.
#pragma once

#include <cstdint>

namespace navigation {

class Camera {
 public:
  double EyeX = 0.0;
  double EyeY = 0.0;
  double EyeHeight = 0.0;  // above the datum, metres
  double EyeHor = 0.0;     // bearing, radians clockwise from grid north
  double EyeVert = 0.0;    // radians, positive looking up
  double VertExagerationFactor = 1.0;
  double SunAngle = 0.0;
  std::int32_t OffsetMarker = 0;
  bool ViewChanged = false;
  bool PositionChangedPending = false;
  double LastPositionReport = -1.0;
  bool InMiddleCallback = false;
};

}  // namespace navigation
