#include "terrain/box_classification.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace terrain {

namespace {

constexpr float kColumnLow = -10000.0f;
constexpr float kColumnHigh = 10000.0f;

// Corner indices of face j, in cyclic order; face j lies in plane j.
constexpr std::size_t kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                      {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1}};
constexpr std::size_t kEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                       {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7}};

std::array<d3d::Vector3, 4> Face(const Corners& corners, std::size_t j) {
  return {corners[kFaces[j][0]], corners[kFaces[j][1]], corners[kFaces[j][2]], corners[kFaces[j][3]]};
}

// Any edge of one solid passing through a face of the other.
bool EdgesCrossFaces(const Corners& edgeCorners, const Corners& faceCorners, const FacePlanes& facePlanes) {
  for (const auto& edge : kEdges)
    for (std::size_t j = 0; j < 6; ++j)
      if (EdgeCrossesFace(edgeCorners[edge[0]], edgeCorners[edge[1]], Face(faceCorners, j), facePlanes[j]))
        return true;
  return false;
}

struct Point2 {
  float x, y;
};

float Cross(Point2 u, Point2 v) { return u.x * v.y - u.y * v.x; }
Point2 Minus(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

ConvexBox ColumnBox(const WorldRect& world) {
  return AxisBox(static_cast<float>(world.left / 256.0), static_cast<float>(world.right / 256.0),
                 static_cast<float>(world.top / 256.0), static_cast<float>(world.bottom / 256.0), kColumnLow,
                 kColumnHigh);
}

ConvexBox AxisBox(float xl, float xr, float yt, float yb, float zl, float zh) {
  ConvexBox box;
  for (std::size_t i = 0; i < 8; ++i) box.corners[i] = {(i & 1) ? xr : xl, (i & 2) ? yb : yt, (i & 4) ? zh : zl};
  const auto plane = [&box](std::size_t p1, std::size_t p2, std::size_t p3) {
    d3dx::Plane result;
    d3dx::PlaneFromPoints(&result, &box.corners[p1], &box.corners[p2], &box.corners[p3]);
    return result;
  };
  box.planes = {plane(0, 1, 2), plane(6, 7, 5), plane(2, 6, 4), plane(7, 3, 5), plane(2, 3, 6), plane(1, 0, 4)};
  return box;
}

BoxFrustumRelation ClassifyBoxAgainstFrustum(const Corners& boxCorners, const FacePlanes& boxPlanes,
                                             const Corners& frustumCorners, const FacePlanes& frustumPlanes) {
  std::uint32_t common = 0x3F;
  for (const d3d::Vector3& corner : boxCorners) {
    std::uint32_t outcode = 0;
    for (std::size_t j = 0; j < 6; ++j)
      if (d3dx::PlaneDotCoord(&frustumPlanes[j], &corner) < 0) outcode |= 1u << j;
    if (outcode == 0) return kBoxCornerInside;
    common &= outcode;
  }
  if (common != 0) return kBoxOutsideOnePlane;

  if (EdgesCrossFaces(frustumCorners, boxCorners, boxPlanes)) return kBoxIntersects;
  if (EdgesCrossFaces(boxCorners, frustumCorners, frustumPlanes)) return kBoxIntersects;

  // No edge passes through a face: either the frustum lies wholly inside
  // the box or the two are apart.
  for (const d3dx::Plane& plane : boxPlanes)
    if (d3dx::PlaneDotCoord(&plane, &frustumCorners[0]) < 0) return kBoxDisjoint;
  return kBoxIntersects;
}

bool EdgeCrossesFace(const d3d::Vector3& a, const d3d::Vector3& b, const std::array<d3d::Vector3, 4>& face,
                     const d3dx::Plane& plane) {
  const float e = d3dx::PlaneDotCoord(&plane, &a);
  const float f = d3dx::PlaneDotCoord(&plane, &b);
  if ((e > 0 && f > 0) || (e < 0 && f < 0)) return false;

  d3d::Vector3 hit;
  if (!d3dx::PlaneIntersectLine(&hit, &plane, &a, &b)) return false;

  // Drop the coordinate along which the plane's normal is largest, so the
  // face does not collapse in the projection. A normal as large along x as
  // along y and smaller along z is that of a steep face at 45 degrees (the
  // side of a 90-degree view looking along an axis): dropping z would flatten
  // it to a line that no point lies inside, so x goes.
  const float na = std::fabs(plane.a), nb = std::fabs(plane.b), nc = std::fabs(plane.c);
  const auto project = [&](const d3d::Vector3& p) -> Point2 {
    if (na >= nb && na > nc) return {p.y, p.z};
    if (nb > na && nb > nc) return {p.x, p.z};
    return {p.x, p.y};
  };
  Point2 q[4];
  for (std::size_t i = 0; i < 4; ++i) q[i] = project(face[i]);
  const Point2 point = project(hit);

  const float winding = Cross(Minus(q[1], q[0]), Minus(q[2], q[0]));
  for (int i = 0; i < 4; ++i) {
    const Point2 from = q[i];
    const Point2 to = q[(i + 1) % 4];
    const float k = Cross(Minus(to, from), Minus(point, from));
    if (winding >= 0 ? !(k > 0) : !(k <= 0)) return false;
  }
  return true;
}

}  // namespace terrain
