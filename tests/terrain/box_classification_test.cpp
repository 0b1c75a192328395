#include "terrain/box_classification.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/view_volume.h"

namespace terrain_test {
namespace {

using terrain::AxisBox;
using terrain::ConvexBox;
using testing_support::ViewVolume;

// From the origin along +y, 90 degrees wide and high, from 1 to 100 m:
// inside means 1 <= y <= 100, |x| <= y, |z| <= y.
navigation::Frustum Pyramid() {
  return ViewVolume({0, 0, 0}, {0, 1, 0}, static_cast<float>(std::numbers::pi / 2), 1.0f, 1.0f, 100.0f);
}

terrain::BoxFrustumRelation Classify(const ConvexBox& box) {
  const navigation::Frustum f = Pyramid();
  return terrain::ClassifyBoxAgainstFrustum(box.corners, box.planes, f.FrustumCorners, f.FrustumPlanes);
}

TEST(BoxClassification, Relations) {
  struct Case {
    const char* what;
    ConvexBox box;
    terrain::BoxFrustumRelation expected;
  };
  const Case cases[] = {
      {"small box ahead", AxisBox(-1, 1, 49, 51, -1, 1), terrain::kBoxCornerInside},
      {"behind the eye", AxisBox(-5, 5, -20, -10, -5, 5), terrain::kBoxOutsideOnePlane},
      {"beyond the far plane", AxisBox(-5, 5, 150, 160, -5, 5), terrain::kBoxOutsideOnePlane},
      // A tall column straddling the view: every corner is above or below
      // it, and its upright edges pass through the frustum's top and bottom.
      {"column across the view", terrain::ColumnBox({-5 * 256, 40 * 256, 5 * 256, 60 * 256}),
       terrain::kBoxIntersects},
      // A wide thin plate across the view: no corner in, none of its edges
      // meets a frustum face, but the frustum's four side edges pierce it.
      {"plate across the view", AxisBox(-100, 100, 49, 51, -100, 100), terrain::kBoxIntersects},
      // A thin rod across the view: only its long edges meet the frustum,
      // through the left and right faces.
      {"rod across the view", AxisBox(-200, 200, 49, 51, -1, 1), terrain::kBoxIntersects},
      // The whole frustum inside a large box: no corner in, no edge through
      // a face, only the last corner test sees it.
      {"frustum inside the box", AxisBox(-1000, 1000, -500, 2000, -1000, 1000), terrain::kBoxIntersects},
      // Past the far-left edge: the left plane alone and the far plane alone
      // each keep a corner of it, yet nothing of it is inside.
      {"beside the far-left edge", AxisBox(-120, -101, 95, 110, -5, 5), terrain::kBoxDisjoint},
  };
  for (const Case& c : cases) EXPECT_EQ(Classify(c.box), c.expected) << c.what;
}

TEST(BoxClassification, ColumnBoxSpansTenKilometresAndFacesInward) {
  const ConvexBox box = terrain::ColumnBox({256 * 100, 256 * 200, 256 * 300, 256 * 500});
  EXPECT_EQ(box.corners[0].x, 100.0f);
  EXPECT_EQ(box.corners[0].y, 200.0f);
  EXPECT_EQ(box.corners[0].z, -10000.0f);
  EXPECT_EQ(box.corners[7].x, 300.0f);
  EXPECT_EQ(box.corners[7].y, 500.0f);
  EXPECT_EQ(box.corners[7].z, 10000.0f);
  const d3d::Vector3 inside{150, 250, 0};
  const d3d::Vector3 outside[] = {{50, 250, 0}, {350, 250, 0}, {150, 150, 0}, {150, 550, 0}, {150, 250, 1e5f}};
  for (const d3dx::Plane& p : box.planes) EXPECT_GT(d3dx::PlaneDotCoord(&p, &inside), 0);
  for (const d3d::Vector3& point : outside) {
    bool separated = false;
    for (const d3dx::Plane& p : box.planes) separated |= d3dx::PlaneDotCoord(&p, &point) < 0;
    EXPECT_TRUE(separated) << point.x << "," << point.y << "," << point.z;
  }
}

TEST(EdgeCrossesFace, SegmentAgainstASquareInThePlaneZ0) {
  const std::array<d3d::Vector3, 4> square = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
  d3dx::Plane plane;
  d3dx::PlaneFromPoints(&plane, &square[0], &square[1], &square[2]);
  struct Case {
    const char* what;
    d3d::Vector3 a, b;
    bool expected;
  };
  const Case cases[] = {
      {"through the middle", {5, 5, -1}, {5, 5, 1}, true},
      {"through the plane beside the square", {15, 5, -1}, {15, 5, 1}, false},
      {"both ends above", {5, 5, 1}, {5, 5, 2}, false},
      {"both ends below", {5, 5, -2}, {5, 5, -1}, false},
      {"ending on the face", {5, 5, 0}, {5, 5, 3}, true},
      {"slanted through", {2, 2, -4}, {8, 8, 4}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(terrain::EdgeCrossesFace(c.a, c.b, square, plane), c.expected) << c.what;
  // A steep face at 45 degrees, its normal as large along x as along y.
  const std::array<d3d::Vector3, 4> slanted = {{{0, 0, -5}, {10, 10, -5}, {10, 10, 5}, {0, 0, 5}}};
  d3dx::Plane slantedPlane;
  d3dx::PlaneFromPoints(&slantedPlane, &slanted[0], &slanted[1], &slanted[2]);
  EXPECT_TRUE(terrain::EdgeCrossesFace({6, 4, 1}, {4, 6, 1}, slanted, slantedPlane));
  EXPECT_FALSE(terrain::EdgeCrossesFace({6, 4, 9}, {4, 6, 9}, slanted, slantedPlane));
  // The face's winding does not matter.
  const std::array<d3d::Vector3, 4> reversed = {square[3], square[2], square[1], square[0]};
  EXPECT_TRUE(terrain::EdgeCrossesFace({5, 5, -1}, {5, 5, 1}, reversed, plane));
}

}  // namespace
}  // namespace terrain_test
