// Registers the module's height and position-changed callbacks for the
// life of the object, answering heights from a function the test holds and
// recording every position report, in a table of its own (the others
// empty) that gives way to the one before when the object goes. The
// callback table is module-wide: one object at a time.
#pragma once

#include <functional>
#include <vector>

#include "support/host_callbacks_guard.h"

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
  ScopedHostCallbacks table_;
};

}  // namespace testing_support
