/*
 * Checks the date functions from calendar rules through reading and showing to arithmetic. Dates
 * travel in two shapes: a stored text of eight digits, YYYYMMDD, and the same digits as a number,
 * with Stored and DatePart converting between them here. The calendar tests come first because the
 * later ones lean on MonthLength and Stored for their expected values. The tests of reading and
 * showing need a runtime, since those results occupy slots of its result stack, while the calendar
 * and the arithmetic run without one.
 */
#include "lang/dates.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_test_support.h"
#include "lang/locale_texts.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

// A fixed today keeps the cases with an empty date repeatable: they expect 20250615 whatever the
// clock says.
constexpr std::int32_t kToday = 20250615;

// The names and the long pattern come from parsing a default text value. Part order and century
// settings keep their defaults, which the cases below show to be month first, with 79 read as 2079
// and 80 as 1980.
DateSettings English() {
  const LocaleTexts lt = ParseLocaleTexts(TextValue());
  DateSettings s;
  s.today = kToday;
  s.month_names = lt.month_names;
  s.long_date = lt.long_date;
  return s;
}

// Starts from English so that today and the century rule stay equal; a differing result then comes
// from the part order, the month names or the long pattern.
DateSettings Spanish() {
  DateSettings s = English();
  s.day_first = true;
  s.month_names =
      "Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,Noviembre,"
      "Diciembre"_tv;
  s.long_date = "[D] de [M] de [Y]"_tv;
  return s;
}

// The buffer holds exactly eight characters and no terminator, so the length must be passed to the
// string. An empty string stands for a date that WriteStoredDate refused.
std::string Stored(std::int32_t date) {
  char out[8];
  return WriteStoredDate(date, out) ? std::string(out, 8) : std::string();
}

// ---- Calendar ----------------------------------------------------------------

TEST(DateCalendar, MonthLengths) {
  // Every fourth year is a leap year here, with no exception for centuries: 1900 and 2100 have 29
  // February like 2000. A month outside 1 to 12 answers 31 instead of failing.
  struct Case {
    std::int32_t year, month;
    int days;
  } cases[] = {
      {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 29}, {2100, 2, 29}, {2000, 2, 29}, {0, 2, 29},
      {2024, 1, 31}, {2024, 3, 31}, {2024, 4, 30}, {2024, 6, 30}, {2024, 9, 30},
      {2024, 11, 30}, {2024, 12, 31}, {2024, 0, 31}, {2024, 13, 31}, {2024, -3, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthLength(c.year, c.month), c.days) << c.year << "/" << c.month;
  }
}

TEST(DateCalendar, Validity) {
  // The year may be 0 to 9999, so 101 is valid as 1 January of year 0, while 100000101 would need
  // year 10000.
  struct Case {
    std::int32_t date;
    bool valid;
  } cases[] = {
      {20241231, true},  {20240229, true},  {20230229, false}, {19000229, true},
      {21000229, true},  {20241301, false}, {20240100, false}, {20240431, false},
      {99991231, true},  {100000101, false}, {101, true},      {0, false},
      {-20241231, false}, {INT32_MAX, false}, {INT32_MIN, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidDate(c.date), c.valid) << c.date;
    // Writing must accept exactly the dates that the validity check accepts, so both are held to
    // the same column.
    EXPECT_EQ(Stored(c.date).empty(), !c.valid) << c.date;
  }
  EXPECT_EQ(Stored(20241231), "20241231");
  EXPECT_EQ(Stored(50101), "00050101");
  EXPECT_EQ(Stored(101), "00000101");
}

TEST(DateCalendar, DateParts) {
  // Parts are cut out without any validity check, so 20241332 comes back whole. In short texts the
  // day and month count from the end but the year from the front: 1231 gives month 12 and also
  // year 1231.
  struct Case {
    const char* stored;
    int which;
    std::int32_t value;
  } cases[] = {
      {"20241231", date_unit::kDays, 31},   {"20241231", date_unit::kMonths, 12},
      {"20241231", date_unit::kYears, 2024}, {"20241231", date_unit::kAll, 20241231},
      {"20241231", 3, 0},                    {"20241231", 0, 0},
      {"", date_unit::kAll, 0},              {"        ", date_unit::kAll, 0},
      {"00050101", date_unit::kAll, 50101},  {"20241332", date_unit::kAll, 20241332},
      {"31", date_unit::kDays, 31},          {"31", date_unit::kMonths, 0},
      {"1231", date_unit::kMonths, 12},      {"1231", date_unit::kYears, 1231},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DatePart(Tv(c.stored), c.which), c.value) << c.stored << " " << c.which;
  }
}

