// Adds the time a scope takes to a sum of seconds, by the system's
// monotonic clock: for statistics of where time goes, not for the time of
// day (that comes from the Clock service).
#pragma once

#include <chrono>

namespace platform {

class ScopedTimer {
 public:
  explicit ScopedTimer(double* sum) : sum_(sum), start_(std::chrono::steady_clock::now()) {}
  ~ScopedTimer() { *sum_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
  ScopedTimer(const ScopedTimer&) = delete;
  ScopedTimer& operator=(const ScopedTimer&) = delete;

 private:
  double* sum_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace platform
