// The module's paths created through TolvexCreatePath, by handle. One
// registry for the whole process; a lock keeps it whole when hosts create
// and destroy paths on other threads than the control's.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "navigation/walk.h"

namespace control {

class PathRegistry {
 public:
  // A new handle (never 0, never one in use) for a copy of count (x, y)
  // pairs; 0 for a null pointer, a count below 1 or a coordinate that is
  // not finite.
  std::int32_t Create(const double* xy, std::int32_t count);
  // Unknown handles are ignored.
  void Destroy(std::int32_t handle);
  // A copy of the points behind handle; none for an unknown handle.
  std::optional<std::vector<navigation::PathPoint>> Points(std::int32_t handle) const;

 private:
  mutable std::mutex mutex_;
  std::map<std::int32_t, std::vector<navigation::PathPoint>> paths_;
  std::int32_t next_ = 1;
};

PathRegistry& Paths();

}  // namespace control