TEST(DateCalendar, CenturyRule) {
  // A year below the break is added to the base; from the break on it falls a century earlier.
  // With base 2000 and break 80, 79 gives 2079 and 80 gives 2000 + 80 - 100 = 1980. Break 0
  // therefore sends all two-digit years back, break 100 none, and a sum past the integer range
  // stops at INT32_MAX.
  struct Case {
    std::int32_t y, base, brk, year;
  } cases[] = {
      {0, 2000, 80, 2000},  {79, 2000, 80, 2079}, {80, 2000, 80, 1980}, {99, 2000, 80, 1999},
      {29, 1900, 30, 1929}, {30, 1900, 30, 1830}, {5, 2000, 0, 1905},  {5, 2000, 100, 2005},
      {1, INT32_MAX, 80, INT32_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTwoDigitYear(c.y, c.base, c.brk), c.year)
        << c.y << " " << c.base << " " << c.brk;
  }
}

// ---- Reading and showing -------------------------------------------------------

class DateTextTest : public TextTest {
 protected:
  // Runs f and checks the return convention: exactly one new slot.
  template <class F>
  std::string One(F f) {
    const std::uint16_t mark = rt.results().TakeMark();
    TextValue t = f();
    EXPECT_EQ(rt.results().top(), mark + 1);
    // The text is turned into an owned string before the release, because t may refer to the slot
    // that is given back.
    std::string s = Show(t);
    rt.results().ReleaseTo(mark);
    return s;
  }
};

// An empty stored text means that the typed date was rejected.
struct ReadCase {
  const char* typed;
  const char* stored;
};

TEST_F(DateTextTest, ReadDateMonthFirst) {
  const DateSettings en = English();
  // Text with no separators that is not six digits passes unchanged, as abc does, but once
  // separators are present the parts must form a valid date. The century rule depends on two
  // digits being typed: 00 becomes 2000, while 5 stays year 5 and a single 0 is rejected. A fourth
  // part is ignored.
  const ReadCase cases[] = {
      {"12/31/24", "20241231"},   {"12-31-2024", "20241231"}, {"12.31.24", "20241231"},
      {"311224", "20241231"},     // six digits are always DDMMYY
      {"123124", ""},             // day 12, month 31
      {"", "20250615"},           {"20241231", "20241231"},   {"abc", "abc"},
      {"2/29/23", ""},            {"2/29/1900", "19000229"},  {"2/29/2100", "21000229"},
      {"12/31", ""},              {"0/5/24", ""},             {"13/1/24", ""},
      {"1/1/00", "20000101"},     {"010100", "20000101"},     {"12/31/80", "19801231"},
      {"12/31/79", "20791231"},   {"12/31/5", "00051231"},    {"12/31/0", ""},
      {"12/31/99999999999", ""},  {"12/31/10000", ""},        {"1/2/2024/9", "20240102"},
      {" 1/ 2/ 24", "20240102"},  {"12/31/-24", ""},          {"ab/cd/ef", ""},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(One([&] { return ReadDate(rt, Tv(c.typed), en); }), c.stored)
        << "«" << c.typed << "»";
  }
}

TEST_F(DateTextTest, ReadDateDayFirst) {
  const DateSettings es = Spanish();
  // 12/31/24 now has month 31 and is rejected; the parts are not swapped to rescue it. The
  // six-digit form reads as it does under the English settings.
  const ReadCase cases[] = {
      {"31.12.1985", "19851231"}, {"31/12/85", "19851231"}, {"31-12-24", "20241231"},
      {"12/31/24", ""},           {"311224", "20241231"},   {"29/2/24", "20240229"},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(One([&] { return ReadDate(rt, Tv(c.typed), es); }), c.stored)
        << "«" << c.typed << "»";
  }
}

TEST_F(DateTextTest, ReadDateSettings) {
  DateSettings s = English();
  // With this set, an empty entry gives eight blanks, the width of a stored date, in place of
  // today.
  s.blank_empty = true;
  EXPECT_EQ(One([&] { return ReadDate(rt, ""_tv, s); }), "        ");
  s.base_year = 1900;
  s.break_year = 30;
  // With base 1900 and break 30, 29 gives 1929 but 30 gives 1900 + 30 - 100 = 1830. The four-digit
  // 1930 below bypasses the rule.
  EXPECT_EQ(One([&] { return ReadDate(rt, "1/1/29"_tv, s); }), "19290101");
  EXPECT_EQ(One([&] { return ReadDate(rt, "1/1/30"_tv, s); }), "18300101");
  EXPECT_EQ(One([&] { return ReadDate(rt, "1/1/1930"_tv, s); }), "19300101");
  s.today = 0;  // a clock without a date
  s.blank_empty = false;
  EXPECT_EQ(One([&] { return ReadDate(rt, ""_tv, s); }), "");
  EXPECT_EQ(ReadDate(rt, TextValue::Missing(163), s).code(), 163);
}

