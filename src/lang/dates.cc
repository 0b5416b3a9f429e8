#include "lang/dates.h"

#include <cstdint>
#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

// Date parts wide enough that no arithmetic on them can overflow: they come
// from at most 4 digits or from a 32-bit date number, and amounts are
// 32-bit.
struct Ymd {
  std::int64_t y = 0;
  std::int64_t m = 0;
  std::int64_t d = 0;
};

constexpr std::int64_t kDaysIn4Years = 1461;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

bool Leap(std::int64_t y) { return y - FloorDiv(y, 4) * 4 == 0; }

int Length(std::int64_t y, std::int64_t m) {
  switch (m) {
    case 2:
      return Leap(y) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

bool Valid(const Ymd& v) {
  return v.y >= 0 && v.y <= 9999 && v.m >= 1 && v.m <= 12 && v.d >= 1 && v.d <= Length(v.y, v.m);
}

// Brings the month into 1..12, carrying whole years.
void NormaliseMonth(Ymd* v) {
  const std::int64_t carry = FloorDiv(v->m - 1, 12);
  v->y += carry;
  v->m -= carry * 12;
}

// Brings the month and then the day into range.  Whole runs of four years
// are taken first (each has 1461 days wherever it starts), so that the
// month-by-month walk afterwards is short whatever the day was.
void Normalise(Ymd* v) {
  NormaliseMonth(v);
  if (v->d > kDaysIn4Years) {
    const std::int64_t k = (v->d - 1) / kDaysIn4Years;
    v->d -= k * kDaysIn4Years;
    v->y += 4 * k;
  } else if (v->d < 1) {
    const std::int64_t k = -v->d / kDaysIn4Years + 1;
    v->d += k * kDaysIn4Years;
    v->y -= 4 * k;
  }
  while (v->d > Length(v->y, v->m)) {
    v->d -= Length(v->y, v->m);
    if (++v->m > 12) {
      v->m = 1;
      ++v->y;
    }
  }
}

// Days from an arbitrary origin: consecutive dates give consecutive
// numbers, and out-of-range months and days extend the count linearly.
std::int64_t DayNumber(Ymd v) {
  NormaliseMonth(&v);
  std::int64_t days = 365 * v.y + FloorDiv(v.y + 3, 4);  // leap days of years before y
  for (std::int64_t m = 1; m < v.m; ++m) days += Length(v.y, m);
  return days + v.d;
}

Ymd PartsOf(TextValue stored) {
  Ymd v;
  v.y = DatePart(stored, date_unit::kYears);
  v.m = DatePart(stored, date_unit::kMonths);
  v.d = DatePart(stored, date_unit::kDays);
  return v;
}

Ymd PartsOf(std::int32_t date) {
  Ymd v;
  v.y = date / kDateYear;
  v.m = date / kDateMonth % 100;
  v.d = date % 100;
  return v;
}

std::int32_t Compose(const Ymd& v) {
  return static_cast<std::int32_t>(v.y * kDateYear + v.m * kDateMonth + v.d);
}

void Put2(char* out, std::int64_t v) {
  out[0] = static_cast<char>('0' + v / 10 % 10);
  out[1] = static_cast<char>('0' + v % 10);
}

void Put4(char* out, std::int64_t v) {
  Put2(out, v / 100);
  Put2(out + 2, v % 100);
}

// True when the text, trimmed, is exactly two digits.
bool TwoDigits(TextValue t) {
  t = TextTrim(t, 3);
  return t.size() == 2 && t[0] >= '0' && t[0] <= '9' && t[1] >= '0' && t[1] <= '9';
}

std::int32_t ReadYear(TextValue field, const DateSettings& s) {
  const std::int32_t y = LeadingInteger(field);
  return TwoDigits(field) ? ExpandTwoDigitYear(y, s.base_year, s.break_year) : y;
}

TextValue PushStored(Runtime& rt, const Ymd& v) {
  if (!Valid(v)) return rt.results().PushCopy(TextValue());
  char out[8];
  Put4(out, v.y);
  Put2(out + 4, v.m);
  Put2(out + 6, v.d);
  return rt.results().PushCopy(TextValue(out, 8));
}

TextValue PushBlanks(Runtime& rt, std::uint16_t n) { return rt.results().PushBytes(n, ' '); }

// Calls sink(piece) for each piece of the long date pattern with [D], [M]
// and [Y] replaced, in one pass, so that a month name is never itself
// searched for markers.
template <class Sink>
void ExpandLongDate(TextValue pattern, TextValue day, TextValue name, TextValue year, Sink sink) {
  const std::uint16_t n = pattern.size();
  std::uint16_t run = 0;  // start of the literal run not yet given out
  for (std::uint16_t i = 0; i < n;) {
    TextValue marker = TextValue::Missing(0);
    if (n - i >= 3 && pattern[i] == '[' && pattern[i + 2] == ']') {
      const char c = pattern[i + 1];
      if (c == 'D') marker = day;
      if (c == 'M') marker = name;
      if (c == 'Y') marker = year;
    }
    if (marker.missing()) {
      ++i;
      continue;
    }
    sink(TextValue(pattern.data() + run, static_cast<std::uint16_t>(i - run)));
    sink(marker);
    i = static_cast<std::uint16_t>(i + 3);
    run = i;
  }
  sink(TextValue(pattern.data() + run, static_cast<std::uint16_t>(n - run)));
}

// Form 4, measured first and then written into one temporary.
TextValue PushLongDate(Runtime& rt, const Ymd& v, TextValue pattern, TextValue name) {
  char day[2];
  char year[4];
  Put2(day, v.d);
  Put4(year, v.y);
  const TextValue d(day, 2);
  const TextValue y(year, 4);
  std::uint32_t total = 0;
  ExpandLongDate(pattern, d, name, y, [&total](TextValue t) { total += t.size(); });
  if (total > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  const TextValue slot = rt.results().PushBytes(static_cast<std::uint16_t>(total), 255);
  if (slot.missing()) return slot;
  char* p = rt.results().TopData();
  ExpandLongDate(pattern, d, name, y, [&p](TextValue t) {
    if (t.size()) std::memcpy(p, t.data(), t.size());
    p += t.size();
  });
  return rt.results().TopText();
}

TextValue MonthNameOf(const DateSettings& s, std::int64_t m) {
  return ListField(s.month_names, ',', static_cast<std::uint16_t>(m));
}

}  // namespace

int MonthLength(std::int32_t year, std::int32_t month) { return Length(year, month); }

bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day) {
  return Valid(Ymd{year, month, day});
}

bool IsValidDate(std::int32_t date) { return Valid(PartsOf(date)); }

bool WriteStoredDate(std::int32_t date, char out[8]) {
  const Ymd v = PartsOf(date);
  if (!Valid(v)) return false;
  Put4(out, v.y);
  Put2(out + 4, v.m);
  Put2(out + 6, v.d);
  return true;
}

TextValue DateToText(Runtime& rt, std::int32_t date) { return PushStored(rt, PartsOf(date)); }

std::int32_t DatePart(TextValue stored, int which) {
  const std::uint16_t n = stored.size();
  const std::uint16_t day_at = n >= 2 ? n - 2 : 0;
  const std::uint16_t month_at = day_at >= 2 ? day_at - 2 : 0;
  switch (which) {
    case date_unit::kDays:
      return LeadingInteger(TextSub(stored, day_at, static_cast<std::uint16_t>(n - day_at)));
    case date_unit::kMonths:
      return LeadingInteger(
          TextSub(stored, month_at, static_cast<std::uint16_t>(day_at - month_at)));
    case date_unit::kYears:
      return LeadingInteger(TextSub(stored, 0, 4));
    case date_unit::kAll:
      return Compose(PartsOf(stored));
    default:
      return 0;
  }
}

std::int32_t ExpandTwoDigitYear(std::int32_t y, std::int32_t base_year, std::int32_t break_year) {
  const std::int64_t v = static_cast<std::int64_t>(base_year) + y - (y < break_year ? 0 : 100);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

TextValue ReadDate(Runtime& rt, TextValue typed, const DateSettings& s) {
  if (typed.missing()) return typed;
  const std::uint16_t sep_at = TextFindAny(typed, 0, "-./"_tv, Scan::kPlain);
  std::int32_t first = 0;
  std::int32_t second = 0;
  std::int32_t year = 0;
  if (sep_at == kNone) {
    if (typed.size() == 6) {
      // DDMMYY, whatever the language.
      first = LeadingInteger(TextSub(typed, 0, 2));
      second = LeadingInteger(TextSub(typed, 2, 2));
      year = ReadYear(TextSub(typed, 4, 2), s);
      if (first == 0 || second == 0 || year == 0) return rt.results().PushCopy(TextValue());
      return PushStored(rt, Ymd{year, second, first});
    }
    if (typed.empty()) {
      if (s.blank_empty) return PushBlanks(rt, 8);
      return DateToText(rt, s.today);
    }
    return rt.results().PushCopy(typed);
  }
  const char sep = typed[sep_at];
  first = LeadingInteger(ListField(typed, sep, 1));
  second = LeadingInteger(ListField(typed, sep, 2));
  year = ReadYear(ListField(typed, sep, 3), s);
  const std::int32_t day = s.day_first ? first : second;
  const std::int32_t month = s.day_first ? second : first;
  if (day == 0 || month == 0 || year == 0) return rt.results().PushCopy(TextValue());
  return PushStored(rt, Ymd{year, month, day});
}

TextValue ShowDate(Runtime& rt, TextValue stored, int form, const DateSettings& s) {
  if (stored.missing()) return stored;
  char today[8];
  if (stored.empty() && !s.blank_empty && WriteStoredDate(s.today, today)) {
    stored = TextValue(today, 8);
  }
  const Ymd v = PartsOf(stored);
  if (!Valid(v)) {
    if (form == 1) return PushBlanks(rt, 8);
    if (form == 2) return PushBlanks(rt, 10);
    return rt.results().PushCopy(TextValue());
  }
  switch (form) {
    case 0:
      return rt.results().PushCopy(stored);
    case 1:
    case 2: {
      char out[10];
      Put2(out, s.day_first ? v.d : v.m);
      out[2] = '-';
      Put2(out + 3, s.day_first ? v.m : v.d);
      out[5] = '-';
      if (form == 1) {
        Put2(out + 6, v.y % 100);
        return rt.results().PushCopy(TextValue(out, 8));
      }
      Put4(out + 6, v.y);
      return rt.results().PushCopy(TextValue(out, 10));
    }
    case 3: {
      char year[5] = {' '};
      Put4(year + 1, v.y);
      return rt.results().PushConcat(TextSub(MonthNameOf(s, v.m), 0, 3), TextValue(year, 5));
    }
    case 4:
      return PushLongDate(rt, v, s.long_date, MonthNameOf(s, v.m));
    default:
      return rt.results().PushCopy(TextValue());
  }
}

NumberResult ShiftDate(TextValue stored, std::int32_t amount, int unit) {
  Ymd v = PartsOf(stored);
  switch (unit) {
    case date_unit::kDays:
      v.d += amount;
      break;
    case date_unit::kMonths:
      // The day is cut to the length of the month the shift lands in, so
      // that a shift by months never spills into the month after.
      v.m += amount;
      NormaliseMonth(&v);
      if (v.d > Length(v.y, v.m)) v.d = Length(v.y, v.m);
      break;
    case date_unit::kYears:
      v.y += amount;
      break;
    default:
      break;
  }
  Normalise(&v);
  if (v.y < 0 || v.y > 9999) return {0, rc::kExpCalcError};
  return {Compose(v), 0};
}

std::int32_t DateDifference(TextValue a, std::int32_t b, int unit) {
  const Ymd va = PartsOf(a);
  const Ymd vb = PartsOf(b);
  std::int64_t diff = 0;
  switch (unit) {
    case date_unit::kYears:
      diff = va.y - vb.y;
      break;
    case date_unit::kMonths:
      diff = (va.m - vb.m) + 12 * (va.y - vb.y);
      break;
    case date_unit::kDays:
      diff = DayNumber(va) - DayNumber(vb);
      break;
    default:
      return 0;
  }
  // The parts are bounded (years within 32-bit date numbers), so the
  // difference always fits; the clamp only documents that.
  if (diff > INT32_MAX) return INT32_MAX;
  if (diff < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(diff);
}

}  // namespace vendalo
