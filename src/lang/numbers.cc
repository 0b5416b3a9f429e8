#include "lang/numbers.h"

#include <cstdint>
#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/locale_texts.h"

namespace vendalo {

namespace {

constexpr std::int64_t kMin32 = INT32_MIN;
constexpr std::int64_t kMax32 = INT32_MAX;

bool Fits32(std::int64_t v) { return v >= kMin32 && v <= kMax32; }

NumberResult Checked(std::int64_t v) {
  if (!Fits32(v)) return {0, rc::kExpCalcError};
  return {static_cast<std::int32_t>(v), 0};
}

std::int64_t Abs64(std::int64_t v) { return v < 0 ? -v : v; }

// 10 to the power e for 0 <= e <= 18.
constexpr std::int64_t kPowers10[19] = {1,
                                        10,
                                        100,
                                        1000,
                                        10000,
                                        100000,
                                        1000000,
                                        10000000,
                                        100000000,
                                        1000000000,
                                        10000000000,
                                        100000000000,
                                        1000000000000,
                                        10000000000000,
                                        100000000000000,
                                        1000000000000000,
                                        10000000000000000,
                                        100000000000000000,
                                        1000000000000000000};
std::int64_t Pow10(int e) { return kPowers10[e]; }

// x / y rounded half away from zero, 0 when y is 0.
// REQUIRES: |x| and |y| below 2^62 (so that neither negation nor 2r can
// overflow); every caller passes 32-bit values or products of two of them.
std::int64_t RoundDiv(std::int64_t x, std::int64_t y) {
  if (y == 0) return 0;
  std::int64_t q = x / y;
  std::int64_t r = Abs64(x % y);
  if (2 * r < Abs64(y)) return q;
  return ((x < 0) != (y < 0)) ? q - 1 : q + 1;
}

// RoundDiv by 10 to the power p (0 <= p <= kMaxPrecision), with the
// divisor a constant for each precision so that no hardware division is
// needed on the arithmetic's hottest path.
template <std::int64_t kDivisor>
std::int64_t RoundDivConst(std::int64_t x) {
  std::int64_t q = x / kDivisor;
  std::int64_t r = Abs64(x % kDivisor);
  if (2 * r < kDivisor) return q;
  return x < 0 ? q - 1 : q + 1;
}
std::int64_t RoundDivScale(std::int64_t x, int p) {
  switch (p) {
    case 0: return x;
    case 1: return RoundDivConst<10>(x);
    case 2: return RoundDivConst<100>(x);
    case 3: return RoundDivConst<1000>(x);
    case 4: return RoundDivConst<10000>(x);
    case 5: return RoundDivConst<100000>(x);
    case 6: return RoundDivConst<1000000>(x);
    case 7: return RoundDivConst<10000000>(x);
    case 8: return RoundDivConst<100000000>(x);
    default: return RoundDivConst<1000000000>(x);
  }
}

// The integer part, truncated toward zero.
std::int32_t IntPart(std::int32_t x, std::int32_t scale) { return x / scale; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Accumulates one more digit into a magnitude that saturates just above the
// 32-bit range, so that long digit runs neither overflow nor lose the fact
// that they did not fit.
constexpr std::int64_t kSaturated = kMax32 * 100;
void PushDigit(std::int64_t* acc, int digit) {
  if (*acc >= kSaturated) return;
  *acc = *acc * 10 + digit;
}

}  // namespace

// ---- Scale and rounding -------------------------------------------------

std::int32_t Scale(int precision) {
  return static_cast<std::int32_t>(Pow10(ClampPrecision(precision)));
}

NumberResult RoundedDivide(std::int32_t x, std::int32_t y) { return Checked(RoundDiv(x, y)); }

NumberResult RoundToDecimals(std::int32_t n, int precision, int decimals) {
  const int p = ClampPrecision(precision);
  if (decimals >= p) return {n, 0};
  // Rounding a 32-bit value to 11 or more places below its last digit
  // always gives 0; cap the exponent there so that v stays small.
  std::int64_t drop = static_cast<std::int64_t>(p) - decimals;
  if (drop > 11) drop = 11;
  const std::int64_t v = Pow10(static_cast<int>(drop));
  std::int64_t x = n;
  x += (x >= 0) ? v / 2 : -(v / 2);
  return Checked(x / v * v);
}

NumberResult IntegerToNumber(std::int16_t i, int precision) {
  return Checked(static_cast<std::int64_t>(i) * Scale(precision));
}

IntegerResult NumberToInteger(std::int32_t n, int precision) {
  const std::int64_t q = RoundDivScale(n, ClampPrecision(precision));
  // Conversion to a 16-bit type keeps the low 16 bits (modular since C++20).
  const auto low = static_cast<std::int16_t>(static_cast<std::uint16_t>(q & 0xFFFF));
  if (q < INT16_MIN || q > UINT16_MAX) return {low, rc::kExpCalcError};
  return {low, 0};
}

// ---- Arithmetic of the expression operators ------------------------------

NumberResult ApplyNumberOperator(std::uint8_t op, std::int32_t a, std::int32_t c, int precision) {
  const int p = ClampPrecision(precision);
  const std::int32_t s = Scale(p);
  const std::int64_t a64 = a;
  const std::int64_t c64 = c;
  // The integer parts cost two divisions; only the bit operators need them.
  const bool bits = op == numop::kBitAnd || op == numop::kBitOr || op == numop::kBitOrAt ||
                    op == numop::kLogicalXor || op == numop::kRound;
  const std::int32_t ia = bits ? IntPart(a, s) : 0;
  const std::int32_t ic = bits ? IntPart(c, s) : 0;
  auto truth = [s](bool b) { return NumberResult{b ? s : 0, 0}; };
  switch (op) {
    case numop::kMultiply:
      return Checked(RoundDivScale(a64 * c64, p));
    case numop::kDivide:
      if (c == 0) return {0, 0};
      return Checked(RoundDiv(a64 * s, c64));
    case numop::kRound: {
      // The decimals are the integer part of c kept to 16 bits.
      const int k = static_cast<std::int16_t>(static_cast<std::uint16_t>(ic & 0xFFFF));
      if (k < p) return RoundToDecimals(a, p, k);
      if (a == 0) return {0, 0};
      std::int64_t v = a64;
      for (int i = p; i < k; ++i) {
        v *= 10;
        if (!Fits32(v)) return {0, rc::kExpCalcError};
      }
      return {static_cast<std::int32_t>(v), 0};
    }
    case numop::kPercent:
      return Checked(RoundDiv(RoundDiv(a64 * c64, 100), s));
    case numop::kLessPercent:
      return Checked(a64 - RoundDiv(RoundDiv(a64 * c64, 100), s));
    case numop::kAdd:
      return Checked(a64 + c64);
    case numop::kSubtract:
      return Checked(a64 - c64);
    case numop::kGreater:
      return truth(a > c);
    case numop::kLess:
      return truth(a < c);
    case numop::kEqual:
      return truth(a == c);
    case numop::kGreaterEqual:
      return truth(a >= c);
    case numop::kLessEqual:
      return truth(a <= c);
    case numop::kNotEqual:
      return truth(a != c);
    case numop::kBitAnd:
      return Checked(static_cast<std::int64_t>(ia & ic) * s);
    case numop::kBitOr:
    case numop::kBitOrAt:
      if ((ia & ic) != 0) return {0, 0};
      return Checked(static_cast<std::int64_t>(ia | ic) * s);
    case numop::kLogicalAnd:
      return truth((a & 0xFFFF) != 0 && (c & 0xFFFF) != 0);
    case numop::kLogicalOr:
      return truth((a & 0xFFFF) != 0 || (c & 0xFFFF) != 0);
    case numop::kLogicalXor:
      return truth(!(ia == 0 && ic == 0) && (ia & ic) == 0);
    default:
      return {0, rc::kSyntaxError};
  }
}

// ---- Texts to numbers ------------------------------------------------------

std::int32_t LeadingInteger(TextValue t, bool* overflow) {
  if (overflow) *overflow = false;
  const std::uint16_t n = t.size();
  std::uint16_t i = 0;
  while (i < n && IsBlank(t[i])) ++i;
  bool negative = false;
  if (i < n && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::int64_t acc = 0;
  for (; i < n && IsDigit(t[i]); ++i) PushDigit(&acc, t[i] - '0');
  const std::int64_t v = negative ? -acc : acc;
  if (Fits32(v)) return static_cast<std::int32_t>(v);
  if (overflow) *overflow = true;
  return negative ? INT32_MIN : INT32_MAX;
}

NumberResult TextIntegerToNumber(TextValue t, int precision) {
  const std::int64_t v = static_cast<std::int64_t>(TextInteger(t)) * Scale(precision);
  if (Fits32(v)) return {static_cast<std::int32_t>(v), 0};
  return {v < 0 ? INT32_MIN : INT32_MAX, rc::kExpCalcError};
}

NumberResult TextToNumber(TextValue t, int precision) {
  const int p = ClampPrecision(precision);
  t = TextTrim(t, 3);
  if (t.missing()) return {0, 0};

  // The common literal: a few digits, perhaps a point and at most P
  // decimals, nothing else.  It gives what the general reading below gives,
  // without its passes.
  if (t.len > 0 && t.len <= 9) {
    std::int64_t digits = 0;
    int decimals = -1;  // -1: no point yet
    std::uint16_t i = 0;
    for (; i < t.len; ++i) {
      const char ch = t.ptr[i];
      if (IsDigit(ch)) {
        digits = digits * 10 + (ch - '0');
        if (decimals >= 0) ++decimals;
      } else if (ch == '.' && decimals < 0) {
        decimals = 0;
      } else {
        break;
      }
    }
    if (i == t.len && decimals <= p) {
      const std::int64_t v = digits * Pow10(p - (decimals < 0 ? 0 : decimals));
      if (Fits32(v)) return {static_cast<std::int32_t>(v), 0};
      return {INT32_MAX, rc::kExpCalcError};
    }
  }

  // «base D n»: n zeros follow the base.  More than 20 of them push any
  // non-zero digit out of range, so the count is capped there.
  std::int32_t zeros = 0;
  // Most numbers hold no "D" at all; only then is the quote-aware search
  // needed.
  const std::uint16_t d = t.len == 0 || std::memchr(t.ptr, 'D', t.len) == nullptr
                              ? kNone
                              : TextFindChar(t, 0, 'D', Scan::kQuoteAware);
  if (d != kNone) {
    zeros = LeadingInteger(TextSub(t, d + 1));
    if (zeros < 0) zeros = 0;
    if (zeros > 20) zeros = 20;
    t = TextSub(t, 0, d);
  }

  const std::uint16_t n = t.size();
  std::uint16_t i = 0;
  bool negative = false;
  if (i < n && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  std::int64_t acc = 0;
  for (; i < n && IsDigit(t[i]); ++i) PushDigit(&acc, t[i] - '0');

  bool round_up = false;
  if (i == n) {
    // The appended zeros extend the integer part.
    for (std::int32_t z = 0; z < zeros; ++z) PushDigit(&acc, 0);
    for (int k = 0; k < p; ++k) PushDigit(&acc, 0);
  } else if (t[i] == '.') {
    ++i;
    // Exactly P decimals (missing ones are 0; zeros appended after the
    // decimals change nothing), then the first further digit decides the
    // rounding of all the further ones.
    int k = 0;
    for (; k < p && i < n && IsDigit(t[i]); ++k, ++i) PushDigit(&acc, t[i] - '0');
    const bool stopped = k < p;
    for (; k < p; ++k) PushDigit(&acc, 0);
    if (!stopped && i < n && IsDigit(t[i])) round_up = t[i] >= '5';
  } else {
    // Reading stopped inside the integer part.
    for (int k = 0; k < p; ++k) PushDigit(&acc, 0);
  }
  if (round_up) ++acc;
  const std::int64_t v = negative ? -acc : acc;
  if (Fits32(v)) return {static_cast<std::int32_t>(v), 0};
  return {negative ? INT32_MIN : INT32_MAX, rc::kExpCalcError};
}

// ---- Numbers to texts ------------------------------------------------------

NumberChars FormatNumber(std::int32_t n, int decimals) {
  int k = decimals < 0 ? 0 : (decimals > kMaxNumberDecimals ? kMaxNumberDecimals : decimals);
  // Digits of |n|, least significant first, left-padded with zeros until
  // there are more than k of them.
  char digits[kMaxNumberDecimals + 2];
  int count = 0;
  std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  do {
    digits[count++] = static_cast<char>('0' + m % 10);
    m /= 10;
  } while (m != 0);
  while (count <= k) digits[count++] = '0';
  // Trailing zero decimals go, one by one.
  int low = 0;
  while (k > 0 && digits[low] == '0') {
    ++low;
    --k;
  }
  NumberChars out;
  std::uint8_t len = 0;
  if (n < 0) out.data[len++] = '-';
  for (int j = count - 1; j >= low; --j) {
    if (k > 0 && j == low + k - 1) out.data[len++] = '.';
    out.data[len++] = digits[j];
  }
  out.size = len;
  return out;
}

TextValue NumberToText(Runtime& rt, std::int32_t n, int decimals) {
  return rt.results().PushCopy(FormatNumber(n, decimals).text());
}

TextValue CleanTypedNumber(Runtime& rt, TextValue typed, const LocaleTexts& locale) {
  if (typed.missing()) return typed;
  const TextValue t = TextTrim(typed, 3);
  char out[20];
  std::uint16_t len = 0;
  bool significant = false;  // a digit other than a leading zero was copied
  for (std::uint16_t i = 0; i < t.size() && len < sizeof out; ++i) {
    const char c = t[i];
    if (c != '.' && TextFindChar(locale.accepted, 0, c, Scan::kPlain) == kNone) break;
    if (c == '-' && len != 0) break;
    if (c == '0' && !significant) {
      const bool last = i + 1 == t.size();
      if (!last && t[i + 1] != locale.decimal) continue;
    }
    if (c == locale.decimal) {
      out[len++] = '.';
    } else {
      out[len++] = c;
    }
    if (IsDigit(c) || c == locale.decimal) significant = true;
  }
  return rt.results().PushCopy(TextValue(out, len));
}

}  // namespace vendalo
