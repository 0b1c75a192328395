// UpdateView: what it sets on the device and the view, projection and
// view volume it builds.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "d3dx/math.h"
#include "navigation/camera.h"
#include "navigation/camera_host.h"
#include "platform/win_types.h"
#include "support/state_recording_device.h"

namespace {

using d3d::Vector3;
using navigation::Camera;
using navigation::ViewSettings;

constexpr double kPi = std::numbers::pi;

// Tests set a pose and settings, call Update and read the results from the camera's State, the sun
// and the recording device. The exaggeration in effect is VerticalExageration times
// ExagerationAdjustment times the camera's own factor. The eye starts 100 m up, facing north and
// level.
class UpdateViewTest : public ::testing::Test {
 protected:
  UpdateViewTest() {
    settings.NearPlaneDistance = 10;
    settings.FarPlaneDistance = 4000;
    camera.SetSunElevation(kPi / 8);
  }

  void Update() { camera.UpdateView(device, sun, settings, client); }

  // Where a world point (unscaled height) lands in view space.
  Vector3 InView(double x, double y, double height, double e) const {
    // The view matrix expects heights already scaled by the world matrix, so that scaling is done
    // by hand here.
    const Vector3 p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(height * e)};
    Vector3 out;
    d3dx::Vec3TransformCoord(&out, &p, &camera.State().ViewMatrix);
    return out;
  }

  // The depth (0 near, 1 far) the projection gives a point at a distance
  // straight ahead.
  float DepthAt(float distance) const {
    // View space looks down -z, so a point ahead has a negative z. The transform divides by w,
    // which makes the resulting z the depth itself.
    const Vector3 p{0, 0, -distance};
    Vector3 out;
    d3dx::Vec3TransformCoord(&out, &p, &camera.State().ProjectionMatrix);
    return out.z;
  }

  navigation_test::FakeCameraHost host;
  Camera camera{host.Hooks(), {.x = 1000, .y = 2000, .height = 100}};
  testing_support::StateRecordingDevice device;
  d3d::Light sun;
  ViewSettings settings;
  platform::Rect client{0, 0, 400, 200};
};

// At 30 degrees x is -cos = -0.866, and z is -sin times the exaggeration: -0.5 x (4 x 0.5 x 1) =
// -1. The vector is not normalised afterwards. With the sun overhead and factor 0.25, z is -1 x
// 0.5.
TEST_F(UpdateViewTest, SunComesFromTheEastWithItsVerticalPartScaledLikeTheTerrain) {
  camera.SetSunElevation(kPi / 6);
  settings.VerticalExageration = 4;
  settings.ExagerationAdjustment = 0.5;
  Update();
  EXPECT_NEAR(sun.direction.x, -0.8660254f, 1e-6f);
  EXPECT_EQ(sun.direction.y, 0.0f);
  EXPECT_NEAR(sun.direction.z, -1.0f, 1e-6f);

  camera.SetSunElevation(kPi / 2);
  camera.SetVertExageration(0.25);
  Update();
  EXPECT_NEAR(sun.direction.x, 0.0f, 1e-6f);
  EXPECT_NEAR(sun.direction.z, -0.5f, 1e-6f);
}

TEST_F(UpdateViewTest, LightingAndCullModeFollowTheirSettings) {
  struct Case {
    bool turnOffLighting, useBackfaceCulling;
    std::uint32_t lighting, cull;
  };
  using platform::kFalse, platform::kTrue;
  for (const Case& c : {Case{false, true, kTrue, d3d::D3DCULL_CW}, Case{true, true, kFalse, d3d::D3DCULL_CW},
                        Case{false, false, kTrue, d3d::D3DCULL_NONE}, Case{true, false, kFalse, d3d::D3DCULL_NONE}}) {
    settings.TurnOffLighting = c.turnOffLighting;
    settings.UseBackfaceCulling = c.useBackfaceCulling;
    // Forgets the states of the case before, so each case shows that Update set both itself.
    device.renderStates.clear();
    Update();
    EXPECT_EQ(device.renderStates.at(d3d::D3DRS_LIGHTING), c.lighting) << c.turnOffLighting;
    EXPECT_EQ(device.renderStates.at(d3d::D3DRS_CULLMODE), c.cull) << c.useBackfaceCulling;
  }
}

TEST_F(UpdateViewTest, WorldScalesHeightsByTheWholeExaggerationAndOnlyTheWorldIsSet) {
  settings.VerticalExageration = 2;
  settings.ExagerationAdjustment = 0.5;
  camera.SetVertExageration(3);
  Update();
  // SetVertExageration raised this flag; UpdateView takes it down once the new matrices are built.
  EXPECT_FALSE(camera.State().ViewChanged);
  ASSERT_EQ(device.transforms.size(), 1u);
  const d3d::Matrix& world = device.transforms.at(d3d::D3DTS_WORLD);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(world.m[r][c], r != c ? 0.0f : r == 2 ? 3.0f : 1.0f) << r << "," << c;
}

