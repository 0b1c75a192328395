// The recorded pace: where along a timed path the walk is at each moment.
#include "host/view/walk_pace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

// 100 m north in 10 s, a stop of 20 s, 300 m east in 10 s.
const std::vector<PathPoint> kPath = {{0, 0}, {0, 100}, {0, 100}, {300, 100}};
const std::vector<std::optional<double>> kTimes = {1000, 1010, 1030, 1040};

TEST(WalkPaceTest, TheWalkIsWhereTheRecordingWasAtThatTime) {
  std::string why;
  const std::optional<WalkPace> pace = WalkPace::FromTimes(kPath, kTimes, 1, &why);
  ASSERT_TRUE(pace) << why;
  EXPECT_DOUBLE_EQ(pace->seconds(), 40);
  const double at[][2] = {{-1, 0}, {0, 0}, {5, 50}, {10, 100}, {25, 100}, {35, 250}, {40, 400}, {99, 400}};
  for (const auto& a : at) EXPECT_DOUBLE_EQ(pace->MetresAt(a[0]), a[1]) << a[0] << " s";

  // Four times as fast; and stretched onto a path half as long.
  std::optional<WalkPace> fast = WalkPace::FromTimes(kPath, kTimes, 4, &why);
  ASSERT_TRUE(fast) << why;
  EXPECT_DOUBLE_EQ(fast->seconds(), 10);
  EXPECT_DOUBLE_EQ(fast->MetresAt(1.25), 50);
  fast->ScaleTo(200);
  EXPECT_DOUBLE_EQ(fast->MetresAt(1.25), 25);
  EXPECT_DOUBLE_EQ(fast->MetresAt(10), 200);
}

TEST(WalkPaceTest, TimesThatGiveNoPaceSayWhy) {
  struct Case {
    std::vector<std::optional<double>> times;
    const char* why;
  };
  const Case cases[] = {
      {{1000, std::nullopt, 1030, std::nullopt}, "2 of its 4 points have no time"},
      {{1000, 1010}, "2 of its 4 points have no time"},
      {{1000, 1010, 1005, 1040}, "the time goes back at point 3"},
      {{1000, 1000, 1000, 1000}, "no time passes from its first point to its last"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(WalkPace::FromTimes(kPath, c.times, 1, &why));
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
}  // namespace host
