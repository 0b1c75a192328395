// Dragging with the left button through the control's window messages:
// the point under the cursor follows it, the pitch stops at pi/2, the walk
// keeps the bearing, and only the three ending messages end a drag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "control/terrain3d_ctrl_impl.h"
#include "support/control_fixture.h"
#include "support/scoped_host_ground.h"

namespace {

using testing_support::ControlFixture;
using testing_support::ScopedHostGround;

constexpr double kPi = std::numbers::pi;
// Single-precision rays through a view built in single precision.
constexpr double kTolerance = 2e-5;
constexpr int kSize = 200;  // a square window

class MouseLookThroughControl : public ::testing::Test {
 protected:
  MouseLookThroughControl() {
    EXPECT_EQ(f.InitDefault(), 0);
    Look(1.0, 0.0);
  }

  // Sets the view and lets a frame build it.
  void Look(double eyeHor, double eyeVert) {
    f.control->SetPositionValues(eyeHor, eyeVert, 300);
    f.Tick(2);
  }
  void Send(std::uint32_t message, int x, int y, platform::WPARAM wParam = platform::MK_LBUTTON) {
    f.windows.SendMessage(f.control->GetSafeHwnd(), message, wParam, platform::MakePointParam(x, y));
  }
  void Press(int x, int y) { Send(platform::WM_LBUTTONDOWN, x, y); }
  void Move(int x, int y) { Send(platform::WM_MOUSEMOVE, x, y); }
  void Release(int x, int y) { Send(platform::WM_LBUTTONUP, x, y, 0); }
  double hor() const { return f.control->Camera().State().EyeHor; }
  double vert() const { return f.control->Camera().State().EyeVert; }

