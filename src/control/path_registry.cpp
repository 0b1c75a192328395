/*
 * Keeps copies of hosts' paths under integer handles, with 0 reserved for failure. Create checks
 * and copies the points before it locks, so the lock covers just the choice of handle and the
 * insert. Points returns a copy, which stays valid after another thread destroys the handle.
 */
#include "control/path_registry.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace control {

std::int32_t PathRegistry::Create(const double* xy, std::int32_t count) {
  if (!xy || count < 1) return 0;
  const std::size_t n = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < 2 * n; ++i)
    if (!std::isfinite(xy[i])) return 0;
  std::vector<navigation::PathPoint> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.push_back(navigation::PathPoint{xy[2 * i], xy[2 * i + 1]});

  const std::lock_guard<std::mutex> lock(mutex_);
  // Handles count up and wrap, skipping those still held.
  while (paths_.count(next_)) next_ = next_ == std::numeric_limits<std::int32_t>::max() ? 1 : next_ + 1;
  const std::int32_t handle = next_;
  // A path given handle 2147483647 sends the next search back to 1, so 0 and negative numbers are
  // not handed out.
  next_ = handle == std::numeric_limits<std::int32_t>::max() ? 1 : handle + 1;
  paths_.emplace(handle, std::move(points));
  return handle;
}

void PathRegistry::Destroy(std::int32_t handle) {
  const std::lock_guard<std::mutex> lock(mutex_);
  paths_.erase(handle);
}

std::optional<std::vector<navigation::PathPoint>> PathRegistry::Points(std::int32_t handle) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = paths_.find(handle);
  if (it == paths_.end()) return std::nullopt;
  return it->second;
}

PathRegistry& Paths() {
  static PathRegistry registry;
  return registry;
}

}  // namespace control