TEST_F(DateTextTest, ShowDateForms) {
  const DateSettings en = English();
  const DateSettings es = Spanish();
  // The settings are held by pointer so that both languages share one table. Forms 1 and 2 follow
  // the part order, whereas form 4 follows the long pattern. Eight blanks are not the same as an
  // empty text: they count as an invalid date and do not turn into today.
  struct Case {
    const DateSettings* s;
    const char* stored;
    int form;
    const char* shown;
  } cases[] = {
      {&en, "20241231", 0, "20241231"},
      {&en, "20241231", 1, "12-31-24"},
      {&en, "20241231", 2, "12-31-2024"},
      {&en, "20241231", 3, "Dec 2024"},
      {&en, "20241231", 4, "December 31,2024"},
      {&en, "20240105", 4, "January 05,2024"},
      {&en, "20241231", 5, ""},
      {&en, "20241231", -1, ""},
      {&en, "00050704", 2, "07-04-0005"},
      {&es, "20241231", 1, "31-12-24"},
      {&es, "20241231", 2, "31-12-2024"},
      {&es, "20240105", 3, "Ene 2024"},
      {&es, "20240105", 4, "05 de Enero de 2024"},
      // Empty means today.
      {&en, "", 0, "20250615"},
      {&en, "", 2, "06-15-2025"},
      // Not a valid date: blanks for the fixed-width forms.
      {&en, "20241301", 0, ""},
      {&en, "20241301", 1, "        "},
      {&en, "20241301", 2, "          "},
      {&en, "20241301", 3, ""},
      {&en, "20241301", 4, ""},
      {&en, "garbage", 1, "        "},
      {&en, "        ", 2, "          "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(One([&] { return ShowDate(rt, Tv(c.stored), c.form, *c.s); }), c.shown)
        << "«" << c.stored << "» form " << c.form;
  }
}

TEST_F(DateTextTest, ShowDateBlankWhenEmpty) {
  DateSettings s = English();
  // An empty date is now shown like an invalid one: 8 or 10 blanks for forms 1 and 2, nothing for
  // forms 0 and 4.
  s.blank_empty = true;
  EXPECT_EQ(One([&] { return ShowDate(rt, ""_tv, 1, s); }), "        ");
  EXPECT_EQ(One([&] { return ShowDate(rt, ""_tv, 2, s); }), "          ");
  EXPECT_EQ(One([&] { return ShowDate(rt, ""_tv, 0, s); }), "");
  EXPECT_EQ(One([&] { return ShowDate(rt, ""_tv, 4, s); }), "");
  EXPECT_EQ(ShowDate(rt, TextValue::Missing(159), 1, s).code(), 159);
}

TEST_F(DateTextTest, LongDatePattern) {
  DateSettings s = English();
  // Markers may repeat, and unknown or unclosed ones are copied as they stand. A month name that
  // is needed but absent empties the whole result, while a pattern without [M] works even with no
  // names at all.
  struct Case {
    const char* pattern;
    const char* months;
    const char* shown;
  } cases[] = {
      {"[Y]-[M]-[D] [D]", "Jan,Feb,Mar", "2024-Mar-09 09"},
      // A month name is not searched for markers again.
      {"[M]/[Y]", "[Y],[Y],[Y]", "[Y]/2024"},
      {"[X] [M", "A,B,C", "[X] [M"},
      {"", "A,B,C", ""},
      {"[M]", "A,B", ""},   // no third month name
      {"[D][D][D]", "", "090909"},
  };
  for (const Case& c : cases) {
    s.long_date = TextFromC(c.pattern);
    s.month_names = TextFromC(c.months);
    EXPECT_EQ(One([&] { return ShowDate(rt, "20240309"_tv, 4, s); }), c.shown) << c.pattern;
  }
  // Form 3 takes at most three letters of the name.
  s.month_names = "A,Bb,Ccc"_tv;
  EXPECT_EQ(One([&] { return ShowDate(rt, "20240209"_tv, 3, s); }), "Bb 2024");
}

TEST_F(DateTextTest, TextResultsOnAFullStack) {
  const DateSettings en = English();
  // With no slot left for the result, the functions must answer kOutOfMemory in the returned
  // value, for the fixed-width form as well as the long one.
  FillStack();
  EXPECT_EQ(ReadDate(rt, "12/31/24"_tv, en).code(), rc::kOutOfMemory);
  EXPECT_EQ(ShowDate(rt, "20241231"_tv, 4, en).code(), rc::kOutOfMemory);
  EXPECT_EQ(ShowDate(rt, "20241231"_tv, 1, en).code(), rc::kOutOfMemory);
  EXPECT_EQ(DateToText(rt, 20241231).code(), rc::kOutOfMemory);
}

TEST_F(DateTextTest, DateToText) {
  EXPECT_EQ(One([&] { return DateToText(rt, 20241231); }), "20241231");
  // An impossible date gives an empty text that still takes its one slot, as One checks; it is not
  // reported as an error.
  EXPECT_EQ(One([&] { return DateToText(rt, 20240230); }), "");
}

// ---- Arithmetic ------------------------------------------------------------------

TEST(DateArithmetic, ShiftDate) {
  using namespace date_unit;
  // Units differ in how they treat a day that does not exist. A month shift cuts it, so 31 January
  // plus one month is 29 February 2024; a year shift carries it over, so 29 February 2024 plus one
  // year is 1 March 2025. Normalising 20241300 takes month 13 as January 2025 and day 0 as the day
  // before it, giving 20241231.
  struct Case {
    const char* stored;
    std::int32_t amount;
    int unit;
    std::int32_t date;
    Code code;
  } cases[] = {
      {"20240131", 1, kMonths, 20240229, 0},
      {"20240301", -1, kDays, 20240229, 0},
      // A month shift lands in the month it names, the day cut to fit.
      {"20240131", 13, kMonths, 20250228, 0},
      {"20240131", -11, kMonths, 20230228, 0},
      {"20241231", 1, kMonths, 20250131, 0},
      {"20240331", -1, kMonths, 20240229, 0},
      {"20240315", -3, kMonths, 20231215, 0},
      {"20240115", -13, kMonths, 20221215, 0},
      {"20240115", 120, kMonths, 20340115, 0},
      {"20241231", 1, kDays, 20250101, 0},
      {"20240101", -1, kDays, 20231231, 0},
      {"20240228", 1, kDays, 20240229, 0},
      {"20230228", 1, kDays, 20230301, 0},
      {"20240101", 10000, kDays, 20510519, 0},
      {"20240101", -32768, kDays, 19340415, 0},
      {"20240229", 1, kYears, 20250301, 0},
      {"20240229", 4, kYears, 20280229, 0},
      {"20240229", -124, kYears, 19000229, 0},
      // Other units only normalise.
      {"20240230", 0, kAll, 20240301, 0},
      {"20241232", 0, 3, 20250101, 0},
      {"20241300", 5, 0, 20241231, 0},
      {"20240230", 0, kDays, 20240301, 0},
      // Leaving the years 0 to 9999.
      {"99991231", 1, kDays, 0, rc::kExpCalcError},
      {"00000101", -1, kDays, 0, rc::kExpCalcError},
      {"99990101", 1, kYears, 0, rc::kExpCalcError},
      {"20240115", INT32_MAX, kDays, 0, rc::kExpCalcError},
      {"20240115", INT32_MIN, kDays, 0, rc::kExpCalcError},
      {"20240115", INT32_MIN, kMonths, 0, rc::kExpCalcError},
      {"20240115", INT32_MAX, kYears, 0, rc::kExpCalcError},
      {"", 0, kDays, 0, rc::kExpCalcError},
  };
  for (const Case& c : cases) {
    NumberResult r = ShiftDate(Tv(c.stored), c.amount, c.unit);
    // A failed shift must also leave the value at 0, so value and code are both compared.
    EXPECT_EQ(r.value, c.date) << c.stored << " " << c.amount << " unit " << c.unit;
    EXPECT_EQ(r.code, c.code) << c.stored << " " << c.amount << " unit " << c.unit;
  }
}

TEST(DateArithmetic, DayByDayWalkMatchesTheCalendar) {
  // Enumerate every date from 1899 to 2101 and check that one day on is the
  // next date of the enumeration, and one day back the previous one.
  std::string prev = "18981231";
  // Days since 18981231, the day before the walk begins. The difference from that fixed origin
  // must grow by exactly one per date.
  std::int32_t count = 0;
  for (std::int32_t y = 1899; y <= 2101; ++y) {
    for (std::int32_t m = 1; m <= 12; ++m) {
      for (std::int32_t d = 1; d <= MonthLength(y, m); ++d) {
        const std::int32_t date = y * kDateYear + m * kDateMonth + d;
        const std::string stored = Stored(date);
        ASSERT_FALSE(stored.empty()) << date;
        NumberResult next = ShiftDate(Tv(prev), 1, date_unit::kDays);
        ASSERT_EQ(next.value, date) << prev;
        NumberResult back = ShiftDate(Tv(stored), -1, date_unit::kDays);
        ASSERT_EQ(Stored(back.value), prev) << stored;
        // The assertion evaluates its arguments once, so the increment inside it counts each date
        // once.
        ASSERT_EQ(DateDifference(Tv(stored), 18981231, date_unit::kDays), ++count) << stored;
        prev = stored;
      }
    }
  }
  // 203 years with every fourth one a leap year.
  EXPECT_EQ(count, 203 * 365 + 51);
}

TEST(DateArithmetic, DateDifference) {
  using namespace date_unit;
  // The result is a minus b. Months and years ignore the smaller parts, so one day from 31
  // December to 1 January is a whole year; -59 months is (2020 - 2024) * 12 + (1 - 12). Day counts
  // go through the calendar: 30 February 2023 lies two days after the 28th, hence one day past 1
  // March.
  struct Case {
    const char* a;
    std::int32_t b;
    int unit;
    std::int32_t diff;
  } cases[] = {
      {"20240301", 20230301, kDays, 366},  // across 29 February 2024
      {"20250301", 20240301, kDays, 365},
      {"20240301", 20240201, kDays, 29},
      {"20240115", 20231215, kDays, 31},
      {"20240101", 20241231, kDays, -365},
      {"20241231", 20241231, kDays, 0},
      {"21010301", 19000301, kDays, 201 * 365 + 50},
      {"20240301", 20230301, kYears, 1},
      {"20240101", 20231231, kYears, 1},
      {"20240115", 20231215, kMonths, 1},
      {"20241231", 20240101, kMonths, 11},
      {"20200101", 20241231, kMonths, -59},
      {"20240301", 20230301, 3, 0},
      {"20240301", 20230301, kAll, 0},
      // Out-of-range parts count on linearly instead of failing.
      {"20230230", 20230301, kDays, 1},
      {"20241300", 20241231, kDays, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateDifference(Tv(c.a), c.b, c.unit), c.diff)
        << c.a << " - " << c.b << " unit " << c.unit;
  }
}

// For the nonsense parts only the sign is asserted, as their size has no meaning. The zero date
// against 0 must be exactly 0.
TEST(DateArithmetic, ExtremeInputsStayInRange) {
  // Nonsense parts must give some finite answer, never overflow.
  EXPECT_GT(DateDifference("99999999"_tv, INT32_MIN, date_unit::kDays), 0);
  EXPECT_LT(DateDifference("-9999999"_tv, INT32_MAX, date_unit::kDays), 0);
  EXPECT_GT(DateDifference("99999999"_tv, INT32_MIN, date_unit::kMonths), 0);
  EXPECT_EQ(DateDifference("00000000"_tv, 0, date_unit::kDays), 0);
}

TEST(DateArithmetic, ShiftThenDifferenceGivesTheAmount) {
  // The bases sit on a leap day, around a turn of the year and at the edge of February, where a
  // carry is most likely to go wrong.
  const char* bases[] = {"20240229", "19991231", "20000101", "18960301", "20231130"};
  for (const char* base : bases) {
    // Steps of 37 make the shifts land on varying days of the month and pass from -5 to 32, so
    // zero itself is not tried. About 13 years either way stays well inside the valid years, so no
    // shift may fail.
    for (std::int32_t k = -5000; k <= 5000; k += 37) {
      NumberResult shifted = ShiftDate(Tv(base), k, date_unit::kDays);
      ASSERT_EQ(shifted.code, 0);
      const std::string stored = Stored(shifted.value);
      // The second operand is a number, so the base text is converted with kAll first.
      ASSERT_EQ(DateDifference(Tv(stored), DatePart(Tv(base), date_unit::kAll), date_unit::kDays),
                k)
          << base << " + " << k;
    }
  }
}

}  // namespace
}  // namespace vendalo
