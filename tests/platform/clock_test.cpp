/*
 * Checks that clocks give a time of day that stays within one day. The manual clock is moved or
 * set to values beyond either end of the day and must wrap round midnight. The real clock is read
 * between two readings of the standard library's clock, reduced to milliseconds of the day, and
 * must lie between them.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>

namespace platform {
namespace {

constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;

// 01:02:03.004 gives 3,723,004.
std::int64_t MsOfDay(const SystemTime& t) {
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

struct ClockCase {
  const char* name;
  SystemTime start;
  std::int64_t advance;
  SystemTime expected;
};

// Compares field by field, so a failure shows which one is wrong.
void ExpectTime(const SystemTime& got, const SystemTime& expected) {
  EXPECT_EQ(got.hour, expected.hour);
  EXPECT_EQ(got.minute, expected.minute);
  EXPECT_EQ(got.second, expected.second);
  EXPECT_EQ(got.millisecond, expected.millisecond);
}

TEST(ManualClock, AdvancesAndWrapsAtMidnight) {
  // Steps back need a remainder that is not negative, while C++ gives -1 % n as -1: one
  // millisecond before midnight must read 23:59:59.999.
  const ClockCase cases[] = {
      {"no time passes", {12, 34, 56, 789}, 0, {12, 34, 56, 789}},
      {"carries into every field", {12, 59, 59, 999}, 1, {13, 0, 0, 0}},
      {"last millisecond of the day to midnight", {23, 59, 59, 999}, 1, {0, 0, 0, 0}},
      {"past midnight", {23, 59, 59, 500}, 1500, {0, 0, 1, 0}},
      {"a whole day comes back to the same time", {8, 15, 0, 0}, kMsPerDay, {8, 15, 0, 0}},
      {"several days and an hour", {8, 15, 0, 0}, 3 * kMsPerDay + 3600000, {9, 15, 0, 0}},
      {"backwards across midnight", {0, 0, 0, 0}, -1, {23, 59, 59, 999}},
      {"backwards by more than a day", {1, 0, 0, 0}, -(kMsPerDay + 7200000), {23, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock(c.start);
    clock.Advance(c.advance);
    ExpectTime(clock.Now(), c.expected);
  }
}

TEST(ManualClock, StartsAtMidnightAndSetsTimesOutOfRangeModuloADay) {
  ManualClock clock;
  ExpectTime(clock.Now(), {0, 0, 0, 0});
  clock.Set({24, 0, 0, 0});
  ExpectTime(clock.Now(), {0, 0, 0, 0});
  // Each excess carries upward: 1000 ms make a second, 61 minutes an hour and a minute, and 26
  // hours leave 2.
  clock.Set({25, 61, 0, 1000});
  ExpectTime(clock.Now(), {2, 1, 1, 0});
  clock.Set({0, 0, 0, -1});
  ExpectTime(clock.Now(), {23, 59, 59, 999});
}

TEST(SystemClock, GivesTheUtcTimeOfDay) {
  using namespace std::chrono;
  const auto msOfDayNow = [] {
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % kMsPerDay;
  };
  const std::int64_t before = msOfDayNow();
  const SystemTime t = SystemClock().Now();
  const std::int64_t after = msOfDayNow();
  EXPECT_GE(t.hour, 0);
  EXPECT_LT(t.hour, 24);
  EXPECT_LT(t.minute, 60);
  EXPECT_LT(t.second, 60);
  EXPECT_LT(t.millisecond, 1000);
  // A smaller second reading means the day turned over, so the bounds below would not hold.
  if (after < before) GTEST_SKIP() << "midnight passed during the test";
  // UTC, not local time: it lies between the two readings of the epoch.
  EXPECT_GE(MsOfDay(t), before);
  EXPECT_LE(MsOfDay(t), after);
}

}  // namespace
}  // namespace platform
