// Built-ins over dates and times: FN#VALN (typed numbers and date
// arithmetic), FN$DATE and TIME$.
#include <cstdint>

#include "core/list_ops.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/file_queries.h"
#include "lang/builtin_handlers.h"
#include "lang/dates.h"
#include "lang/numbers.h"
#include "platform/clock.h"
#include "platform/platform_defaults.h"

namespace vendalo::builtins {

namespace {

// A stored date that is not valid, for dates that could not be read: it
// shows as blanks, where an empty text would show today.
constexpr TextValue kNoDate = "00000000"_tv;
// FN$DATE compares its form with this value and subtracts it, so form 130 shows a file's date in
// form 2; TIME$ tests it as a bit.
constexpr std::int32_t kFileFlag = 128;

}  // namespace

// FN#VALN(text [; unit ["N"]] [; amount]).
Code ValueOf(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  Runtime& rt = call.rt();
  TextValue text, unit;
  if (Code r = call.Text(1, TextValue(), &text)) return r;
  if (Code r = call.Text(2, "N"_tv, &unit)) return r;
  // Without a unit the text is read as a typed number, and a third argument is not looked at.
  if (!call.Given(2) || unit.Is("N")) {
    NumberResult n = TextToNumber(rt, CleanTypedNumber(rt, text));
    if (n.code >= 128) return n.code;
    return call.ReturnNumber(n.value);
  }
  static constexpr int kUnits[] = {0, date_unit::kDays, date_unit::kMonths, date_unit::kYears,
                                   date_unit::kAll};
  // Only a single letter is accepted: "DM" is refused although both letters are in the list.
  std::uint16_t letter = unit.len == 1 ? TextFindChar("DMYV"_tv, 0, unit[0], Scan::kPlain) : kNone;
  if (letter == kNone) return rc::kSyntaxError;
  // The found position counts from 0 while slot 0 of the table is a filler, so "M" at position 1
  // takes slot 2, months.
  int which = kUnits[letter + 1];
  std::int32_t result = 0;
  // The type of the third argument picks the operation: a text is a second date to measure
  // against, a number is an amount or a date number.
  if (call.IsText(3)) {
    TextValue other;
    if (Code r = call.Text(3, TextValue(), &other)) return r;
    result = DateDifference(text, DatePart(other, date_unit::kAll), which);
  } else {
    std::int32_t n = 0;
    if (Code r = call.Number(3, 0, &n)) return r;
    std::int32_t amount = NumberToInteger(rt, n).value;  // a 16-bit amount
    // Numbers above 10000 are taken as dates and give a difference. 10000 and below, negative ones
    // included, shift the date: 30 with "D" moves it by 30 days.
    if (amount > 10000) {
      result = DateDifference(text, amount, which);
    } else {
      NumberResult shifted = ShiftDate(text, amount, which);
      if (shifted.code >= 128) return shifted.code;
      result = shifted.value;
    }
  }
  return call.ReturnInteger(result);
}

// FN$DATE([date [today]] [; form [0]]).
Code Date(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 2)) return r;
  Runtime& rt = call.rt();
  std::int32_t form = 0;
  if (Code r = call.Integer(2, 0, &form)) return r;
  TextValue stored;
  if (form >= kFileFlag) {
    form -= kFileFlag;
    TextValue name;
    if (Code r = call.Text(1, TextValue(), &name)) return r;
    std::int32_t written = FileTime(rt, name, file_time::kWritten, file_time::kDate);
    // A file time of 0 means there is no date to show, so the blank date stands in for it.
    stored = written ? DateToText(rt, written) : kNoDate;
  } else {
    TextValue date;
    if (Code r = call.TextOrNumber(1, TextValue(), &date)) return r;
    stored = date;
    // A separator marks a typed date that must be read first; "20241231" has none and is used as a
    // stored date.
    if (TextFindAny(date, 0, "-./"_tv, Scan::kPlain) != kNone) {
      stored = ReadDate(rt, date);
      // Only a present but empty result is replaced; a missing one keeps its code for the check
      // below.
      if (stored.present() && stored.empty()) stored = kNoDate;
    }
  }
  if (stored.missing()) return stored.code();
  return call.ReturnText(ShowDate(rt, stored, form));
}