  ScopedHostGround ground{[](double, double) { return 100.0; }};
  ControlFixture f{{}, kSize, kSize};
};

TEST_F(MouseLookThroughControl, APressAndAMoveBackLeaveTheAngles) {
  Look(1.0, -0.3);
  Press(50, 70);
  Move(120, 20);
  EXPECT_GT(std::fabs(hor() - 1.0), 0.1);
  Move(50, 70);
  EXPECT_NEAR(hor(), 1.0, kTolerance);
  EXPECT_NEAR(vert(), -0.3, kTolerance);
}

TEST_F(MouseLookThroughControl, AFullWidthDragTurnsLeftByTheFieldOfView) {
  Press(0, kSize / 2);
  Move(kSize, kSize / 2);
  EXPECT_NEAR(hor(), 1.0 - kPi / 4, kTolerance);
  EXPECT_NEAR(vert(), 0.0, kTolerance);
  // The bearing wraps into 0 to 2 pi.
  Move(kSize * 3, kSize / 2);
  EXPECT_GT(hor(), 0.0);
  EXPECT_LT(hor(), 2 * kPi);
  EXPECT_NEAR(std::remainder(hor() - 1.0 + kPi / 8 + std::atan(5 * std::tan(kPi / 8)), 2 * kPi), 0, kTolerance);
  EXPECT_TRUE(f.control->Camera().State().ViewChanged);
  EXPECT_TRUE(f.control->Camera().State().PositionChangedPending);
}

TEST_F(MouseLookThroughControl, DraggingFarDownStopsAtPiOverTwoAndBackUpMovesAgain) {
  Press(kSize / 2, 0);  // the top edge of the window is pi/8 up
  Move(kSize / 2, 30000);
  EXPECT_EQ(vert(), kPi / 2);
  Move(kSize / 2, kSize / 2);
  EXPECT_NEAR(vert(), kPi / 8, kTolerance);
  // And the other way from the bottom edge of a view looking down.
  Release(kSize / 2, kSize / 2);
  Look(1.0, -0.2);
  Press(kSize / 2, kSize);
  Move(kSize / 2, -30000);
  EXPECT_EQ(vert(), -kPi / 2);
}

// The world bearing and elevation of the ray through client point (px, py)
// of an upright view at (hor, vert) in the square window, worked out from
// the view's axes rather than from its matrices. A ray past the zenith
// keeps the view's bearing and is more than pi/2 up.
struct Angles {
  double bearing, elevation;
};
Angles RayThrough(double hor, double vert, int px, int py) {
  const double tanHalf = std::tan(kPi / 8);
  const double sx = (2.0 * px / kSize - 1) * tanHalf, sy = (1 - 2.0 * py / kSize) * tanHalf;
  // Along the bearing (level), to the right (level) and up.
  const double along = std::cos(vert) - sy * std::sin(vert);
  const double right = sx;
  const double up = std::sin(vert) + sy * std::cos(vert);
  return {hor + std::atan2(right, along), std::atan2(up, std::hypot(along, right))};
}

struct DragCase {
  const char* name;
  double pitch;
  int fromX, fromY, toX, toY;
};

TEST_F(MouseLookThroughControl, TheDragKeepsItsSenseAtEveryPitch) {
  const DragCase cases[] = {
      {"right at 0.3", 0.3, 100, 100, 200, 100}, {"down at 0.3", 0.3, 100, 100, 100, 150},
      {"right at 0.9", 0.9, 100, 100, 200, 100}, {"down at 0.9", 0.9, 100, 100, 100, 150},
      {"up at 0.9", 0.9, 100, 100, 100, 20},     {"diagonal at 0.9", 0.9, 40, 60, 150, 170},
      {"right at 1.2", 1.2, 100, 100, 200, 100}, {"down at 1.2", 1.2, 100, 100, 100, 150},
      {"left at 1.2", 1.2, 100, 150, 10, 150},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    Look(1.0, c.pitch);
    Press(c.fromX, c.fromY);
    Move(c.toX, c.toY);
    const Angles from = RayThrough(1.0, c.pitch, c.fromX, c.fromY);
    const Angles to = RayThrough(1.0, c.pitch, c.toX, c.toY);
    EXPECT_NEAR(hor(), 1.0 + from.bearing - to.bearing, kTolerance);
    EXPECT_NEAR(vert(), c.pitch + from.elevation - to.elevation, kTolerance);
    // The sense: right turns left, down pitches up.
    if (c.toX != c.fromX) {
      EXPECT_EQ(hor() < 1.0, c.toX > c.fromX);
    }
    if (c.toY != c.fromY) {
      EXPECT_EQ(vert() > c.pitch, c.toY > c.fromY);
    }
    Release(c.toX, c.toY);
  }
}

TEST_F(MouseLookThroughControl, ADragAcrossTheZenithStopsThereWithoutTurningRound) {
  // The top row of a view 1.2 up looks past the zenith, 1.2 + pi/8 up in
  // the view's own plane; dragged to the bottom row it would be 2 up, so
  // the pitch stops at pi/2 and the bearing stays.
  for (const double pitch : {1.2, 1.3}) {
    SCOPED_TRACE(pitch);
    Look(1.0, pitch);
    Press(100, 0);
    Move(100, kSize);
    EXPECT_EQ(vert(), kPi / 2);
    EXPECT_NEAR(hor(), 1.0, kTolerance);
    // Back to the press point, the view is as it was.
    Move(100, 0);
    EXPECT_NEAR(vert(), pitch, kTolerance);
    EXPECT_NEAR(hor(), 1.0, kTolerance);
    Release(100, 0);
  }
}

TEST_F(MouseLookThroughControl, WhileWalkingOnlyThePitchFollows) {
  f.control->StartWalk();
  Press(100, 100);
  Move(160, 100);
  EXPECT_EQ(hor(), 1.0);
  Move(100, 160);
  EXPECT_GT(vert(), 0.2);
  f.control->StopWalk();
  Move(160, 100);
  EXPECT_LT(hor(), 0.8);
}

TEST_F(MouseLookThroughControl, AReleaseOutsideIsNotSeenSoTheDragGoesOnUntilOneInside) {
  Press(100, 100);
  Move(120, 100);
  const double turned = hor();
  EXPECT_LT(turned, 1.0);
  // The cursor left, the button came up outside, the cursor came back:
  // moves without the button still turn.
  Move(140, 100);
  Send(platform::WM_MOUSEMOVE, 150, 100, 0);
  EXPECT_LT(hor(), turned);
  Release(150, 100);
  const double released = hor();
  Move(60, 100);
  EXPECT_EQ(hor(), released);
}

TEST_F(MouseLookThroughControl, ButtonUpFocusLossAndActivationEachEndTheDrag) {
  const struct {
    const char* name;
    std::uint32_t message;
  } endings[] = {{"button up", platform::WM_LBUTTONUP},
                 {"focus lost", platform::WM_KILLFOCUS},
                 {"activation changed", platform::WM_ACTIVATE}};
  for (const auto& e : endings) {
    SCOPED_TRACE(e.name);
    Press(100, 100);
    ASSERT_TRUE(f.control->MouseLook().Dragging);
    f.windows.SendMessage(f.control->GetSafeHwnd(), e.message, 0, 0);
    EXPECT_FALSE(f.control->MouseLook().Dragging);
    const double before = hor();
    Move(10, 100);
    EXPECT_EQ(hor(), before);
  }
}

TEST_F(MouseLookThroughControl, ASecondPressStartsANewDragFromItsPoint) {
  Press(100, 100);
  Move(150, 100);
  const double first = hor();
  Press(20, 100);
  EXPECT_EQ(hor(), first);
  Move(20, 100);
  EXPECT_NEAR(hor(), first, kTolerance);
  EXPECT_EQ(f.control->MouseLook().DragStartPoint.x, 20);
}

TEST_F(MouseLookThroughControl, WithoutHeightsTheDragLeavesTheView) {
  // An exaggeration of 0 flattens the world: world x view has no inverse.
  f.control->SetVertExageration(0);
  f.Tick(2);
  Press(100, 100);
  Move(180, 20);
  EXPECT_EQ(hor(), 1.0);
  EXPECT_EQ(vert(), 0.0);
}

TEST(MouseLookBeforeInit, APressChangesNothingAndStartsNoDrag) {
  ControlFixture f{{}, kSize, kSize};
  const platform::HWND hwnd = f.control->GetSafeHwnd();
  f.windows.SendMessage(hwnd, platform::WM_LBUTTONDOWN, platform::MK_LBUTTON, platform::MakePointParam(10, 10));
  EXPECT_FALSE(f.control->MouseLook().Dragging);
  ASSERT_EQ(f.InitDefault(), 0);
  f.Tick(2);
  f.windows.SendMessage(hwnd, platform::WM_MOUSEMOVE, platform::MK_LBUTTON, platform::MakePointParam(150, 150));
  EXPECT_EQ(f.control->Camera().State().EyeHor, 0.0);
  EXPECT_EQ(f.control->Camera().State().EyeVert, 0.0);
}

}  // namespace
