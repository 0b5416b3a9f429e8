/*
 * Supplies the wall-clock time and a millisecond tick count, where a valid VENDALO_NOW, read once
 * at construction, freezes Now at that moment while Ticks keeps running on the steady clock.
 */
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/host_local_time.h"

namespace vendalo {

// Takes YYYYMMDD or YYYYMMDDhhmmss: 20240229 is midnight, 20240229133000 is 13:30:00. On failure
// *out is left untouched.
bool ParseFixedNow(std::string_view text, DateTime* out) {
  if (text.size() != 8 && text.size() != 14) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = 0; i < n; ++i) v = v * 10 + (text[at + i] - '0');
    return v;
  };
  DateTime t;
  t.year = num(0, 4);
  t.month = num(4, 2);
  t.day = num(6, 2);
  if (text.size() == 14) {
    t.hour = num(8, 2);
    t.minute = num(10, 2);
    t.second = num(12, 2);
  }
  if (!IsValidDateTime(t)) return false;
  *out = t;
  return true;
}

HostClock::HostClock() {
  const char* env = std::getenv("VENDALO_NOW");
  DateTime t;
  if (env && ParseFixedNow(env, &t)) override_ = t;
}

DateTime HostClock::Now() {
  if (override_) return *override_;
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  std::time_t secs = std::chrono::system_clock::to_time_t(now);
  // The remainder is negative before the epoch; adding 1000 and reducing again keeps it in 0 to
  // 999: -250 becomes 750.
  return HostLocalTime(secs, static_cast<std::int32_t>(((ms.count() % 1000) + 1000) % 1000));
}

std::uint64_t HostClock::Ticks() {
  auto d = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

}  // namespace vendalo
