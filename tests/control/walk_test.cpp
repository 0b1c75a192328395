// Paths by handle and the walk through the control: what TolvexCreatePath
// takes, what SetPathToWalk copies, and the walk driven by the timer on the
// control's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "control/terrain3d_ctrl_impl.h"
#include "support/control_fixture.h"
#include "support/scoped_host_ground.h"
#include "tolvex3d/path.h"

namespace {

using testing_support::ControlFixture;
using testing_support::ScopedHostGround;

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One refused call. count is kept apart from xy because it may disagree with it, and nullPointer
// is a flag of its own because data() of an empty vector need not be null.
struct BadPathCase {
  const char* name;
  std::vector<double> xy;
  bool nullPointer;
  std::int32_t count;
};

TEST(TolvexCreatePath, RefusesWhatIsNotAPath) {
  // Each row has one fault and is otherwise valid, so a refusal can be put down to that fault. xy
  // holds x and y in turn and count is in points: -kInf at index 4 is the x of the third point,
  // which is why that row needs a count of 3. Doubling the lowest count to get a number of values
  // would overflow.
  const BadPathCase cases[] = {
      {"a null pointer", {}, true, 1},
      {"no points", {1, 2}, false, 0},
      {"a negative count", {1, 2}, false, -1},
      {"the lowest count", {1, 2}, false, std::numeric_limits<std::int32_t>::min()},
      {"x not a number", {1, 2, kNaN, 4}, false, 2},
      {"y not a number", {1, kNaN}, false, 1},
      {"x infinite", {1, 2, 3, 4, -kInf, 6}, false, 3},
      {"y infinite", {1, kInf}, false, 1},
  };
  for (const BadPathCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TolvexCreatePath(c.nullPointer ? nullptr : c.xy.data(), c.count), 0);
  }
}

TEST(TolvexCreatePath, GivesADistinctHandleForEachPathUntilItIsDestroyed) {
  const double a[] = {0, 0, 10, 10};
  const std::int32_t first = TolvexCreatePath(a, 2);
  // The count decides how much of the array is read, so this path has the single point (0, 0), and
  // one point is enough.
  const std::int32_t second = TolvexCreatePath(a, 1);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second);
  TolvexDestroyPath(first);
  TolvexDestroyPath(first);  // twice, and unknown handles, are ignored
  TolvexDestroyPath(0);
  TolvexDestroyPath(-12345);
  const std::int32_t third = TolvexCreatePath(a, 2);
  EXPECT_NE(third, 0);
  // Compared only with second, which is still alive. The number of the destroyed first path may be
  // given out again.
  EXPECT_NE(third, second);
  TolvexDestroyPath(second);
  TolvexDestroyPath(third);
}

// An initialised control over sloping ground. ground is declared before f, so the host callbacks
// are in place when the control is built and initialised, and they outlast it on destruction.
// Paths made with Path() are destroyed at the end; a test may destroy one earlier, since a second
// destroy is ignored.
class WalkThroughControl : public ::testing::Test {
 protected:
  WalkThroughControl() { EXPECT_EQ(f.InitDefault(), 0); }
  ~WalkThroughControl() override {
    for (std::int32_t h : handles_) TolvexDestroyPath(h);
  }

  std::int32_t Path(const std::vector<double>& xy) {
    // Two values make one point, so the count is half the size.
    handles_.push_back(TolvexCreatePath(xy.data(), static_cast<std::int32_t>(xy.size() / 2)));
    EXPECT_NE(handles_.back(), 0);
    return handles_.back();
  }
  double LengthDone() const {
    // A length of -1 cannot come from a walk, so it shows up if the call leaves its out parameter
    // alone.
    double length = -1;
    f.control->GetWalkLengthDone(&length);
    return length;
  }
  const navigation::Camera& camera() const { return f.control->Camera(); }

  // Ground that rises to the north and east, so a height kept above it
  // shows.
  ScopedHostGround ground{[](double x, double y) { return 100 + 0.02 * x + 0.01 * y; }};
  ControlFixture f;

 private:
  std::vector<std::int32_t> handles_;
};

