/*
 * Drives the fixed-point number functions through tables of cases. A number is a 32-bit integer
 * that stands for its value times ten to the precision P, so 12345 with P 2 is 123.45, and nearly
 * every function therefore takes P beside the number. Each table row gives the input, the expected
 * value and, where the function reports one, the expected code, and a loop checks them with the
 * input in the failure message. The arithmetic and reading tests need no runtime. The tests on the
 * fixture pass one in, because the texts they get back are temporaries on its result stack.
 */
#include "lang/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_test_support.h"
#include "lang/locale_texts.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

// The one code for a value that does not fit. What comes with it differs by function, and the
// tables pin that too: 0 from the rounding functions and the operators, the nearer 32-bit bound
// from the text readers, and the low 16 bits from NumberToInteger.
constexpr Code kOverflow = rc::kExpCalcError;

// ---- Scale and rounding -------------------------------------------------

TEST(NumberScale, PowersOfTenWithClampedPrecision) {
  // Precisions outside 0 to 9 are pulled to the nearer end. Nine is the limit because 1000000000
  // is the largest power of ten that a signed 32-bit integer holds.
  struct Case {
    int precision;
    std::int32_t scale;
  } cases[] = {{0, 1}, {1, 10}, {2, 100}, {3, 1000}, {9, 1000000000},
               {-1, 1}, {-32768, 1}, {10, 1000000000}, {32767, 1000000000}};
  for (const Case& c : cases) {
    EXPECT_EQ(Scale(c.precision), c.scale) << c.precision;
    // Scale clamps by itself, so clamping beforehand must change nothing: 32767 gives 1000000000
    // either way.
    EXPECT_EQ(Scale(ClampPrecision(c.precision)), c.scale) << c.precision;
  }
}

TEST(NumberRounding, RoundedDivisionHalvesGoAwayFromZero) {
  // q is the quotient rounded to nearest. 5 / 3 leaves the remainder 2, and twice 2 reaches 3, so
  // the result is 2; 4 / 3 leaves 1, twice 1 does not reach 3, and the result stays 1. INT32_MIN /
  // -1 is the one quotient of two 32-bit integers that does not fit, and a plain C++ division of
  // the two would be undefined.
  struct Case {
    std::int32_t x, y, q;
    Code code;
  } cases[] = {
      {150, 100, 2, 0},   {-150, 100, -2, 0}, {149, 100, 1, 0},  {-149, 100, -1, 0},
      {150, -100, -2, 0}, {-150, -100, 2, 0}, {250, 100, 3, 0},  {-250, 100, -3, 0},
      // A truncated quotient of 0 still rounds when the remainder is half.
      {50, 100, 1, 0},    {-50, 100, -1, 0},  {49, 100, 0, 0},   {50, -100, -1, 0},
      // Odd divisors: the remainder must reach half of the divisor itself.
      {1, 3, 0, 0},       {2, 3, 1, 0},       {4, 3, 1, 0},      {5, 3, 2, 0},
      {-4, 3, -1, 0},     {-5, 3, -2, 0},     {7, 1, 7, 0},      {-7, 1, -7, 0},
      {0, 5, 0, 0},
      // Division by zero is 0, not an error.
      {5, 0, 0, 0},       {INT32_MIN, 0, 0, 0},
      {INT32_MIN, 1, INT32_MIN, 0}, {INT32_MIN, 2, -1073741824, 0},
      {INT32_MAX, -1, -INT32_MAX, 0}, {INT32_MIN, -1, 0, kOverflow},
  };
  for (const Case& c : cases) {
    NumberResult r = RoundedDivide(c.x, c.y);
    EXPECT_EQ(r.value, c.q) << c.x << " / " << c.y;
    EXPECT_EQ(r.code, c.code) << c.x << " / " << c.y;
  }
}

