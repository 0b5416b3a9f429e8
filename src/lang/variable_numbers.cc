/*
 * Does the arithmetic on numbers held as 32-bit integers scaled by a power of ten, with the
 * precision read afresh from its state word at each call that needs it. Products and quotients are
 * narrowed by wrapping, whereas TextToScaled clamps its result. The functions keep no state of
 * their own.
 */
#include "lang/variable_numbers.h"

#include "lang/system_variables.h"

namespace vendalo {
namespace varnum {

std::int32_t Scale(Runtime& rt) {
  std::int32_t p = GetStateWord(rt, sysvar::kPrecis);
  std::uint32_t s = 1;
  // Unsigned multiplication makes the wrap well defined: precision 2 gives 100, precision 10 gives
  // 1410065408.
  for (std::int32_t i = 0; i < p; ++i) s *= 10u;
  return static_cast<std::int32_t>(s);
}

std::int32_t RoundedDivide(std::int32_t x, std::int32_t y) {
  if (y == 0) return 0;
  // Dividing in 64 bits keeps the most negative value divided by -1 from overflowing; the
  // narrowing at the end wraps it.
  std::int64_t q = static_cast<std::int64_t>(x) / y;
  std::int64_t ax = x < 0 ? -static_cast<std::int64_t>(x) : x;
  std::int64_t ay = y < 0 ? -static_cast<std::int64_t>(y) : y;
  std::int64_t r = ax % ay;
  std::int64_t half = ay / 2;
  // 250 / 100 has quotient 2 and remainder 50, which reaches the half of 50, so the result is 3;
  // -250 / 100 gives -3. For a divisor of 1 or -1 the half is 0 and a remainder of 0 would pass
  // the comparison, turning 7 into 8, hence the first test.
  if (half != 0 && r >= half) {
    if (q > 0) ++q;
    else if (q < 0) --q;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
}

std::int32_t TruncatedDivide(std::int32_t x, std::int32_t y) {
  if (y == 0) return 0;
  std::int64_t q = static_cast<std::int64_t>(x) / y;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
}

std::int32_t Multiply(std::int32_t i, std::int32_t s) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(s));
}

std::int32_t TextToScaled(Runtime& rt, TextValue t) {
  if (t.missing()) return 0;
  std::int32_t p = GetStateWord(rt, sysvar::kPrecis);
  if (p < 0) p = 0;
  std::uint16_t b = 0, e = t.len;
  while (b < e && (t[b] == ' ' || t[b] == '\t')) ++b;
  while (e > b && (t[e - 1] == ' ' || t[e - 1] == '\t')) --e;

  // The "D" exponent, outside quoted sections.
  std::uint16_t d = e;
  char quote = 0;
  for (std::uint16_t i = b; i < e; ++i) {
    char c = t[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == 'D') {
      d = i;
      break;
    }
  }
  std::int32_t zeros = 0;
  // The zeros are counted here and supplied later by the source lambda. Reading stops once the
  // count has reached 64, which keeps it below 640 however long the exponent is.
  if (d < e) {
    std::uint16_t i = static_cast<std::uint16_t>(d + 1);
    while (i < e && t[i] == ' ') ++i;
    bool neg = false;
    if (i < e && (t[i] == '-' || t[i] == '+')) neg = t[i++] == '-';
    while (i < e && t[i] >= '0' && t[i] <= '9' && zeros < 64) zeros = zeros * 10 + (t[i++] - '0');
    if (neg) zeros = 0;
  }

  // Digit text: integer part, exactly p decimals, then the extra decimals;
  // at most 20 characters.
  char digits[21];
  int n = 0;
  std::uint16_t dot = d;
  for (std::uint16_t i = b; i < d; ++i) {
    if (t[i] == '.') {
      dot = i;
      break;
    }
  }
  auto put = [&](char c) {
    if (n < 20) digits[n++] = c;
  };
  // The characters of the mantissa followed by the exponent's zeros.
  auto source = [&](std::int32_t k, char* c) -> bool {
    std::int32_t mant = d - b;
    if (k < mant) {
      *c = t[b + k];
      return true;
    }
    if (k < mant + zeros) {
      *c = '0';
      return true;
    }
    return false;
  };
  // Positions run over the mantissa and then the zeros. For "15D2" at precision 2 there are 4
  // positions and no point, so the digits are 1500 followed by two padding zeros, giving 150000.
  std::int32_t total = (d - b) + zeros;
  std::int32_t dot_at = dot < d ? dot - b : -1;
  std::int32_t int_end = dot_at >= 0 ? dot_at : total;
  char c;
  for (std::int32_t k = 0; k < int_end; ++k)
    if (source(k, &c)) put(c);
  std::int32_t k = dot_at >= 0 ? dot_at + 1 : total;
  for (std::int32_t j = 0; j < p; ++j, ++k) put(source(k, &c) ? c : '0');
  int extra = 0;
  // Only decimals that really fit in the buffer are counted, because the count decides the power
  // of ten divided out below.
  for (; k < total; ++k) {
    if (source(k, &c) && n < 20) {
      put(c);
      ++extra;
    }
  }

  // String-to-long reading of the digit text.
  int i = 0;
  while (i < n && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  bool neg = false;
  if (i < n && (digits[i] == '-' || digits[i] == '+')) neg = digits[i++] == '-';
  std::int64_t v = 0;
  const std::int64_t kCap = 1000000000000000000LL;
  while (i < n && digits[i] >= '0' && digits[i] <= '9') {
    if (v < kCap) v = v * 10 + (digits[i] - '0');
    ++i;
  }
  if (extra > 0) {
    std::int64_t pw = 1;
    for (int j = 0; j < extra && pw < kCap; ++j) pw *= 10;
    // "12.345" at precision 2 reads as 12345 with one extra decimal, and (12345 + 5) / 10 gives
    // 1235. The sign is applied afterwards, so "-12.345" rounds away from zero to -1235.
    v = (v + pw / 2) / pw;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<std::int32_t>(v);
}

}  // namespace varnum
}  // namespace vendalo