TEST_F(WalkThroughControl, ThreeSecondsAt200MetresASecondWalk600Metres) {
  f.control->SetPathToWalk(Path({1000, 2000, 1000, 12000}));
  f.control->StartWalk();
  f.Advance(3000);
  // 200 m/s for 3 s is 600 m, and the path runs due north from y = 2000, so the eye ends at 2600
  // with x unchanged. The tolerance allows for the rounding of many small steps added up.
  EXPECT_NEAR(LengthDone(), 600, 1e-6);
  EXPECT_NEAR(camera().State().EyeY, 2600, 1e-6);
  EXPECT_EQ(camera().State().EyeX, 1000);
}

TEST_F(WalkThroughControl, APauseIsNotCountedAndAnEmptyPathNeverAdvances) {
  f.control->SetPathToWalk(Path({1000, 2000, 1000, 12000}));
  f.control->StartWalk();
  f.Advance(1000);
  f.control->StopWalk();
  f.Advance(10000);
  EXPECT_NEAR(LengthDone(), 200, 1e-6);
  // Walking must resume from the present time. If the 10 s pause were counted, the length would
  // jump by 2000 m instead of reaching 400.
  f.control->StartWalk();
  f.Advance(1000);
  EXPECT_NEAR(LengthDone(), 400, 1e-6);

  f.control->SetPathToWalk(0);
  // With an empty path the length is still recorded, and the running walk must leave it exactly as
  // set.
  f.control->SetWalkLengthDone(1234.5);
  f.control->StartWalk();
  f.Advance(500);
  EXPECT_EQ(LengthDone(), 1234.5);
}

TEST_F(WalkThroughControl, TheEyeFollowsAnLShapedPathKeepingItsHeightAboveTheGround) {
  f.Settle();
  const double aboveGround = camera().HeightAboveGround();
  // Taken before the eye is moved, so that a larger count later proves a new report.
  const std::size_t reports = ground.reports.size();
  f.control->SetPathToWalk(Path({0, 0, 0, 1000, 1000, 1000}));
  // 800 m along is (0, 800) on the first leg. The point 400 m further is 200 m into the second
  // leg, (200, 1000), so the view goes 200 east and 200 north: a bearing of pi/4, counted from
  // north toward east. At 1300 m both points lie on the second leg, which gives due east, pi/2.
  f.control->SetWalkLengthDone(800);
  EXPECT_EQ(camera().State().EyeX, 0);
  EXPECT_EQ(camera().State().EyeY, 800);
  EXPECT_DOUBLE_EQ(camera().State().EyeHor, kPi / 4);  // toward the point 400 m on, round the corner
  EXPECT_NEAR(camera().HeightAboveGround(), aboveGround, 1e-9);
  f.control->SetWalkLengthDone(1300);
  EXPECT_EQ(camera().State().EyeX, 300);
  EXPECT_EQ(camera().State().EyeY, 1000);
  EXPECT_DOUBLE_EQ(camera().State().EyeHor, kPi / 2);
  EXPECT_NEAR(camera().HeightAboveGround(), aboveGround, 1e-9);
  // The host's map follows through the usual report.
  f.Advance(100);
  ASSERT_GT(ground.reports.size(), reports);
  EXPECT_EQ(ground.reports.back().eyeX, 300);
  EXPECT_EQ(ground.reports.back().eyeY, 1000);
}

TEST_F(WalkThroughControl, TheWalkStopsAtTheEndOfThePath) {
  f.control->SetPathToWalk(Path({1000, 2000, 1300, 2000}));
  f.control->StartWalk();
  // The 300 m path takes 1.5 s at 200 m/s, so 2 s runs past its end.
  f.Advance(2000);
  EXPECT_FALSE(f.control->Walk().Walking);
  EXPECT_EQ(camera().State().EyeX, 1300);
  EXPECT_EQ(camera().State().EyeY, 2000);
  EXPECT_DOUBLE_EQ(camera().State().EyeHor, kPi / 2);
  // The walk stopped on the first tick that reached the end.
  EXPECT_NEAR(LengthDone(), 300, 0.2 + 1e-9);
}