namespace {

constexpr std::int32_t kDayMs = 24 * 3600 * 1000;

// An empty text passes too, so the caller must also test the length.
bool AllDigits(TextValue t) {
  for (std::uint16_t i = 0; i < t.len; ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

// The caller must make sure that from + n lies within the text; ParseTime does so by its length
// test.
std::int32_t Digits(TextValue t, std::uint16_t from, std::uint16_t n) {
  return LeadingInteger(TextValue(t.ptr + from, n));
}

// «[[hh:]mm:]ss[.fff]», «hhmm» or «hhmmss» as milliseconds since midnight.
std::int64_t ParseTime(TextValue t) {
  // Four or six bare digits are clock positions: "0930" is half past nine. Any other length
  // without colons is a count of seconds, so "90" means one and a half minutes. Fields are taken
  // from the right: "1:02:03.5" gives s 3, m 2, h 1 and ms 500, in all 3723500.
  t = TextTrim(t, 3);
  std::int64_t h = 0, m = 0, s = 0, ms = 0;
  if (AllDigits(t) && (t.len == 4 || t.len == 6)) {
    h = Digits(t, 0, 2);
    m = Digits(t, 2, 2);
    if (t.len == 6) s = Digits(t, 4, 2);
  } else {
    std::uint16_t fields = ListCount(t, ':');
    TextValue last = ListField(t, ':', fields);
    std::uint16_t dot = TextFindChar(last, 0, '.', Scan::kPlain);
    if (dot != kNone) {
      // Up to three digits of thousandths: «.5» is 500.
      std::int64_t scale = 100;
      // The scale runs 100, 10, 1 and then 0, so a fourth digit is ignored: ".1239" is 123.
      for (std::uint16_t i = dot + 1; i < last.len && scale > 0; ++i, scale /= 10) {
        if (last[i] < '0' || last[i] > '9') break;
        ms += (last[i] - '0') * scale;
      }
      last = TextValue(last.ptr, dot);
    }
    s = LeadingInteger(last);
    if (fields >= 2) m = LeadingInteger(ListField(t, ':', fields - 1));
    if (fields >= 3) h = LeadingInteger(ListField(t, ':', fields - 2));
  }
  // The sum needs 64 bits: 600 hours are 2160000000 ms, more than 32 bits hold.
  return ((h * 60 + m) * 60 + s) * 1000 + ms;
}

void TwoDigits(char* out, std::int32_t v) {
  out[0] = static_cast<char>('0' + v / 10 % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

}  // namespace

// TIME$([time text or file name [now]] [; flags [0]]).
Code Time(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 2)) return r;
  Runtime& rt = call.rt();
  std::int32_t flags = 0;
  if (Code r = call.Integer(2, 0, &flags)) return r;
  std::int64_t ms = 0;
  if (flags & kFileFlag) {
    TextValue name;
    if (Code r = call.Text(1, TextValue(), &name)) return r;
    ms = FileTime(rt, name, file_time::kWritten, file_time::kMilliseconds);
  } else {
    TextValue text;
    if (Code r = call.Text(1, TextValue(), &text)) return r;
    ms = text.empty() ? MillisecondsOfDay(ClockOf(rt.platform()).Now()) : ParseTime(text);
  }
  if (ms < 0) ms = 0;
  // Times past midnight wrap, so 25:00 shows as 01:00. After this step the value is below 86400000
  // and fits the 32-bit variable.
  ms %= kDayMs;
  std::int32_t v = static_cast<std::int32_t>(ms);
  const bool colons = flags & 1;
  const bool seconds = flags & 6;  // thousandths come after the seconds
  const bool thousandths = flags & 4;
  // Twelve characters are exactly the longest form, hh:mm:ss.fff, with no room for a terminator;
  // the length is passed along instead.
  char out[12];
  std::uint16_t len = 0;
  // With 45296789 the parts are 12, 34, 56 and 789: flags 0 give "1234", flags 3 "12:34:56" and
  // flags 5 "12:34:56.789".
  TwoDigits(out + len, v / 3600000);
  len += 2;
  if (colons) out[len++] = ':';
  TwoDigits(out + len, v / 60000 % 60);
  len += 2;
  if (seconds) {
    if (colons) out[len++] = ':';
    TwoDigits(out + len, v / 1000 % 60);
    len += 2;
  }
  if (thousandths) {
    out[len++] = '.';
    out[len++] = static_cast<char>('0' + v % 1000 / 100);
    TwoDigits(out + len, v % 100);
    len += 2;
  }
  return call.ReturnText(TextValue(out, len));
}

}  // namespace vendalo::builtins
