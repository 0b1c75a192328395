// The walk alone, on a clock the test sets: advancing by elapsed time, the
// midnight rule, and where the eye is put along a path.
#include "navigation/walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "navigation/camera_host.h"

namespace {

using navigation::PathPoint;
using navigation::Walk;
using navigation_test::FakeCameraHost;

constexpr double kPi = std::numbers::pi;

// North 1000 m, then east 1000 m, with repeated points at the start, the
// corner and the end.
const std::vector<PathPoint> kLShape = {{0, 0}, {0, 0}, {0, 1000}, {0, 1000}, {1000, 1000}, {1000, 1000}};

class WalkTest : public ::testing::Test {
 protected:
  WalkTest() {
    host.ground = Ground;
  }
  // The ground slopes both ways, so an eye that kept its absolute height while moving would change
  // its height above ground. At (5000, 5000) the ground is 800 and the eye stands at 920.
  static double Ground(double x, double y) { return 50.0 + 0.1 * x + 0.05 * y; }

  FakeCameraHost host;
  navigation::Camera camera{host.Hooks(),
                            {.x = 5000, .y = 5000, .height = Ground(5000, 5000) + 120, .bearing = 3.0, .pitch = -0.25}};
  // The clock counts seconds since midnight and starts at noon. The walk reads it through the
  // function below at each call, so a test moves time by changing this value.
  double now = 43200.0;
  Walk walk{camera, [this] { return now; }};
};

struct PlaceCase {
  const char* name;
  double length;
  double x, y, bearing;
};

TEST_F(WalkTest, PlacesTheEyeAlongThePathLookingAhead) {
  // Ahead: 2 s at 200 m/s, 400 m further along.
  const PlaceCase cases[] = {
      {"before the start", -50, 0, 0, 0},
      {"at the start", 0, 0, 0, 0},
      {"on the first leg, the corner beyond the look ahead", 300, 0, 300, 0},
      {"the look ahead round the corner", 800, 0, 800, std::atan2(200.0, 200.0)},
      {"at the corner", 1000, 0, 1000, std::atan2(400.0, 0.0)},
      {"after the corner", 1250, 250, 1000, kPi / 2},
      {"the look ahead held at the end", 1900, 900, 1000, kPi / 2},
      {"at the end", 2000, 1000, 1000, kPi / 2},
      {"past the end", 2600, 1000, 1000, kPi / 2},
  };
  // At length 800 the point ahead is at 1200, which is (200, 1000); seen from (0, 800) that is 45
  // degrees. At 1900 the point ahead would be past the end and is held at the last point, due
  // east.
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    walk.SetPathToWalk(kLShape);
    // Taken before the eye is placed: the height above ground at that moment, 120 m here, must be
    // carried along the path.
    const double aboveGround = camera.HeightAboveGround();
    // Set after the path, because a new path resets the length to 0.
    walk.WalkLengthDone = c.length;
    walk.PlaceOnPath();
    EXPECT_NEAR(camera.State().EyeX, c.x, 1e-9);
    EXPECT_NEAR(camera.State().EyeY, c.y, 1e-9);
    EXPECT_NEAR(camera.State().EyeHor, c.bearing, 1e-12);
    EXPECT_NEAR(camera.HeightAboveGround(), aboveGround, 1e-9);
    EXPECT_EQ(camera.State().EyeVert, -0.25);  // the pitch is the user's
    EXPECT_TRUE(camera.State().ViewChanged);
    EXPECT_TRUE(camera.State().PositionChangedPending);
  }
}

TEST_F(WalkTest, TheBearingWrapsIntoAFullTurnAndOnePointKeepsIt) {
  walk.SetPathToWalk({{0, 0}, {-100, -100}});
  walk.PlaceOnPath();
  // Toward the southwest atan2 gives -3/4 pi, and adding a full turn yields 5/4 pi.
  EXPECT_DOUBLE_EQ(camera.State().EyeHor, 5 * kPi / 4);
  walk.SetPathToWalk({{10, 20}, {10, 20}});
  walk.PlaceOnPath();
  EXPECT_EQ(camera.State().EyeX, 10);
  EXPECT_EQ(camera.State().EyeY, 20);
  // Two equal points give no direction, so the bearing from the previous placement stays.
  EXPECT_DOUBLE_EQ(camera.State().EyeHor, 5 * kPi / 4);
}

TEST_F(WalkTest, WalkingPastTheEndStopsAtTheLastPoint) {
  walk.SetPathToWalk({{0, 0}, {0, 300}});
  walk.StartWalk();
  now += 1.0;
  walk.AdvanceWalk();
  EXPECT_TRUE(walk.Walking);
  EXPECT_EQ(camera.State().EyeY, 200);
  now += 1.0;
  walk.AdvanceWalk();
  EXPECT_FALSE(walk.Walking);
  EXPECT_EQ(camera.State().EyeY, 300);
  // The length is not cut back to the path's 300 m: two seconds at 200 m/s leave 400, while the
  // eye is held at the last point.
  EXPECT_EQ(walk.WalkLengthDone, 400);
  // A stopped walk stays.
  now += 1.0;
  walk.AdvanceWalk();
  EXPECT_EQ(walk.WalkLengthDone, 400);
}