TEST(NumberRounding, RoundToDecimals) {
  // The result keeps the scale of the input: 1.25 to one decimal is 130, not 13. Decimals at or
  // above the precision leave the number alone. Rounding can itself overflow: INT32_MAX with P 2
  // is 21474836.47, which to one decimal is 21474836.5, or 2147483650 scaled, just past the bound.
  // To no decimals it goes down to 2147483600 and fits.
  struct Case {
    std::int32_t n;
    int precision, decimals;
    std::int32_t result;
    Code code;
  } cases[] = {
      {125, 2, 1, 130, 0},    {-125, 2, 1, -130, 0},  {124, 2, 1, 120, 0},
      {125, 2, 0, 100, 0},    {150, 2, 0, 200, 0},    {-150, 2, 0, -200, 0},
      {149, 2, 0, 100, 0},    {125, 2, 2, 125, 0},    {125, 2, 7, 125, 0},
      // Negative decimals round to tens, hundreds...
      {123456, 2, -1, 123000, 0}, {123456, 2, -2, 120000, 0},
      {5, 2, -32768, 0, 0},   {INT32_MIN, 9, -32768, 0, 0},
      {1234567, 5, 2, 1235000, 0},
      {INT32_MAX, 2, 0, 2147483600, 0}, {INT32_MAX, 2, 1, 0, kOverflow},
      {INT32_MIN, 2, 1, 0, kOverflow},
      {INT32_MAX, 2, 2, INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    NumberResult r = RoundToDecimals(c.n, c.precision, c.decimals);
    EXPECT_EQ(r.value, c.result) << c.n << " P" << c.precision << " k" << c.decimals;
    EXPECT_EQ(r.code, c.code) << c.n << " P" << c.precision << " k" << c.decimals;
  }
}

TEST(NumberConversion, IntegerToNumber) {
  // The integer is multiplied by the scale, so whether it fits depends on both: 32767 with P 4 is
  // 327670000, but with P 5 it would be 3276700000.
  struct Case {
    std::int16_t i;
    int precision;
    std::int32_t n;
    Code code;
  } cases[] = {
      {5, 2, 500, 0},          {-5, 2, -500, 0},  {0, 2, 0, 0},
      {-32768, 2, -3276800, 0}, {7, 0, 7, 0},     {32767, 4, 327670000, 0},
      {32767, 5, 0, kOverflow}, {-32768, 9, 0, kOverflow}, {2, 9, 2000000000, 0},
  };
  for (const Case& c : cases) {
    NumberResult r = IntegerToNumber(c.i, c.precision);
    EXPECT_EQ(r.value, c.n) << c.i << " P" << c.precision;
    EXPECT_EQ(r.code, c.code) << c.i << " P" << c.precision;
  }
}

TEST(NumberConversion, NumberToIntegerRoundsAndKeeps16Bits) {
  // The number is rounded, not cut: 2.50 gives 3. The accepted range is lopsided, -32768 to 65535,
  // since the upper half is let through as a bit pattern. Outside it the low 16 bits still come
  // back along with the code: -32769 gives 32767, and 65536 gives 0.
  struct Case {
    std::int32_t n;
    int precision;
    std::int16_t i;
    Code code;
  } cases[] = {
      {250, 2, 3, 0},          {-250, 2, -3, 0},       {249, 2, 2, 0},
      {50, 2, 1, 0},           {-50, 2, -1, 0},        {49, 2, 0, 0},
      {2500, 3, 3, 0},         {7, 0, 7, 0},
      {3276700, 2, 32767, 0},  {-3276800, 2, -32768, 0},
      // 32768..65535 keep their bit pattern (state words with bit 15).
      {3276800, 2, -32768, 0}, {6553500, 2, -1, 0},
      {6553600, 2, 0, kOverflow}, {-3276900, 2, 32767, kOverflow},
      {INT32_MAX, 0, -1, kOverflow},
  };
  for (const Case& c : cases) {
    IntegerResult r = NumberToInteger(c.n, c.precision);
    EXPECT_EQ(r.value, c.i) << c.n << " P" << c.precision;
    EXPECT_EQ(r.code, c.code) << c.n << " P" << c.precision;
  }
}

// ---- Operator arithmetic -----------------------------------------------------

struct OpCase {
  // An operator with its left operand a and right operand c, both scaled by the same precision, as
  // the result is.
  std::uint8_t op;
  std::int32_t a, c;
  int precision;
  std::int32_t result;
  Code code;
};

// Shared by the operator tables below, which differ in length, hence the pointer and count.
void CheckOps(const OpCase* cases, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const OpCase& c = cases[i];
    NumberResult r = ApplyNumberOperator(c.op, c.a, c.c, c.precision);
    // The operator is cast to int because a std::uint8_t would be streamed as a character, not as
    // a number.
    EXPECT_EQ(r.value, c.result) << "op " << int(c.op) << " a=" << c.a << " c=" << c.c
                                 << " P" << c.precision;
    EXPECT_EQ(r.code, c.code) << "op " << int(c.op) << " a=" << c.a << " c=" << c.c
                              << " P" << c.precision;
  }
}

