// FN#VALN, FN$DATE and TIME$, with a fixed clock (2024-03-15 10:20:30.400)
// and files of the in-memory device.
#include <gtest/gtest.h>

#include "lang/builtin_test_support.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

using DateBuiltins = BuiltinsTest;

// Evaluates tables of expressions for reading numbers, calculating with dates and showing dates
// and times, and compares each outcome with a fixed text. The rows do not depend on each other.
// Where a date or time is left out the value comes from the fixed clock, which makes exact results
// for "now" possible. Outcomes starting with E are refused arguments or results out of range.
TEST_F(DateBuiltins, TypedNumbers) {
  // Reading stops at the first character that cannot continue the number, so '12-3' gives 12 and
  // 'abc' gives 0. An empty second argument counts as left out.
  const EvalCase cases[] = {
      {"FN#VALN('12.50')", "N 12.5"},
      {"FN#VALN('  007.50 ')", "N 7.5"},
      {"FN#VALN('12-3')", "N 12"},
      {"FN#VALN('abc')", "N 0"},
      {"FN#VALN('-4';'N')", "N -4"},
      {"FN#VALN('5';)", "N 5"},
      {"FN#VALN(12)", "E 128"},
      {"FN#VALN()", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

// The third argument decides the operation: a small number is added in the given unit, a date is
// subtracted. Unit letters must be capitals.
TEST_F(DateBuiltins, DateArithmetic) {
  // A month step keeps the day where it can and otherwise takes the last day of the month: January
  // 31 plus 1 gives February 29, plus 13 gives February 28 of 2025.
  const EvalCase cases[] = {
      {"FN#VALN('20240131';'M';1)", "N 20240229"},
      {"FN#VALN('20240131';'M';13)", "N 20250228"},
      {"FN#VALN('20240131';'D';1)", "N 20240201"},
      {"FN#VALN('20240301';'D';-1)", "N 20240229"},
      {"FN#VALN('20240115';'Y';-1)", "N 20230115"},
      {"FN#VALN('20240132';'D')", "N 20240201"},  // only normalised
      {"FN#VALN('20240301';'D';'20240201')", "N 29"},
      {"FN#VALN('20240301';'M';'20231101')", "N 4"},
      {"FN#VALN('20240301';'Y';'20200101')", "N 4"},
      {"FN#VALN('20240301';'V';'20200101')", "N 0"},
      {"FN#VALN('20240301';'V';5)", "N 20240301"},
      // A number above 10000 is the other date of a difference.
      {"FN#VALN('00020101';'D';10101)", "N 365"},
      {"FN#VALN('20240131';'X';1)", "E 147"},
      {"FN#VALN('20240131';'m';1)", "E 147"},
      {"FN#VALN('99991231';'D';1)", "E 155"},
  };
  EXPECT_EVAL_CASES(cases);
}

// The second argument selects the layout, 0 when left out. A missing or empty date means today,
// whereas an unreadable one gives blanks as wide as the layout, 8 for layout 1.
TEST_F(DateBuiltins, ShownDates) {
  const EvalCase cases[] = {
      {"FN$DATE('20240131')", "T 20240131"},
      {"FN$DATE('20240131';1)", "T 01-31-24"},
      {"FN$DATE('20240131';2)", "T 01-31-2024"},
      {"FN$DATE('20240131';3)", "T Jan 2024"},
      {"FN$DATE('20240131';4)", "T January 31,2024"},
      {"FN$DATE(20240131;2)", "T 01-31-2024"},  // a number is written first
      {"FN$DATE('01/31/2024';2)", "T 01-31-2024"},
      {"FN$DATE('1.31.24')", "T 20240131"},
      {"FN$DATE()", "T 20240315"},  // today
      {"FN$DATE(;2)", "T 03-15-2024"},
      {"FN$DATE('')", "T 20240315"},
      // A date that cannot be read shows blank, not today.
      {"FN$DATE('99/99/2024';1)", "T         "},
      {"FN$DATE('20240131';'x')", "E 128"},
      {"FN$DATE(1;2;3)", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

// Adding 128 to the layout makes the first argument a file name: 130 is layout 2 and 135 is layout
// 7, both of the file's write time.
TEST_F(DateBuiltins, DatesOfFiles) {
  Put("\\My Documents\\a.txt", "x");
  // Each part of this time differs from the fixed clock, so a result taken from the clock by
  // mistake would fail.
  ASSERT_EQ(mem.SetWriteTime("\\My Documents\\a.txt", DateTime{2023, 12, 24, 8, 9, 10, 11}),
            perr::kOk);
  const EvalCase cases[] = {
      {"FN$DATE('\\My Documents\\a.txt';130)", "T 12-24-2023"},
      {"FN$DATE('\\My Documents\\a.txt';128)", "T 20231224"},
      {"FN$DATE('\\none.txt';129)", "T         "},
      {"TIME$('\\My Documents\\a.txt';135)", "T 08:09:10.011"},
      {"TIME$('\\My Documents\\a.txt';128)", "T 0809"},
  };
  EXPECT_EVAL_CASES(cases);
}

// The layout is a sum of bits: 1 adds colons, 2 seconds, 4 milliseconds. Hence 0 gives 1305, 2
// gives 130507 and 7 gives 13:05:07.500.
TEST_F(DateBuiltins, Times) {
  // How a text is read depends on its shape: four digits are hours and minutes, six include
  // seconds, and shorter ones are plain seconds, so '90' becomes 00:01:30. Hours past 24 wrap
  // around. Unlike FN$DATE, a number is refused.
  const EvalCase cases[] = {
      {"TIME$('13:05:07';3)", "T 13:05:07"},
      {"TIME$('13:05:07')", "T 1305"},
      {"TIME$('13:05:07';1)", "T 13:05"},
      {"TIME$('13:05:07';2)", "T 130507"},
      {"TIME$('13:05:07.5';7)", "T 13:05:07.500"},
      {"TIME$('13:05:07.123456';7)", "T 13:05:07.123"},
      {"TIME$('1230';1)", "T 12:30"},
      {"TIME$('123045';3)", "T 12:30:45"},
      {"TIME$('05:07';3)", "T 00:05:07"},  // minutes and seconds
      {"TIME$('7';3)", "T 00:00:07"},      // seconds
      {"TIME$('90';3)", "T 00:01:30"},
      {"TIME$('25:00:00';3)", "T 01:00:00"},  // a time of day
      {"TIME$()", "T 1020"},                 // now
      {"TIME$(;7)", "T 10:20:30.400"},
      {"TIME$('';3)", "T 10:20:30"},  // an empty text is no time: now
      {"TIME$(1230;1)", "E 128"},
      {"TIME$('1';1;2)", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

}  // namespace
}  // namespace vendalo
