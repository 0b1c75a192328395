// Whether a convex box meets the view frustum. Both solids are given by 8
// corners, corner i taking the second value of the first, second and third
// direction when bit 0, 1 and 2 of i are set, and by 6 face planes with
// normals pointing inward: plane 0 on corners 0, 2, 3, 1; plane 1 on 4, 5,
// 7, 6; plane 2 on 0, 4, 6, 2; plane 3 on 1, 3, 7, 5; plane 4 on 2, 6, 7, 3;
// plane 5 on 0, 4, 5, 1. The frustum's corners and planes are those of
// navigation::Frustum (near, far, left, right, top, bottom).
#pragma once

#include <array>

#include "d3d/d3d_types.h"
#include "d3dx/math.h"
#include "terrain/terrain_chunk.h"

namespace terrain {

using Corners = std::array<d3d::Vector3, 8>;
using FacePlanes = std::array<d3dx::Plane, 6>;

enum BoxFrustumRelation : int {
  kBoxCornerInside = 1,       // a box corner lies inside the frustum
  kBoxOutsideOnePlane = 2,    // all box corners lie outside one frustum plane
  kBoxIntersects = 3,         // they meet otherwise
  kBoxDisjoint = 4,           // they do not meet
};

struct ConvexBox {
  Corners corners{};
  FacePlanes planes{};
};

// The box [xl, xr] × [yt, yb] × [zl, zh] (yb > yt): corners by the bit
// rule, planes through three corners each, normals pointing inward.
ConvexBox AxisBox(float xl, float xr, float yt, float yb, float zl, float zh);

// The column over a chunk's world rectangle (1/256 m), from 10 km below the
// datum to 10 km above it, so no heights are needed to select a chunk.
ConvexBox ColumnBox(const WorldRect& world);

BoxFrustumRelation ClassifyBoxAgainstFrustum(const Corners& boxCorners, const FacePlanes& boxPlanes,
                                             const Corners& frustumCorners, const FacePlanes& frustumPlanes);

// Whether the segment from a to b meets the quadrilateral face (corners in
// cyclic order) lying in plane. An end point on the plane counts as
// crossing it.
bool EdgeCrossesFace(const d3d::Vector3& a, const d3d::Vector3& b, const std::array<d3d::Vector3, 4>& face,
                     const d3dx::Plane& plane);

}  // namespace terrain
