// The clock: local date and time of day, and a monotonic tick count for
// measuring how long something took.
//
// "Now" can be fixed, so that date defaults can be tested: through a
// FixedClock put into Platform::clock, through HostClock::SetOverride, or
// with the environment variable VENDALO_NOW ("YYYYMMDD" or
// "YYYYMMDDhhmmss"), which the host clock reads when it is made.  A fixed
// "now" does not move; Ticks() keeps running regardless.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/date_time.h"

namespace vendalo {

class Clock {
 public:
  virtual ~Clock() = default;
  // Local date and time.
  virtual DateTime Now() = 0;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::uint64_t Ticks() = 0;
};

// A clock that says what it is told (tests).
class FixedClock final : public Clock {
 public:
  explicit FixedClock(const DateTime& now) : now_(now) {}
  void Set(const DateTime& now) { now_ = now; }
  // Moves the tick count (not the date) forward.
  void AdvanceTicks(std::uint64_t ms) { ticks_ += ms; }
  DateTime Now() override { return now_; }
  std::uint64_t Ticks() override { return ticks_; }

 private:
  DateTime now_;
  std::uint64_t ticks_ = 0;
};

// The host's local time (C++ library), unless fixed.
class HostClock final : public Clock {
 public:
  // Reads VENDALO_NOW; a value that is not a valid date is ignored.
  HostClock();
  void SetOverride(const DateTime& now) { override_ = now; }
  void ClearOverride() { override_.reset(); }
  bool fixed() const { return override_.has_value(); }
  DateTime Now() override;
  std::uint64_t Ticks() override;

 private:
  std::optional<DateTime> override_;
};

// Parses "YYYYMMDD" (midnight) or "YYYYMMDDhhmmss".  False, leaving *out
// alone, for any other text or a date or time out of range.
bool ParseFixedNow(std::string_view text, DateTime* out);

}  // namespace vendalo