TEST(NumberOperators, MultiplicativeWithPrecisionTwo) {
  using namespace numop;
  // With S as the scale, division is a * S / c and multiplication a * c / S, rounded at the end:
  // 100 * 100 / 300 gives 33. Per cent divides by a further 100: 1000 * 1500 / 10000 is 150. For
  // kRound the right operand is itself a scaled number, so 100 means one decimal. Unlike
  // RoundToDecimals, kRound with more decimals than P does not leave the value alone but
  // multiplies it by ten for each extra one: 125 becomes 1250 for three decimals.
  const OpCase cases[] = {
      {kDivide, 100, 300, 2, 33, 0},     // 1.00 / 3.00 = 0.33
      {kDivide, 200, 300, 2, 67, 0},     // 0.67
      {kDivide, -100, 300, 2, -33, 0},   // -0.33
      {kDivide, 200, -100, 2, -200, 0},  // -2.00
      {kDivide, 100, 0, 2, 0, 0},        // division by zero
      {kDivide, INT32_MAX, 1, 2, 0, kOverflow},
      {kMultiply, 150, 200, 2, 300, 0},  // 1.5 * 2 = 3.00
      {kMultiply, -150, 200, 2, -300, 0},
      {kMultiply, 50, 1, 2, 1, 0},       // 0.5 * 0.01 = 0.005 rounds to 0.01
      {kMultiply, 125, 10, 2, 13, 0},    // 1.25 * 0.1 = 0.125
      {kMultiply, -125, 10, 2, -13, 0},
      {kMultiply, 15, 3, 0, 45, 0},
      {kMultiply, -15, 15, 1, -23, 0},   // -1.5 * 1.5 = -2.25 rounds to -2.3
      {kMultiply, 123456, 50000, 5, 61728, 0},
      {kMultiply, 15000000, 15000000, 7, 22500000, 0},
      // 1000 * 1000: the product of the scaled values needs 64 bits, the
      // result does not.
      {kMultiply, 100000, 100000, 2, 100000000, 0},
      {kMultiply, INT32_MAX, 200, 2, 0, kOverflow},
      {kPercent, 1000, 1500, 2, 150, 0},  // 10 % 15 = 1.50
      {kPercent, -1000, 1500, 2, -150, 0},
      {kLessPercent, 20000, 1000, 2, 18000, 0},  // 200 less 10 per cent
      {kLessPercent, INT32_MIN, -10000, 2, 0, kOverflow},
      {kRound, 125, 100, 2, 130, 0},     // 1.25 ! 1 = 1.30
      {kRound, 125, 0, 2, 100, 0},       // 1.25 ! 0 = 1.00
      {kRound, 125, 300, 2, 1250, 0},    // 1.25 ! 3 = 12.50
      {kRound, 125, 200, 2, 125, 0},     // k = P leaves the value
      {kRound, -125, 100, 2, -130, 0},
      {kRound, 125, 199, 2, 130, 0},     // int(1.99) = 1
      {kRound, 12500, -100, 2, 13000, 0},  // to tens
      {kRound, 0, 3276700, 2, 0, 0},
      {kRound, 1, 3276700, 2, 0, kOverflow},
      // int(c) is kept to 16 bits: 65537 is 1.
      {kRound, 125, 6553700, 2, 130, 0},
  };
  CheckOps(cases, std::size(cases));
}

