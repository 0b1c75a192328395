// Registers the module's height and position-changed callbacks for the
// life of the object, answering heights from a function the test holds and
// recording every position report, and puts back what was registered
// before. The callback table is module-wide: one object at a time.
#pragma once

#include <functional>
#include <vector>

#include "control/host_callbacks.h"

namespace testing_support {

struct ReportedPosition {
  double eyeX, eyeY, eyeHor, eyeVert, heightAboveGround;
};

class ScopedHostGround {
 public:
  explicit ScopedHostGround(std::function<double(double, double)> ground);
  ~ScopedHostGround();
  ScopedHostGround(const ScopedHostGround&) = delete;
  ScopedHostGround& operator=(const ScopedHostGround&) = delete;

  std::function<double(double, double)> ground;
  std::vector<ReportedPosition> reports;

 private:
  control::HostCallbacks previous_;
};

}  // namespace testing_support
