// The ray angles of mouse look alone: on a view built by the camera for a
// recording device, and where no angles can be had.
#include "navigation/mouse_look.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "navigation/camera_host.h"
#include "support/state_recording_device.h"

namespace {

using navigation::MouseLook;
using navigation_test::FakeCameraHost;
using testing_support::StateRecordingDevice;

constexpr double kPi = std::numbers::pi;

class MouseLookTest : public ::testing::Test {
 protected:
  MouseLookTest() {
    settings.NearPlaneDistance = 10;
    settings.FarPlaneDistance = 5000;
    // The view is built in the world with heights tripled; the ray is
    // measured in the world as it is.
    settings.VerticalExageration = 3;
  }
  void Build() {
    d3d::Light sun;
    camera.UpdateView(device, sun, settings, client);
  }
  std::optional<d3d::Matrix> World() {
    if (!hasDevice) return std::nullopt;
    return device.transforms[d3d::D3DTS_WORLD];
  }

  FakeCameraHost host;
  navigation::Camera camera{host.Hooks(), {.x = 1000, .y = 2000, .height = 300, .bearing = 2.5, .pitch = -0.4}};
  navigation::ViewSettings settings;
  StateRecordingDevice device;
  bool hasDevice = true;
  platform::Rect client{0, 0, 300, 100};
  MouseLook mouse{camera, client, [this] { return World(); }};
};

TEST_F(MouseLookTest, RaysAreMeasuredInTheWorldWithoutTheExaggeration) {
  Build();
  mouse.ButtonDown(150, 50);
  ASSERT_TRUE(mouse.Dragging);
  const std::optional<navigation::RayAngles> centre = mouse.PickAngles(150, 50);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(centre->bearing, 2.5, 1e-5);
  EXPECT_NEAR(centre->elevation, std::atan(std::tan(-0.4) / 3), 1e-5);
  EXPECT_EQ(mouse.DragAnchorBearing, centre->bearing + 2.5);
  EXPECT_EQ(mouse.DragAnchorPitch, centre->elevation - 0.4);
  // The vertical field of view is pi/4: the top edge's ray is pi/8 above
  // a level view in the scaled world.
  camera.SetPitch(0);
  Build();
  mouse.ButtonDown(150, 0);
  EXPECT_NEAR(mouse.PickAngles(150, 0)->elevation, std::atan(std::tan(kPi / 8) / 3), 1e-5);
  EXPECT_NEAR(mouse.PickAngles(150, 100)->elevation, -std::atan(std::tan(kPi / 8) / 3), 1e-5);
}

TEST_F(MouseLookTest, NoAnglesWithoutADeviceAViewOrAWindowArea) {
  // Before any view is built the saved matrices are all zero.
  EXPECT_FALSE(mouse.PickAngles(10, 10));
  Build();
  mouse.ButtonDown(10, 10);
  hasDevice = false;
  EXPECT_FALSE(mouse.PickAngles(10, 10));
  hasDevice = true;
  client = platform::Rect{0, 0, 0, 100};
  EXPECT_FALSE(mouse.PickAngles(10, 10));
  // A press without angles leaves the view through the whole drag.
  mouse.ButtonDown(10, 10);
  client = platform::Rect{0, 0, 300, 100};
  mouse.MouseMove(200, 80, false);
  EXPECT_EQ(camera.State().EyeHor, 2.5);
  EXPECT_EQ(camera.State().EyeVert, -0.4);
}

TEST_F(MouseLookTest, ABearingSetFarOutOfRangeStillWraps) {
  camera.SetBearing(1e12);
  Build();
  mouse.ButtonDown(150, 50);
  mouse.MouseMove(160, 50, false);
  EXPECT_GE(camera.State().EyeHor, 0);
  EXPECT_LE(camera.State().EyeHor, 2 * kPi);
}

}  // namespace
