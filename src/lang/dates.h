// Dates of the expression language.
//
// Date number: year * 10000 + month * 100 + day (the constants datey and
// datem of expressions).  Stored date: a text of 8 digits YYYYMMDD with
// leading zeros, for example «20241231».  A date is valid when its year is
// 0 to 9999, its month 1 to 12 and its day 1 to the length of the month.
// February has 29 days in every year divisible by 4 (there is no century
// exception), so 29 February 1900 and 2100 are valid; every run of four
// consecutive years therefore has 1461 days.
//
// As with numbers there are two layers: the functions taking DateSettings
// do the work and read nothing else; the overloads taking only a Runtime
// fill the settings from the state words (_BYEAR, _BKYEAR, _AUXSTAT), the
// language code (environment element 4), the locale texts (environment
// element 0) and the platform clock.  Nothing is cached, so a change of any
// of them takes effect at the next call.
//
// Texts returned are temporaries on the result stack (return convention of
// core/result_stack.h); a full stack gives a missing text carrying 145.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "lang/numbers.h"

namespace vendalo {

class Runtime;

inline constexpr std::int32_t kDateYear = 10000;  // datey
inline constexpr std::int32_t kDateMonth = 100;   // datem

// The "which" of DatePart and the unit of ShiftDate / DateDifference.
namespace date_unit {
inline constexpr int kDays = 1;
inline constexpr int kMonths = 2;
inline constexpr int kYears = 4;
inline constexpr int kAll = 15;  // DatePart: the whole date number
}  // namespace date_unit

// What the date operations read besides their arguments.
struct DateSettings {
  bool day_first = false;        // language ES, FR or IT: day before month
  std::int32_t base_year = 2000;   // _BYEAR
  std::int32_t break_year = 80;    // _BKYEAR
  bool blank_empty = false;      // bit 64 of _AUXSTAT (auxstat::kBlankDate)
  std::int32_t today = 0;        // today's date number
  TextValue month_names;         // comma list of twelve names
  TextValue long_date;           // long date pattern, "[M] [D],[Y]"
};

// Days of month m of year y: 30 for 4, 6, 9 and 11; 29 or 28 for 2; 31 for
// every other month number (also those outside 1..12).
int MonthLength(std::int32_t year, std::int32_t month);
bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day);
bool IsValidDate(std::int32_t date);

// The 8 digits of a valid date into out[0..7]; false (out untouched) when
// the date is not valid.
bool WriteStoredDate(std::int32_t date, char out[8]);
// The stored date of `date`, or the empty text when it is not valid.
TextValue DateToText(Runtime& rt, std::int32_t date);

// Parts of a stored date: which 1 the day (last 2 characters), 2 the month
// (the 2 before), 4 the year (first 4 characters), each read as a leading
// integer; 15 the date number made of the three.  0 for any other which.
std::int32_t DatePart(TextValue stored, int which);

// y written with two digits, by the century rule: base + y when y < break,
// else base + y - 100 (with 2000 and 80: 00-79 are 2000-2079, 80-99 are
// 1980-1999).
std::int32_t ExpandTwoDigitYear(std::int32_t y, std::int32_t base_year,
                                std::int32_t break_year);

// A typed date to a stored date.
// - With a "-", "." or "/" (the first of them found is the separator): three
//   fields read as integers; the third is the year, the first two day and
//   month in the order of the language; a year written with exactly two
//   digits goes through the century rule.
// - Without, 6 characters: DDMMYY in every language.
// - Without, empty: today (8 blanks when blank_empty).
// - Without, anything else: returned unchanged (a stored date passes).
// Day, month and year must all be non-zero and make a valid date, else the
// result is the empty text.  A missing text passes through.
TextValue ReadDate(Runtime& rt, TextValue typed, const DateSettings& s);

// A stored date for display.  An empty text means today unless
// blank_empty.  Forms: 0 the stored text itself; 1 DD-MM-YY or MM-DD-YY by
// the language order; 2 the same with four-digit year; 3 "Mmm YYYY" (first
// three letters of the month name); 4 the long date pattern with [D] the
// two-digit day, [M] the month name and [Y] the four-digit year.  A date
// that is not valid shows as 8 blanks in form 1, 10 blanks in form 2, and
// the empty text in the others; unknown forms give the empty text.  A
// missing text passes through; 146 when form 4 would pass 65535 characters.
TextValue ShowDate(Runtime& rt, TextValue stored, int form, const DateSettings& s);

// The date number of a stored date moved by `amount` days (unit 1), months
// (2) or years (4); any other unit only normalises.  A month shift keeps
// the day, cut to the length of the month it lands in (31 January + 1 month
// is 29 February 2024; + 13 months is 28 February 2025).  Out-of-range days
// and months of the stored date carry over into the next month or year.
// 155 (value 0) when the year leaves 0..9999.
NumberResult ShiftDate(TextValue stored, std::int32_t amount, int unit);

// The stored date a less the date number b: in whole years (unit 4), in
// months counted by month numbers (unit 2: (ma - mb) + 12 * (ya - yb)), or
// in days (unit 1, exact: 20240301 less 20230301 is 366).  0 for any other
// unit.
std::int32_t DateDifference(TextValue a, std::int32_t b, int unit);

// ---- With the settings of the runtime ------------------------------------

// Today's date number from the platform clock.
std::int32_t Today(Runtime& rt);
// True when the language code (environment element 4) is ES, FR or IT.
bool LanguageDayFirst(Runtime& rt);
DateSettings CurrentDateSettings(Runtime& rt);
TextValue ReadDate(Runtime& rt, TextValue typed);
TextValue ShowDate(Runtime& rt, TextValue stored, int form);

}  // namespace vendalo
