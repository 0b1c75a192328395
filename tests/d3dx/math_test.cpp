/*
 * Checks the matrix, vector and plane functions against results worked out by hand. Vectors are
 * rows multiplied from the left, so translation sits in the fourth matrix row and the left factor
 * of a product acts first. The functions tested write through their first argument and return that
 * pointer, which lets a test pass the result straight on to the comparison helpers. Those helpers
 * compare element by element within one absolute tolerance.
 */
#include "d3dx/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace d3dx {
namespace {

constexpr float kTolerance = 1e-5f;

// Nothing checks the list sizes, so callers must pass no more than four rows of four values.
Matrix Rows(std::initializer_list<std::initializer_list<float>> rows) {
  Matrix m;
  int r = 0;
  for (const auto& row : rows) {
    int c = 0;
    for (float v : row) m.m[r][c++] = v;
    ++r;
  }
  return m;
}

void ExpectMatrixNear(const Matrix& actual, const Matrix& expected) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected.m[r][c], kTolerance) << "at [" << r << "][" << c << "]";
}

void ExpectVectorNear(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

Matrix Identity() {
  Matrix m;
  // The result is copied out here, before the local matrix it points to goes away.
  return *MatrixIdentity(&m);
}

TEST(MatrixTest, LookAtRhBuildsTheViewBasisAndMovesTheEyeToTheOrigin) {
  // Eye on +x looking at the origin, z up (not unit length).
  const Vector3 eye{10, 0, 0}, at{0, 0, 0}, up{0, 0, 2};
  // The fourth row holds the eye's negated dot product with each axis: only the z axis (1,0,0)
  // meets the eye (10,0,0), which gives -10.
  Matrix view;
  ASSERT_EQ(MatrixLookAtRH(&view, &eye, &at, &up), &view);
  // zaxis = (1,0,0), xaxis = up x zaxis = (0,1,0), yaxis = (0,0,1).
  ExpectMatrixNear(view, Rows({{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -10, 1}}));

  Vector3 p;
  const Vector3 eyePoint = eye;
  ExpectVectorNear(*Vec3TransformCoord(&p, &eyePoint, &view), Vector3{0, 0, 0});
  // The target lies straight ahead, down the view's -z.
  ExpectVectorNear(*Vec3TransformCoord(&p, &at, &view), Vector3{0, 0, -10});
  const Vector3 right{0, 1, 0};
  ExpectVectorNear(*Vec3TransformCoord(&p, &right, &view), Vector3{1, 0, -10});
}

TEST(MatrixTest, PerspectiveFovRhMapsNearToZeroAndFarToOne) {
  // A right angle of view gives a y scale of cot(45 degrees) = 1, and the aspect of 2 halves it to
  // 0.5 for x. Depth uses 101 / (1 - 101) = -1.01 for both the scale and the offset, as the near
  // distance is 1.
  Matrix projection;
  ASSERT_EQ(MatrixPerspectiveFovRH(&projection, std::numbers::pi_v<float> / 2, 2.0f, 1.0f, 101.0f), &projection);
  ExpectMatrixNear(projection, Rows({{0.5f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.01f, -1}, {0, 0, -1.01f, 0}}));

  // Transform coord divides by w = -z.
  Vector3 p;
  // The middle point has w = 2, so x is 4 * 0.5 / 2 = 1 and y is -6 / 2 = -3. Its depth is 0.505,
  // although it lies only one unit beyond the near plane.
  const Vector3 nearCorner{2, 1, -1}, farCentre{0, 0, -101}, middle{4, -6, -2};
  ExpectVectorNear(*Vec3TransformCoord(&p, &nearCorner, &projection), Vector3{1, 1, 0});
  ExpectVectorNear(*Vec3TransformCoord(&p, &farCentre, &projection), Vector3{0, 0, 1});
  ExpectVectorNear(*Vec3TransformCoord(&p, &middle, &projection), Vector3{1, -3, (2 * 1.01f - 1.01f) / 2});
}

TEST(MatrixTest, MultiplyAppliesTheLeftMatrixFirstAndMayOverwriteAnInput) {
  Matrix t, s, ts;
  MatrixTranslation(&t, 1, 2, 3);
  MatrixScaling(&s, 2, 3, 4);
  MatrixMultiply(&ts, &t, &s);
  const Vector3 one{1, 1, 1};
  Vector3 p;
  // Translating first gives (2,3,4) and scaling then gives (4,9,16); the opposite order would give
  // (3,5,7).
  ExpectVectorNear(*Vec3TransformCoord(&p, &one, &ts), Vector3{4, 9, 16});

  // The output is also the left input here, so a product written straight into it would spoil
  // values still to be read.
  MatrixMultiply(&t, &t, &s);
  ExpectMatrixNear(t, ts);
}

TEST(MatrixTest, InverseTimesMatrixIsTheIdentity) {
  // The second matrix has a last column other than 0, 0, 0, 1, so an inverse that handled only
  // affine matrices would fail on it.
  const Matrix cases[] = {
      Rows({{2, 0, 0, 0}, {0, 0, 3, 0}, {0, -1, 0, 0}, {5, 6, 7, 1}}),
      Rows({{4, 7, 2, 3}, {0, 5, 1, -2}, {3, 1, 6, 0}, {2, 0, 1, 8}}),
  };
  for (const Matrix& m : cases) {
    Matrix inverse, product;
    ASSERT_EQ(MatrixInverse(&inverse, nullptr, &m), &inverse);
    ExpectMatrixNear(*MatrixMultiply(&product, &inverse, &m), Identity());
    ExpectMatrixNear(*MatrixMultiply(&product, &m, &inverse), Identity());
  }
  float determinant = 0;
  Matrix inverse;
  MatrixInverse(&inverse, &determinant, &cases[0]);
  EXPECT_FLOAT_EQ(determinant, 6.0f);
}

TEST(MatrixTest, InverseOfASingularMatrixIsNullAndLeavesTheOutputAlone) {
  // The third row is the sum of the first two.
  const Matrix singular = Rows({{1, 2, 3, 4}, {0, 1, 0, 2}, {1, 3, 3, 6}, {7, 0, 1, 1}});
  Matrix out = Rows({{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}});
  const Matrix before = out;
  // Starting from -1 shows that the zero determinant is really written, even though the call
  // returns null.
  float determinant = -1;
  EXPECT_EQ(MatrixInverse(&out, &determinant, &singular), nullptr);
  EXPECT_EQ(determinant, 0.0f);
  ExpectMatrixNear(out, before);
}

TEST(VectorTest, NormalizeGivesUnitLengthAndKeepsTheZeroVector) {
  Vector3 out;
  const Vector3 v{3, 0, -4}, zero{};
  ExpectVectorNear(*Vec3Normalize(&out, &v), Vector3{0.6f, 0, -0.8f});
  EXPECT_NEAR(Vec3Length(&out), 1.0f, kTolerance);
  ExpectVectorNear(*Vec3Normalize(&out, &zero), Vector3{0, 0, 0});
}

TEST(PlaneTest, FromPointsIsNormalisedAndItsSideFollowsTheWinding) {
  struct Case {
    Vector3 p1, p2, p3;
    Plane expected;
  };
  const float third = 1.0f / std::sqrt(3.0f);
  // The first two cases hold the same points with two of them swapped, which turns the normal from
  // +z to -z and changes the sign of d with it.
  const Case cases[] = {
      {{0, 0, 2}, {3, 0, 2}, {0, 5, 2}, {0, 0, 1, -2}},
      {{0, 0, 2}, {0, 5, 2}, {3, 0, 2}, {0, 0, -1, 2}},
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {third, third, third, -third}},
  };
  for (const Case& c : cases) {
    Plane plane;
    ASSERT_EQ(PlaneFromPoints(&plane, &c.p1, &c.p2, &c.p3), &plane);
    EXPECT_NEAR(plane.a, c.expected.a, kTolerance);
    EXPECT_NEAR(plane.b, c.expected.b, kTolerance);
    EXPECT_NEAR(plane.c, c.expected.c, kTolerance);
    EXPECT_NEAR(plane.d, c.expected.d, kTolerance);
    EXPECT_NEAR(PlaneDotCoord(&plane, &c.p3), 0.0f, kTolerance);
  }
}

TEST(PlaneTest, IntersectLineFindsThePointBeyondTheSegmentAndNullWhenParallel) {
  const Plane z2{0, 0, 1, -2};
  Vector3 out{7, 7, 7};
  // The line goes from z = 0 to z = 1 and meets the plane z = 2 at twice that distance, past the
  // second point.
  const Vector3 a{1, 1, 0}, b{1, 1, 1};
  ASSERT_EQ(PlaneIntersectLine(&out, &z2, &a, &b), &out);
  ExpectVectorNear(out, Vector3{1, 1, 2});

  const Vector3 c{0, 0, 5}, d{1, 3, 5}, e{0, 0, 2}, f{4, 0, 2};
  EXPECT_EQ(PlaneIntersectLine(&out, &z2, &c, &d), nullptr);
  EXPECT_EQ(PlaneIntersectLine(&out, &z2, &e, &f), nullptr) << "a line lying in the plane";
}

}  // namespace
}  // namespace d3dx