TEST(NumberOperators, AdditiveComparisonAndLogic) {
  using namespace numop;
  // True is the number 1 at the current scale, so 100 with P 2 but 1 with P 0. The operators look
  // at different parts of an operand. The bit operators cut to the integer part: 7.50 and 3.50
  // count as 7 and 3. Logical and and or test the low 16 bits of the scaled value, so 0.01 is true
  // while 655.36, which is 65536 scaled, is false. Logical xor uses integer parts again: 1 and 3
  // share a bit and give 0, 1 and 2 share none and give true.
  const OpCase cases[] = {
      {kAdd, 100, 250, 2, 350, 0},
      {kSubtract, 100, 250, 2, -150, 0},
      {kAdd, INT32_MAX, 1, 2, 0, kOverflow},
      {kSubtract, INT32_MIN, 1, 2, 0, kOverflow},
      {kAdd, INT32_MIN, INT32_MAX, 2, -1, 0},
      {kGreater, 100, 50, 2, 100, 0},    {kGreater, 50, 100, 2, 0, 0},
      {kLess, 50, 100, 2, 100, 0},       {kEqual, 7, 7, 2, 100, 0},
      {kEqual, 7, 8, 2, 0, 0},           {kGreaterEqual, 7, 7, 2, 100, 0},
      {kLessEqual, 8, 7, 2, 0, 0},       {kNotEqual, 8, 7, 2, 100, 0},
      {kGreater, 100, 50, 0, 1, 0},      {kGreater, 100, 50, 3, 1000, 0},
      {kBitAnd, 700, 300, 2, 300, 0},    // 7 & 3
      {kBitAnd, 750, 350, 2, 300, 0},    // integer parts only
      {kBitAnd, -500, -300, 2, -700, 0},  // -5 & -3 = -7
      {kBitOr, 200, 400, 2, 600, 0},     // 2 | 4
      {kBitOr, 300, 100, 2, 0, 0},       // a shared bit gives 0
      {kBitOrAt, 200, 400, 2, 600, 0},   {kBitOrAt, 300, 100, 2, 0, 0},
      {kBitOr, 1073741824, 536870912, 0, 1610612736, 0},
      {kBitOr, 1073741824, 536870912, 1, 0, 0},  // the integer parts share bits
      {kBitOr, 1073741824, 1073741824, 0, 0, 0},
      {kBitOr, 2147483000, 1, 0, 2147483001, 0},
      {kBitOr, 2147483600, 100, 2, 0, kOverflow},  // (21474836 | 1) * 100
      {kLogicalAnd, 100, 0, 2, 0, 0},    {kLogicalAnd, 100, 100, 2, 100, 0},
      {kLogicalAnd, 65536, 100, 2, 0, 0},  // the low 16 bits are tested
      {kLogicalOr, 65536, 0, 2, 0, 0},   {kLogicalOr, 0, 1, 2, 100, 0},
      {kLogicalXor, 0, 0, 2, 0, 0},      {kLogicalXor, 100, 300, 2, 0, 0},
      {kLogicalXor, 100, 200, 2, 100, 0}, {kLogicalXor, 0, 200, 2, 100, 0},
      {kLogicalXor, 50, 20, 2, 0, 0},    // integer parts both 0
      {kAssign, 1, 2, 2, 0, rc::kSyntaxError},
      {0, 1, 2, 2, 0, rc::kSyntaxError},
      {21, 1, 2, 2, 0, rc::kSyntaxError},
  };
  CheckOps(cases, std::size(cases));
}

TEST(NumberOperators, PrecisionIsAParameter) {
  using namespace numop;
  // The same operands mean other values under another precision, so P must reach both the scaling
  // and the rounding. The last two rows clamp it: 12 works as 9, where 1 * 2 is 2000000000, and -5
  // works as 0, where 3 * 4 is 12.
  const OpCase cases[] = {
      {kDivide, 7, 2, 0, 4, 0},           // 7 / 2 = 3.5 rounds to 4
      {kMultiply, 1000, 1500, 3, 1500, 0},  // 1.000 * 1.500
      {kDivide, 1000, 3000, 3, 333, 0},
      {kPercent, 10, 15, 0, 2, 0},        // 10 % 15 = 1.5 rounds to 2 with P = 0
      {kRound, 1250, 1000, 3, 1300, 0},   // P = 3: 1.250 ! 1
      // A precision beyond 9 counts as 9.
      {kMultiply, 1000000000, 2000000000, 12, 2000000000, 0},
      {kMultiply, 3, 4, -5, 12, 0},
  };
  CheckOps(cases, std::size(cases));
}

