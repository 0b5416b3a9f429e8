/*
 * Checks a date and time field by field against the Gregorian calendar; the default value with
 * year 0 fails.
 */
#include "platform/date_time.h"

namespace vendalo {

bool IsValidDateTime(const DateTime& t) {
  // The month must be in range before it indexes kDays below.
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // So 2000 is a leap year and 1900 is not.
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  int days = kDays[t.month - 1] + (t.month == 2 && leap ? 1 : 0);
  if (t.day > days) return false;
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
         t.second < 60 && t.millisecond >= 0 && t.millisecond < 1000;
}

}  // namespace vendalo