// Points are row vectors, so each row shows where a world axis goes: x stays x, y (north) becomes
// -z and height becomes y. The last row moves the eye to the origin: for height, 100 - 100 = 0,
// and for north, -2000 + 2000 = 0.
TEST_F(UpdateViewTest, ViewMatrixOfANorthFacingEyeIsTheHandWorkedOne) {
  Update();
  const float expected[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {-1000, -100, 2000, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(camera.State().ViewMatrix.m[r][c], expected[r][c], 1e-3f) << r << "," << c;
}

struct Pose {
  const char* name;
  double bearing, pitch, exaggeration;
};

class ViewPoseTest : public UpdateViewTest, public ::testing::WithParamInterface<Pose> {};

TEST_P(ViewPoseTest, EyeIsTheOriginTheViewLooksDownMinusZAndThePictureIsUpright) {
  const Pose& pose = GetParam();
  camera.SetBearing(pose.bearing);
  camera.SetPitch(pose.pitch);
  settings.VerticalExageration = pose.exaggeration;
  Update();
  const double e = pose.exaggeration;

  const Vector3 eye = InView(1000, 2000, 100, e);
  EXPECT_NEAR(eye.x, 0, 1e-3);
  EXPECT_NEAR(eye.y, 0, 1e-3);
  EXPECT_NEAR(eye.z, 0, 1e-3);

  // 500 m along the view direction, in scaled world space.
  const double dx = std::sin(pose.bearing) * std::cos(pose.pitch) * 500;
  const double dy = std::cos(pose.bearing) * std::cos(pose.pitch) * 500;
  const double dz = std::sin(pose.pitch) * 500;
  // dz is already in scaled space, while InView takes an unscaled height and multiplies by e.
  // Dividing the sum by e first cancels that.
  const Vector3 ahead = InView(1000 + dx, 2000 + dy, (100 * e + dz) / e, e);
  EXPECT_NEAR(ahead.x, 0, 2e-2);
  EXPECT_NEAR(ahead.y, 0, 2e-2);
  EXPECT_NEAR(ahead.z, -500, 2e-2);

  // Upright at every pitch: a point 10 m above the one ahead shows above
  // the centre by 10 cos(pitch), and one 10 m further along the bearing
  // below it by 10 sin(pitch), never sideways. Looking straight down the
  // bearing is the top of the picture; straight up, its foot.
  const Vector3 above = InView(1000 + dx, 2000 + dy, (100 * e + dz + 10) / e, e);
  EXPECT_NEAR(above.x, 0, 2e-2);
  EXPECT_NEAR(above.y, 10 * std::cos(pose.pitch), 2e-2);
  const Vector3 beyond = InView(1000 + dx + 10 * std::sin(pose.bearing), 2000 + dy + 10 * std::cos(pose.bearing),
                                (100 * e + dz) / e, e);
  EXPECT_NEAR(beyond.x, 0, 2e-2);
  EXPECT_NEAR(beyond.y, -10 * std::sin(pose.pitch), 2e-2);
  // At straight up or down the view direction is parallel to the vertical, and a view built with a
  // fixed vertical up vector would divide by zero.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(camera.State().ViewMatrix.m[r][c]));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewPoseTest,
                         ::testing::Values(Pose{"North", 0, 0, 1}, Pose{"EastUpward", kPi / 2, 0.3, 1},
                                           Pose{"SouthWestDownward", 3.9, -0.4, 2.5},
                                           Pose{"HalfUp", 0.7, kPi / 4, 1},
                                           Pose{"SteeplyUp", 1.0, 1.2, 1}, Pose{"SteeplyDown", 4.0, -1.3, 0.5},
                                           Pose{"StraightDown", 1.0, -kPi / 2, 1},
                                           Pose{"StraightUp", 5.5, kPi / 2, 1}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The rectangle starts at (10, 20), so the size must come from differences, not from right and
// bottom alone. A 45 degree vertical field of view gives a y scale of 1 / tan(pi / 8), about
// 2.414, and the 2:1 aspect halves it for x.
TEST_F(UpdateViewTest, ProjectionHasAQuarterTurnFieldOfViewAndTheClientAspect) {
  client = {10, 20, 810, 420};  // 800 x 400
  Update();
  const float yScale = static_cast<float>(1 / std::tan(kPi / 8));
  EXPECT_NEAR(camera.State().ProjectionMatrix.m[1][1], yScale, 1e-5f);
  EXPECT_NEAR(camera.State().ProjectionMatrix.m[0][0], yScale / 2, 1e-5f);
  EXPECT_EQ(camera.State().ProjectionMatrix.m[2][3], -1.0f);
  EXPECT_NEAR(DepthAt(10), 0.0f, 1e-5f);
}

struct FarCase {
  const char* name;
  double eyeHeight, factor, adjustment;
  bool removeFar;
  float farDistance;
};

class FarDistanceTest : public UpdateViewTest, public ::testing::WithParamInterface<FarCase> {};

// The far distance is the hypotenuse of the scaled eye height and FarPlaneDistance: 3000 and 4000
// give 5000, and so does 1500 at factor 2. Removing the far plane multiplies this by four, and an
// adjustment of 0 flattens the height to 0, leaving 4000.
TEST_P(FarDistanceTest, FarPlaneIsTheSlantDistanceToTheSelectionRange) {
  const FarCase& c = GetParam();
  camera.Place({.x = 1000, .y = 2000, .height = c.eyeHeight});
  camera.SetVertExageration(c.factor);
  settings.ExagerationAdjustment = c.adjustment;
  settings.RemoveFarClippingPlane = c.removeFar;
  Update();
  // A right-handed perspective has m22 = f / (n - f) and m32 = n f / (n - f).
  const double m22 = camera.State().ProjectionMatrix.m[2][2], m32 = camera.State().ProjectionMatrix.m[3][2];
  // Since 1 + m22 = n / (n - f), the first quotient gives f and the second n. The sum nearly
  // cancels, about -0.002 for f = 5000, which costs float precision and calls for the wider
  // relative tolerance.
  EXPECT_NEAR(m32 / (1 + m22), c.farDistance, c.farDistance * 1e-3);
  EXPECT_NEAR(m32 / m22, 10.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, FarDistanceTest,
                         ::testing::Values(FarCase{"Plain", 3000, 1, 1, false, 5000},
                                           FarCase{"RemovedFarPlaneIsFourTimesFurther", 3000, 1, 1, true, 20000},
                                           FarCase{"EyeHeightIsScaled", 1500, 2, 1, false, 5000},
                                           FarCase{"FlatWorldIgnoresTheEyeHeight", 3000, 1, 0, false, 4000}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(UpdateViewTest, FlatWorldPutsTheEyeAtHeightZero) {
  settings.ExagerationAdjustment = 0;
  Update();
  EXPECT_EQ(device.transforms.at(d3d::D3DTS_WORLD).m[2][2], 0.0f);
  // The eye has to be flattened with the terrain; one left at its height of 100 would come out 100
  // below the origin here.
  const Vector3 eye = InView(1000, 2000, 0, 1);
  EXPECT_NEAR(eye.x, 0, 1e-3);
  EXPECT_NEAR(eye.y, 0, 1e-3);
  EXPECT_NEAR(eye.z, 0, 1e-3);
}

TEST_F(UpdateViewTest, ViewVolumeHoldsWhatIsAheadAndNotWhatIsBehind) {
  camera.SetBearing(2.0);
  camera.SetPitch(-0.2);
  settings.VerticalExageration = 2;
  Update();
  const auto& planes = camera.ViewVolume().FrustumPlanes;
  // Takes unscaled heights and doubles them to match the exaggeration of 2, because the planes lie
  // in scaled space. Their normals point inward, so a point on or behind one plane is enough to be
  // outside.
  auto insideAll = [&](double x, double y, double height) {
    const Vector3 p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(height * 2)};
    for (const d3dx::Plane& plane : planes)
      if (d3dx::PlaneDotCoord(&plane, &p) <= 0) return false;
    return true;
  };
  const Vector3 dir = camera.ViewDirection();
  // 1000 m ahead in scaled space; the height is given unscaled.
  EXPECT_TRUE(insideAll(1000 + 1000 * dir.x, 2000 + 1000 * dir.y, (200 + 1000 * dir.z) / 2));
  EXPECT_FALSE(insideAll(1000 - 1000 * dir.x, 2000 - 1000 * dir.y, (200 - 1000 * dir.z) / 2));
  // Beyond the far plane (sqrt(200^2 + 4000^2) ~ 4005 m).
  EXPECT_FALSE(insideAll(1000 + 4100 * dir.x, 2000 + 4100 * dir.y, (200 + 4100 * dir.z) / 2));
  // The near plane faces along the view.
  const d3dx::Plane& nearPlane = planes[navigation::Frustum::kNear];
  // The coefficients are compared without normalising, so the plane's normal must match the view
  // direction in length as well as in direction.
  EXPECT_NEAR(nearPlane.a, dir.x, 1e-4f);
  EXPECT_NEAR(nearPlane.b, dir.y, 1e-4f);
  EXPECT_NEAR(nearPlane.c, dir.z, 1e-4f);
}

}  // namespace