// ---- Texts to numbers ------------------------------------------------------

TEST(NumberText, LeadingInteger) {
  // Leading blanks and tabs are skipped, then a sign must touch its digits: "- 5" reads as 0. A
  // value too large stops at the bound on its own side.
  struct Case {
    const char* text;
    std::int32_t value;
    bool overflow;
  } cases[] = {
      {"42", 42, false},       {"  -17x", -17, false},  {"\t+8", 8, false},
      {"", 0, false},          {"abc", 0, false},       {"- 5", 0, false},
      {"2147483647", INT32_MAX, false},    {"-2147483648", INT32_MIN, false},
      {"2147483648", INT32_MAX, true},     {"-2147483649", INT32_MIN, true},
      {"99999999999999999999999999", INT32_MAX, true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so a call that leaves the flag unwritten fails,
    // also in the rows without overflow.
    bool overflow = !c.overflow;
    EXPECT_EQ(LeadingInteger(Tv(c.text), &overflow), c.value) << c.text;
    EXPECT_EQ(overflow, c.overflow) << c.text;
  }
  // The flag may be left out, and a missing text reads as 0.
  EXPECT_EQ(LeadingInteger(TextValue::Missing(163)), 0);
}

TEST(NumberText, TextIntegerToNumber) {
  // Only the integer part is read, and it is cut rather than rounded: "12.9" is 1200. "YES" counts
  // as 1. The overflow rows fit as integers and fail only when scaled: 30000000 * 100 is past the
  // bound.
  struct Case {
    const char* text;
    int precision;
    std::int32_t value;
    Code code;
  } cases[] = {
      {"12", 2, 1200, 0},     {"12.9", 2, 1200, 0},  {"YES", 2, 100, 0},
      {"abc", 2, 0, 0},       {"-3", 3, -3000, 0},   {"30000000", 2, INT32_MAX, kOverflow},
      {"-30000000", 2, INT32_MIN, kOverflow},
  };
  for (const Case& c : cases) {
    NumberResult r = TextIntegerToNumber(Tv(c.text), c.precision);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.code, c.code) << c.text;
  }
}

