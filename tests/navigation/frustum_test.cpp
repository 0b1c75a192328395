/*
 * Checks a view volume whose geometry can be computed by hand. One helper builds view and
 * projection matrices for an eye looking north and has the frustum rebuilt from them; the tests
 * then compare the resulting corners and planes with values derived from the field of view, the
 * aspect and the two depths. Points at chosen offsets from the eye are classified by the sign of
 * their distance to each plane. The last test feeds a matrix product that cannot be inverted and
 * expects the former volume to survive.
 */
#include "navigation/frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>

namespace {

using d3d::Vector3;
using navigation::Frustum;

// An eye at (100, 200, 50) looking north (+y) with z up, a 45 degree
// vertical field of view, aspect 2, near 10 and far 1000: the volume's
// edges can be worked out by hand.
constexpr Vector3 kEye{100, 200, 50};
constexpr float kNear = 10, kFar = 1000;
// Half the height of the view per unit of depth, about 0.4142: 4.14 at the near plane and 414.2 at
// the far one. Aspect 2 doubles it for the half width.
const float kTanHalfFov = static_cast<float>(std::tan(std::numbers::pi / 8));

Frustum NorthFacingFrustum() {
  d3d::Matrix view, projection;
  const Vector3 at{100, 1200, 50}, up{0, 0, 1};
  d3dx::MatrixLookAtRH(&view, &kEye, &at, &up);
  d3dx::MatrixPerspectiveFovRH(&projection, static_cast<float>(std::numbers::pi / 4), 2.0f, kNear, kFar);
  Frustum f;
  EXPECT_TRUE(f.Rebuild(view, projection));
  return f;
}

TEST(FrustumCorners, NumberingSelectsSideHeightAndDepthByBit) {
  const Frustum f = NorthFacingFrustum();
  for (std::size_t i = 0; i < f.FrustumCorners.size(); ++i) {
    // Bit 0 of the index picks right over left, bit 1 top over bottom, bit 2 far over near. Corner
    // 5 is thus far, bottom and right: about (928.4, 1200, -364.2).
    const float depth = (i & 4) ? kFar : kNear;
    const float halfHeight = depth * kTanHalfFov;
    const float halfWidth = 2 * halfHeight;
    const Vector3& c = f.FrustumCorners[i];
    // The allowance grows with depth, 0.001 near and 0.1 far, because single-precision error grows
    // with the size of the coordinates.
    const float tolerance = depth * 1e-4f;
    // Right of a north-facing eye is east; up is +z.
    EXPECT_NEAR(c.x, kEye.x + ((i & 1) ? halfWidth : -halfWidth), tolerance) << "corner " << i;
    EXPECT_NEAR(c.z, kEye.z + ((i & 2) ? halfHeight : -halfHeight), tolerance) << "corner " << i;
    EXPECT_NEAR(c.y, kEye.y + depth, tolerance) << "corner " << i;
  }
}

TEST(FrustumPlanes, NormalsAreUnitAndPointInward) {
  const Frustum f = NorthFacingFrustum();
  for (const d3dx::Plane& p : f.FrustumPlanes)
    EXPECT_NEAR(std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c), 1.0f, 1e-5f);

  const auto& planes = f.FrustumPlanes;
  EXPECT_NEAR(planes[Frustum::kNear].b, 1.0f, 1e-5f);   // faces ahead
  EXPECT_NEAR(planes[Frustum::kFar].b, -1.0f, 1e-5f);   // faces back
  // The side planes are tilted by the field of view, so their main component stays below 1: about
  // 0.77 for left and right and 0.92 for top and bottom. The bound of 0.5 checks just the
  // direction.
  EXPECT_GT(planes[Frustum::kLeft].a, 0.5f);            // west side faces east
  EXPECT_LT(planes[Frustum::kRight].a, -0.5f);          // east side faces west
  EXPECT_LT(planes[Frustum::kTop].c, -0.5f);            // upper side faces down
  EXPECT_GT(planes[Frustum::kBottom].c, 0.5f);          // lower side faces up
  // Near and far lie at their distances from the eye.
  const Vector3 onNear{kEye.x, kEye.y + kNear, kEye.z}, onFar{kEye.x, kEye.y + kFar, kEye.z};
  EXPECT_NEAR(d3dx::PlaneDotCoord(&planes[Frustum::kNear], &onNear), 0.0f, 1e-3f);
  EXPECT_NEAR(d3dx::PlaneDotCoord(&planes[Frustum::kFar], &onFar), 0.0f, 0.05f);
}

struct PointCase {
  const char* name;
  Vector3 offset;  // from the eye
  std::set<int> outside;
};

class FrustumPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(FrustumPointTest, PointIsOutsideExactlyThePlanesItCrosses) {
  const Frustum f = NorthFacingFrustum();
  const PointCase& c = GetParam();
  const Vector3 p{kEye.x + c.offset.x, kEye.y + c.offset.y, kEye.z + c.offset.z};
  std::set<int> outside;
  // A negative distance means outside because the normals point inward; a point exactly on a plane
  // counts as inside.
  for (std::size_t i = 0; i < f.FrustumPlanes.size(); ++i)
    if (d3dx::PlaneDotCoord(&f.FrustumPlanes[i], &p) < 0) outside.insert(static_cast<int>(i));
  EXPECT_EQ(outside, c.outside);
}

// The near corner case lies 12 ahead, where the half width is 9.94 and the half height 4.97, so 8
// and -4 just fit. Behind the eye the four side planes have crossed over, hence five planes reject
// the point, while the far plane still has it on its inner side.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrustumPointTest,
    ::testing::Values(PointCase{"StraightAhead", {0, 500, 0}, {}},
                      PointCase{"CloseToTheNearCorner", {8, 12, -4}, {}},
                      PointCase{"CloserThanNear", {0, 5, 0}, {Frustum::kNear}},
                      PointCase{"BeyondFar", {0, 1500, 0}, {Frustum::kFar}},
                      PointCase{"WestOfTheView", {-2000, 500, 0}, {Frustum::kLeft}},
                      PointCase{"EastOfTheView", {2000, 500, 0}, {Frustum::kRight}},
                      PointCase{"AboveTheView", {0, 500, 1000}, {Frustum::kTop}},
                      PointCase{"BelowTheView", {0, 500, -1000}, {Frustum::kBottom}},
                      PointCase{"BehindTheEye",
                                {0, -100, 0},
                                {Frustum::kNear, Frustum::kLeft, Frustum::kRight, Frustum::kTop,
                                 Frustum::kBottom}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(FrustumRebuild, SingularViewProjectionKeepsThePreviousVolume) {
  Frustum f = NorthFacingFrustum();
  const Frustum before = f;
  d3d::Matrix view, flat{};
  d3dx::MatrixIdentity(&view);
  // The zero projection makes the product singular. Exact equality below is intended: a refused
  // rebuild must not have written anything.
  EXPECT_FALSE(f.Rebuild(view, flat));
  for (std::size_t i = 0; i < f.FrustumCorners.size(); ++i) {
    EXPECT_EQ(f.FrustumCorners[i].x, before.FrustumCorners[i].x);
    EXPECT_EQ(f.FrustumCorners[i].y, before.FrustumCorners[i].y);
    EXPECT_EQ(f.FrustumCorners[i].z, before.FrustumCorners[i].z);
  }
  for (std::size_t i = 0; i < f.FrustumPlanes.size(); ++i) EXPECT_EQ(f.FrustumPlanes[i].d, before.FrustumPlanes[i].d);
}

}  // namespace