// A host that resets the control from its position report, noting where
// the eye was and how many heights it had answered then.
struct ResettingHost {
  control::Terrain3DCtrlImpl* control = nullptr;
  long heightsAsked = 0;
  bool reset = false;
  double eyeYAtReset = 0;
  long heightsAtReset = 0;
};
// The position callback is a plain function without a user argument, so it finds its host through
// this pointer, which must be set before the callback is installed.
ResettingHost* gResettingHost = nullptr;
void ResetOnReport(double, double eyeY, double, double, double) {
  ResettingHost& host = *gResettingHost;
  if (host.reset) return;
  // Set before Reset is called, so that a report arriving during the reset returns at once instead
  // of resetting again.
  host.reset = true;
  host.control->Reset();
  host.eyeYAtReset = eyeY;
  // Counted after Reset returns, so heights asked for during the reset itself belong to the
  // baseline.
  host.heightsAtReset = host.heightsAsked;
}

TEST_F(WalkThroughControl, AResetFromThePositionReportStopsTheSameTicksStep) {
  ResettingHost host{f.control.get()};
  gResettingHost = &host;
  ground.ground = [&host](double x, double y) {
    ++host.heightsAsked;
    return 100 + 0.02 * x + 0.01 * y;
  };
  f.control->SetPathToWalk(Path({1000, 2000, 1000, 12000}));
  f.control->StartWalk();
  f.Advance(500);
  ASSERT_GT(camera().State().EyeY, 2000);
  SetCallBackPositionChanged(&ResetOnReport);
  // The walk moves the eye every tick, so a report comes soon.
  for (int ms = 0; ms < 100 && !host.reset; ++ms) f.Advance(1);
  ASSERT_TRUE(host.reset) << "no position report came";
  EXPECT_FALSE(f.control->IsInitialised());
  f.Advance(1000);
  // The report comes from inside a timer tick, so the rest of that tick must notice the reset. Had
  // the step gone on, or the walk lasted through the further second, the eye would have moved
  // north and more heights would have been asked for.
  EXPECT_EQ(camera().State().EyeY, host.eyeYAtReset);
  EXPECT_EQ(host.heightsAsked, host.heightsAtReset);
  gResettingHost = nullptr;
}

TEST_F(WalkThroughControl, SetPathToWalkCopiesALiveHandleAndKeepsItsCopy) {
  const std::int32_t handle = Path({5, 6, 7, 8});
  // A length of 50 and a started walk give SetPathToWalk something to undo: it must stop the walk
  // and put the length back to 0.
  f.control->SetWalkLengthDone(50);
  f.control->StartWalk();
  f.control->SetPathToWalk(handle);
  EXPECT_FALSE(f.control->Walk().Walking);
  EXPECT_EQ(LengthDone(), 0);
  // Destroying the handle before the comparison shows that the control holds its own copy of the
  // points.
  TolvexDestroyPath(handle);
  const std::vector<navigation::PathPoint> copied = {{5, 6}, {7, 8}};
  EXPECT_EQ(f.control->Walk().WalkPath(), copied);
  // Unknown handles and 0 leave the path empty.
  for (std::int32_t h : {handle, 0, 987654}) {
    f.control->SetPathToWalk(h);
    EXPECT_TRUE(f.control->Walk().WalkPath().empty());
  }
}

TEST(WalkBeforeInit, SetWalkLengthDoneOnlyRecordsTheLength) {
  ScopedHostGround ground{[](double, double) { return 0.0; }};
  ControlFixture f;
  const double xy[] = {0, 0, 0, 1000};
  const std::int32_t handle = TolvexCreatePath(xy, 2);
  f.control->SetPathToWalk(handle);
  TolvexDestroyPath(handle);
  f.control->SetWalkLengthDone(500);
  // 500 m along this path would be y = 500, so an eye still at 0 shows that the camera is not
  // moved before Init.
  EXPECT_EQ(f.control->Camera().State().EyeY, 0);
  double length = 0;
  f.control->GetWalkLengthDone(&length);
  EXPECT_EQ(length, 500);
}

}  // namespace
