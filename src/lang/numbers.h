// Numbers of the expression language: signed 32-bit integers scaled by
// 10 to the power of the precision (_PRECIS, 2 by default), with the
// arithmetic of the operators, rounding, and the conversions between
// numbers, 16-bit integers and texts.  There is no floating point.
//
// A stored number is never rescaled: 150 reads as 1.50 with precision 2 and
// as 0.150 with precision 3.  The precision is read afresh at every call.
//
// Two layers: the functions that take the precision (and locale texts) as
// parameters do all the work and touch nothing else; the overloads taking
// only a Runtime read _PRECIS (state word 32) and the environment list and
// call them.
//
// Precision: values below 0 count as 0 and values above kMaxPrecision as
// kMaxPrecision, because 10 to the power 10 does not fit in 32 bits.
//
// Overflow: intermediate products are taken in 64 bits, so a result is
// exact whenever it fits in 32 bits.  A result that does not fit is reported
// with 155 (EXPCALCERROR); what the value is then is said at each function.
// Division by zero is not an error: it gives 0.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;
struct LocaleTexts;

inline constexpr int kDefaultPrecision = 2;
inline constexpr int kMaxPrecision = 9;

// A number and the code of the operation that made it (0 or 155).
struct [[nodiscard]] NumberResult {
  std::int32_t value = 0;
  Code code = 0;
};

// A 16-bit integer and the code of the conversion that made it (0 or 155).
struct [[nodiscard]] IntegerResult {
  std::int16_t value = 0;
  Code code = 0;
};

// The operators of expressions, numbered as in the evaluator's operator
// list "*,/,!,%,\xF7,+,-,=,>,<,==,>=,<=,<>,&,|,@,&&,||,@@"
// (operator 5 is the single byte 0xF7).
namespace numop {
inline constexpr std::uint8_t kMultiply = 1;
inline constexpr std::uint8_t kDivide = 2;
inline constexpr std::uint8_t kRound = 3;        // !  a rounded to int(c) decimals
inline constexpr std::uint8_t kPercent = 4;      // %  c per cent of a
inline constexpr std::uint8_t kLessPercent = 5;  // a less c per cent of a
inline constexpr std::uint8_t kAdd = 6;
inline constexpr std::uint8_t kSubtract = 7;
inline constexpr std::uint8_t kAssign = 8;  // not arithmetic
inline constexpr std::uint8_t kGreater = 9;
inline constexpr std::uint8_t kLess = 10;
inline constexpr std::uint8_t kEqual = 11;
inline constexpr std::uint8_t kGreaterEqual = 12;
inline constexpr std::uint8_t kLessEqual = 13;
inline constexpr std::uint8_t kNotEqual = 14;
inline constexpr std::uint8_t kBitAnd = 15;     // &
inline constexpr std::uint8_t kBitOr = 16;      // |  0 when the integer parts share a bit
inline constexpr std::uint8_t kBitOrAt = 17;    // @  same as |
inline constexpr std::uint8_t kLogicalAnd = 18;  // &&
inline constexpr std::uint8_t kLogicalOr = 19;   // ||
inline constexpr std::uint8_t kLogicalXor = 20;  // @@
}  // namespace numop

// ---- Scale and rounding -------------------------------------------------

// The precision brought into 0..kMaxPrecision.
inline int ClampPrecision(int precision) {
  return precision < 0 ? 0 : (precision > kMaxPrecision ? kMaxPrecision : precision);
}
// S = 10 to the power of the (clamped) precision.
std::int32_t Scale(int precision);

// x / y rounded half away from zero; 0 when y is 0.  155 (value 0) only for
// -2147483648 / -1.
NumberResult RoundedDivide(std::int32_t x, std::int32_t y);

// n (with precision P) rounded half away from zero to k decimals, still in
// the scale of P: with P = 2, 125 to 1 decimal is 130 and -125 is -130.
// k may be negative (-1 rounds to tens).  k >= P leaves n as it is.  155
// (value 0) when the rounded value does not fit.
NumberResult RoundToDecimals(std::int32_t n, int precision, int decimals);

