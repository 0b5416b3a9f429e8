// A local calendar date and time of day, as the clock and the file system
// report them.  A default-constructed value (year 0) means "unknown".
#pragma once

#include <cstdint>

namespace vendalo {

struct DateTime {
  std::int32_t year = 0;   // 4 digits
  std::int32_t month = 0;  // 1..12
  std::int32_t day = 0;    // 1..31
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;
  std::int32_t millisecond = 0;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// year * 10000 + month * 100 + day.
constexpr std::int32_t DateNumber(const DateTime& t) {
  return t.year * 10000 + t.month * 100 + t.day;
}

// Milliseconds since local midnight.
constexpr std::int32_t MillisecondsOfDay(const DateTime& t) {
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond;
}

// True for a real Gregorian date with a time of day in range.
bool IsValidDateTime(const DateTime& t);

}  // namespace vendalo
