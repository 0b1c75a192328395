/*
 * Keeps a time of day as milliseconds since midnight and splits it into hours, minutes, seconds
 * and milliseconds on reading.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

namespace {
constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;

// Expects ms within one day, since the hour is not reduced: 3723004 gives 1:02:03.004.
SystemTime FromMsOfDay(std::int64_t ms) {
  SystemTime t;
  t.hour = static_cast<int>(ms / 3600000);
  t.minute = static_cast<int>(ms / 60000 % 60);
  t.second = static_cast<int>(ms / 1000 % 60);
  t.millisecond = static_cast<int>(ms % 1000);
  return t;
}

std::int64_t ToMsOfDay(const SystemTime& t) {
  return ((t.hour * 60LL + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}
}  // namespace

SystemTime SystemClock::Now() const {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  return FromMsOfDay(((ms % kMsPerDay) + kMsPerDay) % kMsPerDay);
}

ManualClock::ManualClock(SystemTime start) { Set(start); }

SystemTime ManualClock::Now() const { return FromMsOfDay(msOfDay_); }

void ManualClock::Set(SystemTime t) { msOfDay_ = ((ToMsOfDay(t) % kMsPerDay) + kMsPerDay) % kMsPerDay; }

void ManualClock::Advance(std::int64_t milliseconds) {
  // A C++ remainder keeps the sign of its dividend, hence the added day and second remainder: -1
  // from midnight gives 86399999, or 23:59:59.999.
  msOfDay_ = (((msOfDay_ + milliseconds) % kMsPerDay) + kMsPerDay) % kMsPerDay;
}

}  // namespace platform