TEST(NumberText, TextToNumber) {
  // The D suffix adds zeros to the digits as written and is not a power of ten: "15D2" reads as
  // 1500, but "1.5D2" as 1.500, which is still 1.50. Rounding comes before the bound is tested:
  // 21474836.469 rounds to exactly INT32_MAX and passes, while 21474836.475 rounds one past it and
  // overflows.
  struct Case {
    const char* text;
    int precision;
    std::int32_t value;
    Code code;
  } cases[] = {
      {"12.345", 2, 1235, 0},   {"12.344", 2, 1234, 0},  {"-12.345", 2, -1235, 0},
      {"-0.5", 2, -50, 0},      {"abc", 2, 0, 0},        {"1.234", 2, 123, 0},
      {"1.255", 2, 126, 0},     {"1.2549", 2, 125, 0},   {"12.3", 2, 1230, 0},
      {"0.005", 2, 1, 0},       {"0.0049", 2, 0, 0},     {"-0.005", 2, -1, 0},
      {"  42  ", 2, 4200, 0},   {"\t7\t", 2, 700, 0},    {"+3", 2, 300, 0},
      {"", 2, 0, 0},            {"-", 2, 0, 0},          {".5", 2, 50, 0},
      {"-.5", 2, -50, 0},       {"5.", 2, 500, 0},       {".", 2, 0, 0},
      // The "D" suffix appends zeros to what stands before it.
      {"15D2", 2, 150000, 0},   {"1.5D2", 2, 150, 0},    {"15D", 2, 1500, 0},
      {"15D-2", 2, 1500, 0},    {"D2", 2, 0, 0},         {"0D50", 2, 0, 0},
      {"-3D1", 2, -3000, 0},    {"1D30", 2, INT32_MAX, kOverflow},
      {"'1D2'", 2, 0, 0},       // a D inside quotes is no suffix
      // Reading stops at the first character that does not fit.
      {"12x", 2, 1200, 0},      {"12.x5", 2, 1200, 0},   {"1.2.3", 2, 120, 0},
      {"1,5", 2, 100, 0},       {"15 D2", 2, 1500, 0},
      // Long texts: leading zeros and long decimal tails do not spoil the value.
      {"000000000000000000000012", 2, 1200, 0},
      {"0.123456789012345678901234", 2, 12, 0},
      {"0.125000000000000000000001", 2, 13, 0},
      // The 32-bit bounds.
      {"21474836.47", 2, INT32_MAX, 0},   {"-21474836.48", 2, INT32_MIN, 0},
      {"21474836.48", 2, INT32_MAX, kOverflow},
      {"-21474836.49", 2, INT32_MIN, kOverflow},
      {"21474836.469", 2, INT32_MAX, 0},  {"21474836.475", 2, INT32_MAX, kOverflow},
      {"99999999999999999999999", 2, INT32_MAX, kOverflow},
      // Other precisions: the same text gives other scaled values.
      {"12.5", 0, 13, 0},       {"12.4", 0, 12, 0},      {"-12.5", 0, -13, 0},
      {"1.234", 3, 1234, 0},    {"1.2345", 3, 1235, 0},  {"1.5", 9, 1500000000, 0},
      {"3", 9, 0x7FFFFFFF, kOverflow},
  };
  for (const Case& c : cases) {
    NumberResult r = TextToNumber(Tv(c.text), c.precision);
    EXPECT_EQ(r.value, c.value) << "«" << c.text << "» P" << c.precision;
    EXPECT_EQ(r.code, c.code) << "«" << c.text << "» P" << c.precision;
  }
  // A missing text counts as an empty one here: its own code, 163, is not passed on.
  NumberResult r = TextToNumber(TextValue::Missing(163), 2);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.code, 0);
}

// ---- Numbers to texts ------------------------------------------------------

TEST(NumberText, FormatNumberIsMinimal) {
  // Zeros are dropped only behind the point, and the point goes with the last of them: 12300 with
  // two decimals is "123", yet 1000 is "10". Small numbers are filled up in front: 5 is "0.05".
  // INT32_MIN has its own rows because its magnitude does not fit a signed 32-bit integer.
  // Negative decimals count as none.
  struct Case {
    std::int32_t n;
    int decimals;
    const char* text;
  } cases[] = {
      {12345, 2, "123.45"},  {12300, 2, "123"},     {12340, 2, "123.4"},
      {5, 2, "0.05"},        {-5, 2, "-0.05"},      {0, 2, "0"},
      {100, 2, "1"},         {-100, 2, "-1"},       {1000, 2, "10"},
      {-12345, 0, "-12345"}, {150, 3, "0.15"},      {150, 2, "1.5"},
      {5, 5, "0.00005"},     {7, -3, "7"},          {0, 0, "0"},
      {INT32_MAX, 0, "2147483647"},   {INT32_MIN, 2, "-21474836.48"},
      {INT32_MIN, 0, "-2147483648"},  {INT32_MAX, 9, "2.147483647"},
      {1, 25, "0.00000000000000000001"},  // decimals capped at 20
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.n, c.decimals).text().str(), c.text) << c.n << " k" << c.decimals;
  }
}

TEST(NumberText, RoundTripThroughText) {
  // Every text FormatNumber writes reads back as the same number.
  const std::int32_t values[] = {0, 1, -1, 5, -5, 99, 100, 12345, -12340, 1000000,
                                 INT32_MAX, INT32_MIN, 987654321, -7};
  // Dropped zeros cost nothing, as the reader scales by the same precision: 12300 with P 2 is
  // written "123" and read as 12300 again.
  for (int p = 0; p <= kMaxPrecision; ++p) {
    for (std::int32_t v : values) {
      NumberChars text = FormatNumber(v, p);
      NumberResult back = TextToNumber(text.text(), p);
      EXPECT_EQ(back.value, v) << text.text().str() << " P" << p;
      // The value alone is not enough at the bounds: an overflowing read also returns INT32_MAX or
      // INT32_MIN, and only the code tells it from a true round trip.
      EXPECT_EQ(back.code, 0) << text.text().str() << " P" << p;
    }
  }
}

