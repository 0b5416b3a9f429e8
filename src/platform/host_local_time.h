// The host's local time of a moment, as the device's DateTime (used by the
// host clock and for the times of host files).
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/date_time.h"

namespace vendalo {

// Seconds since the epoch in the host's time zone, with the millisecond
// given; a moment the host cannot convert gives an all-zero DateTime.
inline DateTime HostLocalTime(std::time_t seconds, std::int32_t millisecond) {
  DateTime t;
  std::tm tm{};
  if (!localtime_r(&seconds, &tm)) return t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.millisecond = millisecond;
  return t;
}

}  // namespace vendalo
