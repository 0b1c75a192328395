// The view volume in scaled world space (heights multiplied by the
// exaggeration): its eight corners and its six planes, which the chunk
// selection tests terrain against.
#pragma once

#include <array>

#include "d3d/d3d_types.h"
#include "d3dx/math.h"

namespace navigation {

class Frustum {
 public:
  // FrustumPlanes in this order.
  enum Side { kNear = 0, kFar = 1, kLeft = 2, kRight = 3, kTop = 4, kBottom = 5 };

  // Corner i is the clip-space point with x = +1 when bit 0 of i is set
  // (else -1), y = +1 when bit 1 is set, and depth 1 (far) when bit 2 is
  // set (else 0, near), carried back into world space. Each plane has a
  // unit normal pointing into the volume, so a point inside has a positive
  // signed distance (d3dx::PlaneDotCoord) to all six.
  //
  // Returns false and keeps the previous volume when view * projection
  // has no inverse (a degenerate projection).
  bool Rebuild(const d3d::Matrix& view, const d3d::Matrix& projection);

  std::array<d3d::Vector3, 8> FrustumCorners{};
  std::array<d3dx::Plane, 6> FrustumPlanes{};
};

}  // namespace navigation
