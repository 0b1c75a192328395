// A host for camera tests: ground heights from a function it holds, and a
// record of every position-changed and set-middle-of-screen call.
#pragma once

#include <functional>
#include <vector>

#include "navigation/camera.h"

namespace navigation_test {

struct PositionReport {
  double eyeX, eyeY, eyeHor, eyeVert, heightAboveGround;
};

struct MiddlePoint {
  double x, y;
};

class FakeCameraHost {
 public:
  // The camera calls back into this object, which must outlive it.
  navigation::CameraHost Hooks() {
    return navigation::CameraHost{
        [this](double x, double y) {
          ++groundCalls;
          return ground(x, y);
        },
        [this](double eyeX, double eyeY, double eyeHor, double eyeVert, double above) {
          reports.push_back({eyeX, eyeY, eyeHor, eyeVert, above});
        },
        [this](double x, double y) {
          middles.push_back({x, y});
          if (onMiddle) onMiddle();
        }};
  }

  std::function<double(double, double)> ground = [](double, double) { return 0.0; };
  std::function<void()> onMiddle;  // runs inside the set-middle-of-screen call
  int groundCalls = 0;
  std::vector<PositionReport> reports;
  std::vector<MiddlePoint> middles;
};

}  // namespace navigation_test
