// The walk of the eye along a path.
#pragma once

#include <cstdint>
#include <vector>

namespace navigation {

struct PathPoint {
  double x = 0.0;
  double y = 0.0;
};

class Walk {
 public:
  std::vector<PathPoint> WalkPath;
  bool Walking = false;
  double WalkSpeed = 200.0;  // metres per second
  std::int32_t WalkDistanceAhead = 2;
  double WalkLengthDone = 0.0;
  double WalkLastTime = 0.0;
};

}  // namespace navigation