// i * S.  155 (value 0) when it does not fit (only possible with a
// precision of 5 or more).
NumberResult IntegerToNumber(std::int16_t i, int precision);
// n / S rounded, as a 16-bit integer.  Quotients from 32768 to 65535 are kept
// as their 16-bit pattern (so that a state word can hold bit 15) without a
// code; any other quotient outside the 16-bit range gives 155 with its low
// 16 bits as the value.
IntegerResult NumberToInteger(std::int32_t n, int precision);

// ---- Arithmetic of the expression operators ------------------------------

// Applies operator `op` (numop::k...) to the numbers a (left) and c (right).
// Results that do not fit in 32 bits give 155 with the value 0; "=" and
// unknown operator numbers give 147 (SINTAXERROR).  Division by zero gives
// 0 with code 0.
NumberResult ApplyNumberOperator(std::uint8_t op, std::int32_t a, std::int32_t c, int precision);

// ---- Texts to numbers ------------------------------------------------------

// The leading decimal integer of t in the manner of the C library's
// string-to-long conversion: leading blanks and tabs, an optional sign,
// digits; 0 when there are none.  Saturates at the 32-bit bounds; *overflow
// (when given) is set when it did.
std::int32_t LeadingInteger(TextValue t, bool* overflow = nullptr);

// `TextInteger` of t (1 for a yes-word, else its leading integer) times S.
// 155 (value saturated at the 32-bit bound) when it does not fit.
NumberResult TextIntegerToNumber(TextValue t, int precision);

// Reads a number text with precision P: blanks and tabs trimmed; a "D"
// outside quoted sections followed by an integer n appends n zeros to what
// stands before it («15D2» is 1500, «1.5D2» is 1.5); then an optional sign,
// integer digits, and after a "." the decimals: the first P are kept, a
// further one of 5 or more rounds the value away from zero («12.345» is
// 1235 with P = 2).  Reading stops at the first character that does not
// fit; what was read until then is the value («abc» is 0, «12x» is 12).
// 155 with the value saturated at the 32-bit bound when it does not fit.
NumberResult TextToNumber(TextValue t, int precision);

// ---- Numbers to texts ------------------------------------------------------

// The shortest decimal text of n with at most k decimals (k = the precision
// for ordinary output, 0 for plain integers): trailing zero decimals and a
// bare "." are left out.  12345 gives «123.45», 12300 «123», 5 «0.05», -5
// «-0.05».  k is brought into 0..kMaxNumberDecimals.
inline constexpr int kMaxNumberDecimals = 20;
struct NumberChars {
  char data[24];
  std::uint8_t size = 0;
  TextValue text() const { return TextValue(data, size); }
};
NumberChars FormatNumber(std::int32_t n, int decimals);

// FormatNumber as a temporary on the result stack (return convention of
// core/result_stack.h); missing 145 when the stack is full.
TextValue NumberToText(Runtime& rt, std::int32_t n, int decimals);

// The text a user typed, reduced to a text that TextToNumber reads: trimmed;
// then at most 20 characters copied from the left, stopping at the first
// that is neither among the locale's accepted characters nor ".", and at a
// "-" that is not the first one copied; leading zeros are dropped unless
// the zero is the last character or is followed by the locale's decimal
// character; the decimal character is copied as ".".  With English
// settings «  007.50 » gives «7.50» and «12-3» gives «12».  The result is a
// temporary (return convention); a missing text passes through.
TextValue CleanTypedNumber(Runtime& rt, TextValue typed, const LocaleTexts& locale);

// ---- The same, with the precision and locale of the runtime ---------------

// _PRECIS (state word 32), clamped.
int Precision(Runtime& rt);
std::int32_t Scale(Runtime& rt);
NumberResult IntegerToNumber(Runtime& rt, std::int16_t i);
IntegerResult NumberToInteger(Runtime& rt, std::int32_t n);
NumberResult ApplyNumberOperator(Runtime& rt, std::uint8_t op, std::int32_t a, std::int32_t c);
NumberResult TextIntegerToNumber(Runtime& rt, TextValue t);
NumberResult TextToNumber(Runtime& rt, TextValue t);
// With _PRECIS decimals.
TextValue NumberToText(Runtime& rt, std::int32_t n);
// With the locale texts of environment element 0.
TextValue CleanTypedNumber(Runtime& rt, TextValue typed);

}  // namespace vendalo
