// Time of day in UTC, to the millisecond: the one source of wall-clock time
// for the whole control, so tests can set and advance it.
#pragma once

#include <cstdint>

#include "platform/platform_api.h"

namespace platform {

struct SystemTime {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class TOLVEX_PLATFORM_API Clock {
 public:
  virtual ~Clock() = default;
  // Current UTC time of day.
  virtual SystemTime Now() const = 0;
};

// Reads the system's clock.
class TOLVEX_PLATFORM_API SystemClock final : public Clock {
 public:
  SystemTime Now() const override;
};

// A clock that moves only when told; wraps at midnight like the real one.
class TOLVEX_PLATFORM_API ManualClock final : public Clock {
 public:
  explicit ManualClock(SystemTime start = {});
  SystemTime Now() const override;
  void Set(SystemTime t);
  void Advance(std::int64_t milliseconds);

 private:
  std::int64_t msOfDay_ = 0;
};

}  // namespace platform
