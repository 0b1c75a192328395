/*
 * Tests what the camera stores, how it places the eye over the ground and what it tells its host.
 * The tests drive a Camera whose hooks lead to a FakeCameraHost, then check the camera's State and
 * the calls the host recorded. Moves and setters raise ViewChanged, PositionChangedPending or
 * both. ReportPosition turns a pending change into one position report and one middle point, and
 * ViewShown clears ViewChanged, so tests call these two to start from lowered flags.
 */
#include "navigation/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "navigation/camera_host.h"

namespace {

using navigation::Camera;
using navigation_test::FakeCameraHost;

constexpr double kPi = std::numbers::pi;

// Ground that differs at every point, so a height asked at the wrong place
// shows.
double SlopedGround(double x, double y) { return 300.0 + 0.01 * x - 0.02 * y; }

class CameraTest : public ::testing::Test {
 protected:
  // The hooks read the host's ground function on each call, so setting it here takes effect
  // although the camera member is already built.
  CameraTest() { host.ground = SlopedGround; }

  // Must stay declared before the camera: Hooks() needs a built host, and reverse destruction
  // keeps the host alive longer than the camera.
  FakeCameraHost host;
  Camera camera{host.Hooks()};
};

// --- Hover band ---

struct HoverCase {
  const char* name;
  // Ground, eye and expected heights are measured from the datum, the two hover limits from the
  // ground.
  double ground;
  double eyeHeight;
  double minHover;
  double maxHover;
  double expected;
};

class HoverClampTest : public ::testing::TestWithParam<HoverCase> {};

TEST_P(HoverClampTest, KeepsTheEyeInTheBandAboveTheGroundUnderIt) {
  const HoverCase& c = GetParam();
  FakeCameraHost host;
  // Any point but the one under the eye gives an absurd depth, so a lookup with x and y swapped
  // misses the expected height by far.
  host.ground = [&c](double x, double y) { return x == 1000.0 && y == 2000.0 ? c.ground : -1e9; };
  Camera camera(host.Hooks(), {.x = 1000.0, .y = 2000.0, .height = c.eyeHeight});
  camera.HoverClamp(c.minHover, c.maxHover);
  EXPECT_DOUBLE_EQ(camera.State().EyeHeight, c.expected);
}

// With ground 300 the band from 250 to 25000 runs from 550 to 25300. Where the minimum exceeds the
// maximum, 250 against 100, the minimum decides: eyes at 1000 and 320 both end at 550, not at the
// 400 the maximum gives. In the last case -20 + 5 = -15, so heights must not be cut off at zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoverClampTest,
    ::testing::Values(HoverCase{"FirstFrameAfterInitLiftsTenMetresIntoTheBand", 300, 10, 250, 25000, 550},
                      HoverCase{"InsideTheBandStays", 300, 800, 250, 25000, 800},
                      HoverCase{"AboveTheBandComesDownToTheTop", 300, 30000, 250, 25000, 25300},
                      HoverCase{"MinimumAboveMaximumWinsFromAbove", 300, 1000, 250, 100, 550},
                      HoverCase{"MinimumAboveMaximumWinsFromBelow", 300, 320, 250, 100, 550},
                      HoverCase{"BelowTheDatumOverLowGround", -20, -40, 5, 100, -15}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// --- Position exchange with the host ---

TEST_F(CameraTest, ReportTellsThePositionAndHeightAboveTheGroundThenTheMiddlePoint) {
  // Place leaves a change pending; without one the report below would send nothing.
  camera.Place({.x = 1000, .y = 500, .height = 900, .bearing = 0.25, .pitch = -0.1});
  camera.ReportPosition(43200.0, 0.02, 25000);

  ASSERT_EQ(host.reports.size(), 1u);
  const auto& r = host.reports[0];
  EXPECT_EQ(r.eyeX, 1000);
  EXPECT_EQ(r.eyeY, 500);
  EXPECT_EQ(r.eyeHor, 0.25);
  EXPECT_EQ(r.eyeVert, -0.1);
  // Ground here is 300 + 10 - 10 = 300, so the host is told 600 while State keeps 900.
  EXPECT_DOUBLE_EQ(r.heightAboveGround, 900 - SlopedGround(1000, 500));
  // No offset: the host centres its map on the eye.
  ASSERT_EQ(host.middles.size(), 1u);
  EXPECT_EQ(host.middles[0].x, 1000);
  EXPECT_EQ(host.middles[0].y, 500);
  EXPECT_FALSE(camera.State().PositionChangedPending);
  EXPECT_EQ(camera.State().LastPositionReport, 43200.0);
  EXPECT_FALSE(camera.State().InMiddleCallback);
}

TEST_F(CameraTest, NothingIsReportedWithoutAPendingChange) {
  camera.ReportPosition(43200.0, 0.02, 25000);
  EXPECT_TRUE(host.reports.empty());
  EXPECT_TRUE(host.middles.empty());
  EXPECT_EQ(camera.State().LastPositionReport, -1.0);
}

TEST_F(CameraTest, ChangesWithinTheIntervalGiveOneReportAfterIt) {
  const double t0 = 43200.0;
  camera.StepInPlace();
  camera.ReportPosition(t0, 0.02, 25000);
  ASSERT_EQ(host.reports.size(), 1u);

  // Two changes 5 and 12 ms after the report, ticks every millisecond.
  for (int ms = 1; ms <= 19; ++ms) {
    if (ms == 5 || ms == 12) camera.UpdatePosition(1000.0 + ms, 0, 25000);
    camera.ReportPosition(t0 + ms / 1000.0, 0.02, 25000);
  }
  EXPECT_EQ(host.reports.size(), 1u);
  EXPECT_TRUE(camera.State().PositionChangedPending);

  // The 20 ms interval is over, and one report covers both changes with the latest x, 1012; the
  // 1005 set at 5 ms is never sent.
  camera.ReportPosition(t0 + 0.021, 0.02, 25000);
  ASSERT_EQ(host.reports.size(), 2u);
  EXPECT_EQ(host.reports[1].eyeX, 1012.0);
  camera.ReportPosition(t0 + 0.050, 0.02, 25000);
  EXPECT_EQ(host.reports.size(), 2u);
}

// The clock falls back to zero at midnight. Only 6 ms pass here, less than the interval, but the
// plain difference is about -86400 s, and waiting for it to reach 0.02 would silence reports for
// nearly a day.
TEST_F(CameraTest, ClockPassingMidnightReportsAtOnce) {
  camera.StepInPlace();
  camera.ReportPosition(86399.995, 0.02, 25000);
  camera.UpdatePosition(5, 5, 25000);
  camera.ReportPosition(0.001, 0.02, 25000);
  ASSERT_EQ(host.reports.size(), 2u);
  EXPECT_EQ(camera.State().LastPositionReport, 0.001);
}

// At map scale 25000 a marker unit is 25000 / 250 = 100 m, so marker 2 lies 200 m ahead. Bearing 0
// points along +y and grows toward +x.
TEST_F(CameraTest, MiddlePointLiesOffsetMarkerUnitsAheadAlongTheBearing) {
  struct Case {
    double bearing;
    double dx, dy;
  };
  for (const Case& c : {Case{0, 0, 200}, Case{kPi / 2, 200, 0}, Case{kPi, 0, -200}}) {
    host.middles.clear();
    Camera eye(host.Hooks(), {.x = 5000, .y = 7000, .bearing = c.bearing});
    eye.SetOffsetMarker(2);
    eye.ReportPosition(100.0, 0.02, 25000);
    ASSERT_EQ(host.middles.size(), 1u);
    EXPECT_NEAR(host.middles[0].x, 5000 + c.dx, 1e-9) << c.bearing;
    EXPECT_NEAR(host.middles[0].y, 7000 + c.dy, 1e-9) << c.bearing;
  }
}

// A host may answer the middle point by calling straight back with a position. Obeying it would
// move the eye during its own report and leave another change to send.
TEST_F(CameraTest, UpdatePositionFromInsideTheMiddleCallbackIsIgnored) {
  Camera eye(host.Hooks(), {.x = 100, .y = 200});
  eye.StepInPlace();
  // Clears ViewChanged, so finding it set later would point to the nested call.
  eye.ViewShown();
  bool flagSeen = false;
  host.onMiddle = [&] {
    flagSeen = eye.State().InMiddleCallback;
    eye.UpdatePosition(900, 900, 25000);
  };
  eye.ReportPosition(100.0, 0.02, 25000);
  EXPECT_TRUE(flagSeen);
  EXPECT_FALSE(eye.State().InMiddleCallback);
  EXPECT_EQ(eye.State().EyeX, 100);
  EXPECT_EQ(eye.State().EyeY, 200);
  EXPECT_FALSE(eye.State().ViewChanged);
  EXPECT_FALSE(eye.State().PositionChangedPending);

  // Outside the callback the same call moves the eye.
  eye.UpdatePosition(900, 900, 25000);
  EXPECT_EQ(eye.State().EyeX, 900);
}

// Ground is 290 at the start and 300 + 30 + 40 = 370 at the goal, so the eye rises from 690 to 770
// to stay 400 above it.
TEST_F(CameraTest, UpdatePositionKeepsTheHeightAboveTheGround) {
  Camera eye(host.Hooks(), {.x = 1000, .y = 1000, .height = SlopedGround(1000, 1000) + 400});
  eye.UpdatePosition(3000, -2000, 25000);
  EXPECT_EQ(eye.State().EyeX, 3000);
  EXPECT_EQ(eye.State().EyeY, -2000);
  EXPECT_NEAR(eye.State().EyeHeight - SlopedGround(3000, -2000), 400, 1e-9);
  EXPECT_TRUE(eye.State().ViewChanged);
  EXPECT_TRUE(eye.State().PositionChangedPending);
}

TEST_F(CameraTest, UpdatePositionWithTheCurrentPointDoesNothing) {
  Camera eye(host.Hooks(), {.x = 1000, .y = 1000, .height = 777});
  eye.UpdatePosition(1000, 1000, 25000);
  EXPECT_EQ(eye.State().EyeHeight, 777);
  EXPECT_FALSE(eye.State().ViewChanged);
  EXPECT_FALSE(eye.State().PositionChangedPending);
  // The unchanged point must be recognised before any ground is asked for, which also keeps the
  // height exactly as it was.
  EXPECT_EQ(host.groundCalls, 0);
}

TEST_F(CameraTest, UpdatePositionWithOffsetPutsTheEyeBehindTheHostCentre) {
  camera.SetOffsetMarker(2);
  // The arguments are the host's map centre, not the eye: 6000 less the 200 m offset gives 5800.
  camera.UpdatePosition(4000, 6000, 25000);
  EXPECT_NEAR(camera.State().EyeX, 4000, 1e-9);
  EXPECT_NEAR(camera.State().EyeY, 5800, 1e-9);

  // The host answering with the centre we would report for this eye is no
  // change at all.
  Camera other(host.Hooks(), {.x = 100, .y = 100});
  other.SetOffsetMarker(2);
  other.ViewShown();
  other.ReportPosition(100.0, 0.02, 25000);
  ASSERT_FALSE(other.State().PositionChangedPending);
  // An eye at (100, 100) reports its centre 200 m ahead at (100, 300); taking the offset off again
  // lands on the same eye.
  other.UpdatePosition(100, 300, 25000);
  EXPECT_EQ(other.State().EyeX, 100);
  EXPECT_EQ(other.State().EyeY, 100);
  EXPECT_FALSE(other.State().ViewChanged);
  EXPECT_FALSE(other.State().PositionChangedPending);
}

TEST_F(CameraTest, OffsetMarkerUnitIsAFractionOfTheMapScale) {
  // 1234 / 250 metres a unit: not rounded to whole metres.
  camera.SetOffsetMarker(1);
  camera.ReportPosition(100.0, 0.02, 1234);
  ASSERT_EQ(host.middles.size(), 1u);
  EXPECT_NEAR(host.middles[0].y, 4.936, 1e-12);
}

struct TwoPointCase {
  const char* name;
  double viewX, viewY;
  double bearing;
};

class TwoPointsTest : public ::testing::TestWithParam<TwoPointCase> {};

TEST_P(TwoPointsTest, BearingIsFromEyeTowardTheViewPointInZeroToTwoPi) {
  const TwoPointCase& c = GetParam();
  FakeCameraHost host;
  host.ground = SlopedGround;
  Camera camera(host.Hooks(), {.pitch = 0.3});
  camera.SetCameraFromTwoPoints(1000, 2000, c.viewX, c.viewY, 150);
  EXPECT_NEAR(camera.State().EyeHor, c.bearing, 1e-12);
  EXPECT_EQ(camera.State().EyeX, 1000);
  EXPECT_EQ(camera.State().EyeY, 2000);
  EXPECT_DOUBLE_EQ(camera.State().EyeHeight, SlopedGround(1000, 2000) + 150);
  EXPECT_EQ(camera.State().EyeVert, 0.3);
  EXPECT_TRUE(camera.State().ViewChanged);
  EXPECT_TRUE(camera.State().PositionChangedPending);
}

// A plain arctangent gives -pi/2 for west, which must come out as 3 pi / 2. When eye and view
// point coincide there is no direction, and the bearing is 0.
INSTANTIATE_TEST_SUITE_P(Cases, TwoPointsTest,
                         ::testing::Values(TwoPointCase{"North", 1000, 2500, 0.0},
                                           TwoPointCase{"East", 1500, 2000, kPi / 2},
                                           TwoPointCase{"South", 1000, 1500, kPi},
                                           TwoPointCase{"West", 500, 2000, 3 * kPi / 2},
                                           TwoPointCase{"NorthWest", 500, 2500, 7 * kPi / 4},
                                           TwoPointCase{"SamePoint", 1000, 2000, 0.0}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(CameraTest, PositionValuesRoundTripUnwrappedAndAreNotReportedBack) {
  Camera eye(host.Hooks(), {.x = 1000, .y = 3000});
  // Neither angle is normalised: -0.5 stays negative and 2.0 stays past straight up. The height
  // counts from the ground, so 250 + 120 = 370 is stored.
  eye.SetPositionValues(-0.5, 2.0, 120);
  EXPECT_DOUBLE_EQ(eye.State().EyeHeight, SlopedGround(1000, 3000) + 120);
  EXPECT_TRUE(eye.State().ViewChanged);
  EXPECT_FALSE(eye.State().PositionChangedPending);

  double hor = 0, vert = 0, height = 0;
  eye.GetPositionValues(&hor, &vert, &height);
  EXPECT_EQ(hor, -0.5);
  EXPECT_EQ(vert, 2.0);
  EXPECT_NEAR(height, 120, 1e-9);

  // The height read back is above the ground under the eye now.
  eye.Place({.x = 5000, .y = 3000, .height = eye.State().EyeHeight, .bearing = -0.5, .pitch = 2.0});
  eye.GetPositionValues(&hor, &vert, &height);
  EXPECT_NEAR(height, SlopedGround(1000, 3000) + 120 - SlopedGround(5000, 3000), 1e-9);
}

struct BearingCase {
  double eyeHor;
  double degrees;
};

class GetInfoTest : public ::testing::TestWithParam<BearingCase> {};

// Truncating first matters for small negative angles: -0.01 rad is -0.57 degrees and becomes 0,
// where wrapping first would give 359. At -0.02 rad, -1.15 becomes -1 and then 359.
TEST_P(GetInfoTest, BearingIsTruncatedTowardZeroThenWrappedIntoOneTurn) {
  FakeCameraHost host;
  Camera camera(host.Hooks(), {.height = 523.75, .bearing = GetParam().eyeHor});
  double bearing = -1, height = -1;
  EXPECT_EQ(camera.GetInfo(&bearing, &height), platform::kTrue);
  EXPECT_EQ(bearing, GetParam().degrees) << GetParam().eyeHor;
  // Truncating -0.57 can yield -0.0, which passes the equality check above, so the sign is tested
  // separately.
  EXPECT_FALSE(std::signbit(bearing));
  // Above the datum, not above the ground.
  EXPECT_EQ(height, 523.75);
}

INSTANTIATE_TEST_SUITE_P(Cases, GetInfoTest,
                         ::testing::Values(BearingCase{0.0, 0}, BearingCase{2 * kPi, 0}, BearingCase{-0.01, 0},
                                           BearingCase{-0.02, 359}, BearingCase{2 * kPi - 0.001, 359},
                                           BearingCase{kPi, 180}, BearingCase{1.0, 57},
                                           BearingCase{4 * kPi + 0.5, 28}, BearingCase{-2 * kPi - 0.02, 359},
                                           BearingCase{-kPi / 2, 270}));

TEST_F(CameraTest, SettersStoreTheirValueAndAskForTheRightWork) {
  camera.SetVertExageration(2.5);
  EXPECT_EQ(camera.State().VertExagerationFactor, 2.5);
  EXPECT_DOUBLE_EQ(camera.Exaggeration(2.0, 0.5), 2.5);
  EXPECT_TRUE(camera.State().ViewChanged);
  EXPECT_FALSE(camera.State().PositionChangedPending);

  camera.ViewShown();
  // Degrees come in and radians are stored, with the sign kept. The sun alters the picture but not
  // the position, so no report is due.
  camera.SetSunAngle(90);
  EXPECT_DOUBLE_EQ(camera.State().SunAngle, kPi / 2);
  camera.SetSunAngle(-30);
  EXPECT_DOUBLE_EQ(camera.State().SunAngle, -kPi / 6);
  EXPECT_TRUE(camera.State().ViewChanged);
  EXPECT_FALSE(camera.State().PositionChangedPending);

  camera.ViewShown();
  camera.SetOffsetMarker(-3);
  EXPECT_EQ(camera.State().OffsetMarker, -3);
  EXPECT_TRUE(camera.State().ViewChanged);
  EXPECT_TRUE(camera.State().PositionChangedPending);
}

// A new camera has nothing pending, so a first report needs a change or a StepInPlace call before
// it.
TEST(CameraConstruction, StartsWithTheDocumentedDefaults) {
  FakeCameraHost host;
  const Camera camera(host.Hooks());
  EXPECT_EQ(camera.State().VertExagerationFactor, 1.0);
  EXPECT_EQ(camera.State().OffsetMarker, 0);
  EXPECT_EQ(camera.State().LastPositionReport, -1.0);
  EXPECT_FALSE(camera.State().ViewChanged);
  EXPECT_FALSE(camera.State().PositionChangedPending);
  EXPECT_FALSE(camera.State().InMiddleCallback);
}

}  // namespace