// Adds nothing to TextTest; it gives these tests a suite name of their own, with the runtime and
// FillStack from the base.
class NumberStackTest : public TextTest {};

TEST_F(NumberStackTest, NumberToTextFollowsTheReturnConvention) {
  const std::uint16_t mark = rt.results().TakeMark();
  TextValue t = NumberToText(rt, 12340, 2);
  EXPECT_EQ(Show(t), "123.4");
  EXPECT_EQ(rt.results().top(), mark + 1);
  // Comes last because nothing is released afterwards. With the stack full, NumberToText has no
  // room for its temporary and answers a missing text that carries the code.
  FillStack();
  EXPECT_EQ(NumberToText(rt, 1, 2).code(), rc::kOutOfMemory);
}

// English number settings, and a comma-decimal locale.
constexpr TextValue kCommaSettings = ",.'0123456789,-D',' NS','  ,NO,SI'"_tv;

TEST_F(NumberStackTest, CleanTypedNumberEnglish) {
  const LocaleTexts en = ParseLocaleTexts(TextValue());
  // Leading zeros go, but one stays before a point or when nothing else is left: "00.5" is "0.5"
  // and "000" is "0". Zeros behind the point stay, as in "7.50". Copying stops at the first
  // character that does not fit, so "--5" leaves a lone "-". At most 20 characters are kept, and
  // dropped zeros do not count: 24 zeros and a 1 give "1".
  struct Case {
    const char* typed;
    const char* clean;
  } cases[] = {
      {"  007.50 ", "7.50"}, {"12-3", "12"},  {"-12", "-12"},   {"0", "0"},
      {"000", "0"},          {"0.5", "0.5"},  {"00.5", "0.5"},  {"1,234", "1"},
      {"15D2", "15D2"},      {"abc", ""},     {"", ""},         {"-007", "-7"},
      {"7-", "7"},           {"--5", "-"},    {"1 5", "1"},     {"100", "100"},
      {"0.05", "0.05"},
      {"123456789012345678901234", "12345678901234567890"},
      {"0000000000000000000000001", "1"},
  };
  for (const Case& c : cases) {
    const std::uint16_t mark = rt.results().TakeMark();
    TextValue t = CleanTypedNumber(rt, Tv(c.typed), en);
    EXPECT_EQ(Show(t), c.clean) << "«" << c.typed << "»";
    // Holds for an empty result too: "abc" still leaves one temporary, which is released before
    // the next row.
    EXPECT_EQ(rt.results().top(), mark + 1);
    rt.results().ReleaseTo(mark);
  }
  // Unlike TextToNumber, this hands the code of a missing text back to the caller.
  EXPECT_EQ(CleanTypedNumber(rt, TextValue::Missing(163), en).code(), 163);
}

TEST_F(NumberStackTest, CleanTypedNumberCommaDecimal) {
  // The zero bytes are added as single characters, because a literal holding them would end at the
  // first one when appended.
  std::string element = kCommaSettings.str() + '\0' + '\0' + ' ';
  const LocaleTexts es = ParseLocaleTexts(Tv(element));
  // The comma is taken as the decimal sign and written as a point, and a typed point is still
  // accepted. Other signs end the number, as the semicolon does.
  struct Case {
    const char* typed;
    const char* clean;
  } cases[] = {
      {"1,5", "1.5"}, {"0,5", "0.5"}, {"1.5", "1.5"}, {"00,25", "0.25"}, {"12;5", "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(CleanTypedNumber(rt, Tv(c.typed), es)), c.clean) << "«" << c.typed << "»";
  }
  // The cleaned text reads with TextToNumber.
  NumberResult r = TextToNumber(CleanTypedNumber(rt, "  0012,345 "_tv, es), 2);
  // Cleaning gives "12.345", which rounds to 12.35. Read directly, the text would stop at the
  // comma and give 1200.
  EXPECT_EQ(r.value, 1235);
}

}  // namespace
}  // namespace vendalo
