/*
 * Builds edit masks and fills them with values by overwriting a copy of the mask, so a filled
 * result is exactly as long as its mask. A specification turns into a mask either by expanding its
 * grouped notation or by repeating the mask character of a type letter. The mode and the first
 * placeholder then choose how to fill: numbers are split into digits, rounded to the decimals of
 * the mask and written from the right, while texts are written from the left. The copy must be the
 * top temporary when its write pointer is taken, so nothing may be pushed between the two.
 */
#include "lang/edit_masks.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/locale_texts.h"

namespace vendalo {

namespace {

// Parallel tables: the index of a letter in the first picks its mask character in the second, so A
// (0) gives a backslash and N (4) gives "#".
constexpr char kMaskedLetters[] = "ABDLNN123456789";
constexpr char kLetterMasks[] = "\\\\\\\\###########0";

bool IsDigitPlaceholder(char c) { return c == '#' || c == '0'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Index of the first placeholder of a mask, or kNone.
std::uint16_t FirstPlaceholder(TextValue m) {
  for (std::uint16_t i = 0; i < m.size(); ++i) {
    char c = m[i];
    if (c == '\\' || c == '?' || c == '#' || c == '0') return i;
  }
  return kNone;
}

// A number text split into sign, integer digits and decimal digits, held in
// a small fixed buffer (at most 40 digits reach the mask).
struct NumberParts {
  bool negative = false;
  bool empty = true;
  char digits[48];  // integer digits then decimals
  int int_len = 0;
  int dec_len = 0;
};

// Cuts everything after the last digit, then collects the digits without their point: «-12.50 D»
// gives negative, 1250, int_len 2 and dec_len 2. A minus counts only as the first character, and a
// second point is skipped as stray.
void SplitNumber(TextValue v, NumberParts* out) {
  v = TextTrim(v, 3);
  std::uint16_t n = v.size();
  while (n > 0 && !IsDigit(v[static_cast<std::uint16_t>(n - 1)])) --n;
  std::uint16_t i = 0;
  if (n > 0 && v[0] == '-') {
    out->negative = true;
    i = 1;
  }
  bool in_dec = false;
  for (; i < n; ++i) {
    char c = v[i];
    if (c == '.' && !in_dec) {
      in_dec = true;
      continue;
    }
    if (!IsDigit(c)) continue;  // stray characters inside are passed over
    if (out->int_len + out->dec_len >= 40) break;
    out->digits[out->int_len + out->dec_len] = c;
    if (in_dec)
      ++out->dec_len;
    else
      ++out->int_len;
  }
  // «0» is not empty; only a text without digits is, and such a value is neither rounded nor
  // padded and shows no sign.
  out->empty = (out->int_len + out->dec_len) == 0;
}

// Rounds the decimals to k places, half away from zero on the magnitude.
void RoundDecimals(NumberParts* p, int k) {
  if (p->dec_len <= k) return;
  // The first dropped digit decides. The carry can run on into the integer digits because both
  // parts share one array: 9.996 to 2 places turns 999 into 000, and the shift below makes it 1000
  // with int_len 2, that is 10.00.
  bool up = p->digits[p->int_len + k] >= '5';
  p->dec_len = k;
  if (!up) return;
  int i = p->int_len + k - 1;
  for (; i >= 0; --i) {
    if (p->digits[i] == '9') {
      p->digits[i] = '0';
    } else {
      ++p->digits[i];
      break;
    }
  }
  if (i < 0) {  // carry out of the highest digit
    std::memmove(p->digits + 1, p->digits, p->int_len + p->dec_len);
    p->digits[0] = '1';
    ++p->int_len;
  }
}

}  // namespace

TextValue MaskOfType(Runtime& rt, char type, std::uint16_t width, bool fixed) {
  const char* at = std::strchr(kMaskedLetters, type);
  // strchr also finds the terminating null, so type 0 has to be refused separately.
  if (!at || type == 0) return TextValue();
  char mc = kLetterMasks[at - kMaskedLetters];
  ResultStack& rs = rt.results();
  TextValue t = rs.PushBytes(width, static_cast<std::uint8_t>(mc));
  if (t.missing()) return t;
  if (type >= '1' && type <= '9') {
    int k = type - '0';
    // Type 2 with width 8 puts the point at 8 - 2 - 1 = 5: «#####.##». A width not above the
    // number of decimals gives a negative position, and the mask stays without a point.
    int pos = static_cast<int>(width) - k - 1;
    if (pos >= 0) rs.TopData()[pos] = fixed ? '.' : CurrentLocaleTexts(rt).decimal;
  }
  return t;
}

TextValue ExpandGroupedMask(Runtime& rt, TextValue m) {
  if (m.missing()) return m;
  ResultMark mark(rt.results());
  std::uint16_t b = TextFind(m, ",."_tv, Scan::kPlain);
  if (b == kNone || b == 0) return mark.Return(m);
  std::uint16_t e = static_cast<std::uint16_t>(b + 2);
  std::int32_t n = 0;
  while (e < m.size() && IsDigit(m[e])) n = n * 10 + (m[e++] - '0');
  std::uint16_t f = kNone;
  for (std::uint16_t i = 0; i < m.size(); ++i)
    if (IsDigitPlaceholder(m[i])) {
      f = i;
      break;
    }
  if (f == kNone || f >= e) return mark.Return(m);
  // Mask parameters (.maskparms) may replace the count: field n + 1.
  TextValue params = rt.strings().Get(0, 10);
  if (!params.empty()) {
    // Field n+1 of the comma list, read as an integer.
    std::uint16_t field = static_cast<std::uint16_t>(n + 1);
    // Fields count from 1, so a written count of 2 picks the third field: with «0,1,3» it becomes
    // 3. Without such a field the written count stands. The pass at i == size closes the last
    // field.
    std::uint16_t start = 0, idx = 1;
    for (std::uint16_t i = 0; i <= params.size() && idx <= field; ++i) {
      if (i == params.size() || params[i] == ',') {
        if (idx == field) n = TextInteger(TextValue(params.ptr + start, i - start));
        ++idx;
        start = static_cast<std::uint16_t>(i + 1);
      }
    }
  }
  // The character before ",." fills the decimals and the units digit, the first placeholder the
  // positions further left: «###0,.2» becomes «###0.00».
  char d = m[static_cast<std::uint16_t>(b - 1)];
  char ech = m[f];
  bool has_comma = false;
  for (std::uint16_t i = f; i < e; ++i)
    if (m[i] == ',') has_comma = true;
  TextValue out = rt.results().PushCopy(m);
  if (out.missing()) return mark.Return(out);
  char* w = rt.results().TopData();
  int k = n;
  for (int pos = static_cast<int>(e) - 1, j = 0; pos >= static_cast<int>(f); --pos, ++j) {
    char c;
    if (j < k) {
      c = d;
    } else if (j == k && k > 0) {
      c = '.';
    } else {
      int units = k > 0 ? k + 1 : 0;  // j of the units digit
      if (j == units) {
        c = d;
      } else {
        int from_units = j - units;
        // Every fourth position left of the units digit is a comma, but never the first position
        // of the area, where it would have no digit before it.
        c = (has_comma && from_units % 4 == 3 && pos != static_cast<int>(f)) ? ',' : ech;
      }
    }
    w[pos] = c;
  }
  return mark.Return(out);
}

TextValue MaskOfSpecification(Runtime& rt, TextValue spec) {
  if (spec.missing() || spec.empty()) return spec;
  char c0 = spec[0];
  if (c0 == '\\' || c0 == '#' || c0 == '0') return ExpandGroupedMask(rt, spec);
  std::int32_t w = TextInteger(TextSub(spec, 1));
  // Clamped before the cast to 16 bits, which would otherwise turn 65537 into 1.
  if (w < 0) w = 0;
  if (w > 0xFFFF) w = 0xFFFF;
  return MaskOfType(rt, c0, static_cast<std::uint16_t>(w), true);
}

TextValue ApplyNumericMask(Runtime& rt, TextValue mask, TextValue number, bool fixed) {
  if (mask.missing()) return mask;
  if (number.missing()) return number;
  char decimal_char = '.', grouping_char = ',';
  if (!fixed) {
    LocaleTexts loc = CurrentLocaleTexts(rt);
    decimal_char = loc.decimal;
    grouping_char = loc.grouping;
  }
  ResultMark mark(rt.results());
  // Digit area: first to last "#" or "0" outside quoted sections.
  std::uint16_t first = kNone, last = kNone;
  {
    char quote = 0;
    for (std::uint16_t i = 0; i < mask.size(); ++i) {
      char c = mask[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == '\'' || c == '"') {
        quote = c;
        continue;
      }
      if (IsDigitPlaceholder(c)) {
        if (first == kNone) first = i;
        last = i;
      }
    }
  }
  TextValue out = rt.results().PushCopy(mask);
  if (out.missing() || first == kNone) return mark.Return(out);
  char* w = rt.results().TopData();

  // The area as a working copy whose "." may move right.
  std::uint16_t dp = kNone;  // position of the decimal point in the mask
  for (std::uint16_t i = first; i <= last; ++i)
    if (w[i] == '.') {
      dp = i;
      break;
    }
  int commas = 0;
  for (std::uint16_t i = first; i <= last && (dp == kNone || i < dp); ++i)
    if (w[i] == ',') ++commas;
  // Positions for integer digits. Without grouping the comma positions take digits too.
  auto int_positions = [&](bool grouping) {
    int end = dp == kNone ? last + 1 : dp;
    int n = end - first;
    return grouping ? n - commas : n;
  };
  NumberParts v;
  SplitNumber(number, &v);
  bool grouping = commas > 0;
  // Room is gained in two steps, first by giving up the commas, then by giving up decimals. In
  // «#,###.##», 12345.6 overwrites the comma and shows as «12345.60»; 123456.7 also moves the
  // point and shows as «123456.7».
  if (v.int_len > int_positions(grouping)) grouping = false;
  while (dp != kNone && dp < last && v.int_len > int_positions(false)) {
    // One decimal fewer: the point moves right past the next position.
    char tmp = w[dp + 1];
    w[dp + 1] = '.';
    w[dp] = tmp;
    ++dp;
  }
  // Taken after the point has moved, so that rounding uses the decimals that are really left.
  // Rounding and padding make dec_len equal to this count, which is why the point of the value
  // lands on dp.
  int decimals = dp == kNone ? 0 : last - dp;
  if (!v.empty) {
    RoundDecimals(&v, decimals);
    while (v.dec_len < decimals) v.digits[v.int_len + v.dec_len++] = '0';
  }

  // The characters of v from the right: decimals, ".", integer digits, "-".
  char chars[56];
  int nchars = 0;
  for (int i = v.int_len + v.dec_len - 1; i >= v.int_len; --i) chars[nchars++] = v.digits[i];
  const int point_index = v.dec_len > 0 ? nchars : -1;
  if (v.dec_len > 0) chars[nchars++] = '.';
  for (int i = v.int_len - 1; i >= 0; --i) chars[nchars++] = v.digits[i];
  if (v.negative && !v.empty) chars[nchars++] = '-';

  int next = 0;
  int pos = last;
  bool used_up = nchars == 0;
  while (pos >= first && !used_up) {
    char mc = w[pos];
    // A grouping comma uses up a position but no character of the value.
    if (mc == ',' && grouping && (dp == kNone || pos < dp)) {
      w[pos--] = grouping_char;
      continue;
    }
    char c = chars[next];
    if (c == '-' && next == nchars - 1) {
      w[pos--] = '-';
      used_up = true;
      break;
    }
    ++next;
    if (next == point_index + 1 && c == '.') {
      w[pos] = decimal_char;
      // A value without integer digits gets a zero before the point if the area has room: «.5» in
      // «##.##» shows as « 0.50».
      if (v.int_len == 0 && pos > first) {
        w[--pos] = '0';
      }
    } else {
      w[pos] = c;
    }
    --pos;
    if (next >= nchars) used_up = true;
  }
  // What is left of the area once v is used up.
  for (; pos >= first; --pos) {
    char mc = w[pos];
    // A "0" stays as a leading zero, and a separator stays only if the mask has no "#" directly
    // before it: 5 gives «0,005» in «0,000», but four blanks and 5 in «#,##0».
    char left = pos > first ? mask[pos - 1] : 0;
    if (mc == '#') {
      w[pos] = ' ';
    } else if (mc == ',') {
      w[pos] = (left == '#') ? ' ' : grouping_char;
    } else if (mc == '.') {
      w[pos] = (left == '#' && v.empty) ? ' ' : decimal_char;
    }
  }
  // Locale characters in a part of the area never reached (after the fill
  // started): "." and "," that were passed over are already written.
  return mark.Return(out);
}

TextValue ApplyTextMask(Runtime& rt, TextValue mask, TextValue value, int first_kind) {
  if (mask.missing()) return mask;
  if (value.missing()) return value;
  ResultMark mark(rt.results());
  TextValue out = rt.results().PushCopy(mask);
  if (out.missing()) return mark.Return(out);
  char* w = rt.results().TopData();
  std::uint16_t n = out.len;
  // Blanks between two backslashes stand for placeholders too.
  for (std::uint16_t i = 0; i + 1 < n; ++i) {
    if (w[i] == '\\' && w[i + 1] == ' ') {
      std::uint16_t j = static_cast<std::uint16_t>(i + 1);
      while (j < n && w[j] == ' ') ++j;
      if (j < n && w[j] == '\\') {
        for (std::uint16_t x = static_cast<std::uint16_t>(i + 1); x < j; ++x) w[x] = '\\';
        // Resumes at the closing backslash, which may open the next run of blanks.
        i = static_cast<std::uint16_t>(j - 1);
      }
    }
  }
  std::uint16_t next = 0;
  for (std::uint16_t j = 0; j < n; ++j) {
    char c = w[j];
    if (c == '\\' || (c == '?' && first_kind == 0)) {
      w[j] = next < value.size() ? value[next++] : ' ';
    } else if (c == '?') {
      w[j] = j < value.size() ? value[j] : ' ';
    }
  }
  return mark.Return(out);
}

TextValue ApplyMask(Runtime& rt, TextValue mask, TextValue value, int mode) {
  if (mask.missing()) return mask;
  std::uint16_t p = FirstPlaceholder(mask);
  if (p == kNone) return rt.results().PushCopy(mask);
  bool numeric_mask = IsDigitPlaceholder(mask[p]);
  if (mode == 1) return ApplyNumericMask(rt, mask, value, true);
  if (mode == 255 && numeric_mask) {
    // Only the characters are tested, not their order, and an empty value passes, so it blanks the
    // "#" positions. The test for 0 is needed because strchr matches the terminating null.
    bool looks_numeric = true;
    for (std::uint16_t i = 0; i < value.size(); ++i)
      if (!std::strchr(".-1234567890,D ", value[i]) || value[i] == 0) looks_numeric = false;
    if (looks_numeric) return ApplyNumericMask(rt, mask, value, false);
  }
  bool has_text_placeholder = false;
  for (std::uint16_t i = 0; i < mask.size(); ++i)
    if (mask[i] == '\\' || mask[i] == '?') has_text_placeholder = true;
  // Also reached by a numeric mask whose value does not look numeric: without a text placeholder,
  // «###» comes back unfilled.
  if (has_text_placeholder) return ApplyTextMask(rt, mask, value, mask[p] == '?' ? 1 : 0);
  return rt.results().PushCopy(mask);
}

}  // namespace vendalo