TEST_F(WalkTest, AdvancesByElapsedTimeAtTheSpeedOfTheMoment) {
  walk.SetPathToWalk({{0, 0}, {0, 100000}});
  walk.StartWalk();
  now += 3.0;
  walk.AdvanceWalk();
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 600);
  // A new speed counts for the whole time since the last advance.
  now += 2.0;
  walk.SetWalkSpeed(50, 1);
  walk.AdvanceWalk();
  // 600 plus 2 s at 50 m/s; the time before the speed change is not charged at the old speed.
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 700);
  // A clock that stands still or was set back does nothing.
  walk.AdvanceWalk();
  now -= 10.0;
  walk.AdvanceWalk();
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 700);
  // This is 0.5 s after the last counted advance, which adds 25. Had the setback moved the walk's
  // last time too, 10.5 s would count and add 525.
  now += 10.5;
  walk.AdvanceWalk();
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 725);
}

TEST_F(WalkTest, APauseBetweenStopAndStartIsNotCounted) {
  walk.SetPathToWalk({{0, 0}, {0, 100000}});
  walk.StartWalk();
  now += 1.0;
  walk.AdvanceWalk();
  walk.StopWalk();
  now += 10.0;
  walk.AdvanceWalk();
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 200);
  // Starting takes the current time as the last advance; otherwise the ten seconds of pause would
  // add 2000 m.
  walk.StartWalk();
  now += 1.0;
  walk.AdvanceWalk();
  EXPECT_DOUBLE_EQ(walk.WalkLengthDone, 400);
}

TEST_F(WalkTest, TheTimeAcrossMidnightIsNotCounted) {
  walk.SetPathToWalk({{0, 0}, {0, 100000}});
  now = 86399.99;
  walk.StartWalk();
  // The clock has jumped back to within the first minute of the day, which is taken as midnight:
  // the last time moves to 0.01 and no length is added, so the next half second counts normally.
  now = 0.01;
  walk.AdvanceWalk();
  EXPECT_EQ(walk.WalkLengthDone, 0);
  EXPECT_EQ(walk.WalkLastTime, 0.01);
  now = 0.51;
  walk.AdvanceWalk();
  EXPECT_NEAR(walk.WalkLengthDone, 100, 1e-9);
  // Set back to later than a minute into the day: not midnight, so the
  // walk waits for the clock to pass its last advance.
  now = 0.51;
  walk.StartWalk();
  walk.WalkLastTime = 120;
  now = 90;
  walk.AdvanceWalk();
  EXPECT_EQ(walk.WalkLastTime, 120);
}

TEST_F(WalkTest, AnEmptyPathNeverAdvancesNorMovesTheEye) {
  walk.SetPathToWalk({});
  // Set after the path, and kept as it is: with no points neither advancing nor placing may touch
  // the length or the camera.
  walk.WalkLengthDone = 1234.5;
  walk.StartWalk();
  now += 5;
  walk.AdvanceWalk();
  walk.PlaceOnPath();
  double length = 0;
  walk.GetWalkLengthDone(&length);
  EXPECT_EQ(length, 1234.5);
  EXPECT_EQ(camera.State().EyeX, 5000);
  EXPECT_FALSE(camera.State().ViewChanged);
}

TEST_F(WalkTest, ALengthThatIsNotANumberLeavesTheEye) {
  walk.SetPathToWalk(kLShape);
  walk.WalkLengthDone = std::numeric_limits<double>::quiet_NaN();
  walk.PlaceOnPath();
  EXPECT_EQ(camera.State().EyeX, 5000);
  // Infinity is ordered, unlike NaN, so it is treated as past the end and puts the eye on the last
  // point.
  walk.WalkLengthDone = std::numeric_limits<double>::infinity();
  walk.PlaceOnPath();
  EXPECT_EQ(camera.State().EyeX, 1000);
  EXPECT_EQ(camera.State().EyeY, 1000);
}

TEST_F(WalkTest, ANewPathStopsTheWalkAndStartsFromNothing) {
  walk.SetPathToWalk(kLShape);
  walk.StartWalk();
  now += 1;
  walk.AdvanceWalk();
  // The clock moves on without an advance, so the check of WalkLastTime below can tell a fresh
  // time from one left by the old walk.
  now += 1;
  walk.SetPathToWalk({{0, 0}});
  EXPECT_FALSE(walk.Walking);
  EXPECT_EQ(walk.WalkLengthDone, 0);
  EXPECT_EQ(walk.WalkLastTime, now);
  EXPECT_EQ(walk.WalkPath(), (std::vector<PathPoint>{{0, 0}}));
}

}  // namespace
