// Text operations that cut, compare, convert case and read integers.
#include "core/text_ops.h"

#include <climits>
#include <cstring>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_scratch.h"

namespace vendalo {

char ClosingChar(char open) {
  static constexpr char kPairs[] = "[](){}<>";
  for (int i = 0; i < 8; i += 2) {
    if (kPairs[i] == open) return kPairs[i + 1];
  }
  return open;
}

TextValue TextFromC(const char* s) {
  if (!s) return TextValue::Missing(rc::kBadInputData);
  std::size_t n = std::strlen(s);
  if (n > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  return TextValue(s, static_cast<std::uint16_t>(n));
}

const char* TextCString(Runtime& rt, TextValue t) {
  if (t.missing()) return "";
  TextValue slot;
  char* w = scratch::Push(rt.results(), static_cast<std::uint32_t>(t.len) + 1, slot);
  // No room for the copy: the caller gets the empty string rather than a
  // pointer to text without its terminator.
  if (!w) return "";
  std::memmove(w, t.ptr, t.len);
  w[t.len] = '\0';
  return w;
}

TextValue TextOrDefault(TextValue a, TextValue b) {
  // The raw length word: a missing text with a code passes through.
  return a.len != 0 ? a : b;
}

int TextCompare(TextValue a, TextValue b) {
  if (a.missing() || b.missing()) return rc::kStrOutBound;
  std::uint16_t n = a.len < b.len ? a.len : b.len;
  int c = n ? std::memcmp(a.ptr, b.ptr, n) : 0;  // memcmp compares unsigned bytes
  if (c < 0) return -1;
  if (c > 0) return 1;
  if (a.len == b.len) return 0;
  return a.len < b.len ? -1 : 1;
}

TextValue TextSub(TextValue t, std::int32_t start, std::uint16_t count) {
  if (t.missing()) return t;
  const std::int32_t len = t.len;
  std::int32_t n = count;
  if (start < 0) {
    start = len + start;
    if (start < 0) start = 0;
    n = len - start;  // a negative start always takes the rest
  } else if (count == kNone) {
    n = start <= len ? len - start : 0;
  }
  if (start > len) return TextValue(t.ptr + len, 0);  // empty, never past the end
  if (start + n > len) n = len - start;
  return TextValue(t.ptr + start, static_cast<std::uint16_t>(n));
}

namespace {

TextValue CaseCopy(Runtime& rt, TextValue t, char (*convert)(char)) {
  if (t.missing()) return t;
  ResultStack& rs = rt.results();
  TextValue r = rs.PushCopy(t);
  if (r.missing()) return r;
  char* w = rs.TopData();
  for (std::uint16_t i = 0; i < r.len; ++i) w[i] = convert(w[i]);
  return r;
}

bool InSet(TextValue set, unsigned char ch) {
  return set.present() && set.len && std::memchr(set.ptr, ch, set.len) != nullptr;
}

}  // namespace

TextValue TextUpper(Runtime& rt, TextValue t) { return CaseCopy(rt, t, scratch::Upper); }
TextValue TextLower(Runtime& rt, TextValue t) { return CaseCopy(rt, t, scratch::Lower); }

TextValue TextTrimSet(TextValue t, TextValue set, int sides) {
  if (t.missing()) return t;
  std::uint16_t b = 0, e = t.len;
  if (sides & 1) {
    while (b < e && InSet(set, t.at(b))) ++b;
  }
  if (sides & 2) {
    while (e > b && InSet(set, t.at(static_cast<std::uint16_t>(e - 1)))) --e;
  }
  return TextValue(t.ptr + b, static_cast<std::uint16_t>(e - b));
}

TextValue TextTrim(TextValue t, int sides) {
  // TextTrimSet with the set " \t", without looking the set up per character.
  if (t.missing()) return t;
  std::uint16_t b = 0, e = t.len;
  auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  if (sides & 1) {
    while (b < e && blank(t.ptr[b])) ++b;
  }
  if (sides & 2) {
    while (e > b && blank(t.ptr[e - 1])) --e;
  }
  return TextValue(t.ptr + b, static_cast<std::uint16_t>(e - b));
}

TextValue TextUnquote(TextValue t) {
  if (t.missing() || t.len < 2) return t;
  char q = t.ptr[0];
  if (!scratch::IsQuote(static_cast<unsigned char>(q)) || t.ptr[t.len - 1] != q) return t;
  return TextValue(t.ptr + 1, static_cast<std::uint16_t>(t.len - 2));
}

TextValue TextClean(Runtime& rt, TextValue t) {
  if (t.missing()) return t;
  TextValue v = TextUnquote(TextTrim(t, 3));
  if (v.len == t.len) return TextUpper(rt, v);
  return rt.results().PushCopy(v);
}

bool TextEnclosedBy(TextValue t, char c) {
  return t.present() && t.len >= 2 && t.ptr[0] == c && t.ptr[t.len - 1] == ClosingChar(c);
}

bool IsYesWord(TextValue t) {
  // The longest yes-word has three letters; upper-case into a local buffer.
  if (t.missing() || t.len == 0 || t.len > 3) return false;
  char up[3];
  for (std::uint16_t i = 0; i < t.len; ++i) up[i] = scratch::Upper(t.ptr[i]);
  return ListFind("YES,SI,Y,S,ON"_tv, TextValue(up, t.len), ',') != 0;
}

std::int32_t TextInteger(TextValue t) {
  if (t.missing()) return 0;
  if (IsYesWord(t)) return 1;
  std::uint16_t i = 0;
  while (i < t.len && (t.ptr[i] == ' ' || t.ptr[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.len && (t.ptr[i] == '-' || t.ptr[i] == '+')) {
    negative = t.ptr[i] == '-';
    ++i;
  }
  // Accumulate as a negative number so that INT32_MIN is reachable; a
  // longer run of digits saturates instead of overflowing.
  std::int64_t v = 0;
  for (; i < t.len && t.ptr[i] >= '0' && t.ptr[i] <= '9'; ++i) {
    v = v * 10 + (t.ptr[i] - '0');
    if (v > static_cast<std::int64_t>(INT32_MAX) + 1) v = static_cast<std::int64_t>(INT32_MAX) + 1;
  }
  if (negative) return static_cast<std::int32_t>(-v);
  return v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
}

}  // namespace vendalo
