// Text operations that build an edited copy: replace, translate, keep,
// squeeze, wrap, quote, join, assign, repeat, overlay.
//
// Each sizes its result first and fills one new temporary (exactly one new
// slot above the caller's mark); a missing argument passes through.
#include <cstring>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_scratch.h"

namespace vendalo {
namespace {

// The first missing text of the arguments, or a present empty text.
TextValue FirstMissing(std::initializer_list<TextValue> ts) {
  // Argument order decides which code wins when several texts are missing.
  for (TextValue t : ts) {
    if (t.missing()) return t;
  }
  return TextValue();
}

// Shrinks a temporary filled in place to its first `n` bytes (it stays the
// one slot above `mark`).
TextValue Shrink(ResultStack& rs, std::uint16_t mark, const char* start, std::uint16_t n) {
  return rs.ReturnText(mark, TextValue(start, n));
}

}  // namespace

TextValue TextReplace(Runtime& rt, TextValue t, TextValue pattern, TextValue replacement,
                      Scan mode) {
  TextValue bad = FirstMissing({t, pattern, replacement});
  if (bad.missing()) return bad;
  ResultStack& rs = rt.results();
  // A lone quote would never be seen by a quote-aware search.
  if (pattern.len == 1 && scratch::IsQuote(pattern.at(0))) mode = Scan::kPlain;
  const std::uint32_t count = TextCount(t, pattern, mode);
  // The length change per match is signed, since a replacement may be shorter than the pattern.
  // Replacing "-" by "::" in "a-b-c" gives 5 + 2 * (2 - 1) = 7 bytes.
  const std::int64_t n = static_cast<std::int64_t>(t.len) +
                         static_cast<std::int64_t>(count) * (replacement.len - pattern.len);
  TextValue out;
  char* w = scratch::Push(rs, static_cast<std::uint32_t>(n), out);
  if (!w) {
    (void)RecordError(rt, 1, module::kStrConcat, rc::kMemTestError, 0);
    return out;
  }
  std::uint32_t from = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    // The search resumes behind the last match in the source text, so inserted replacements are
    // never searched again. The walk must use the same mode as the count above, because the buffer
    // was sized from that count.
    std::uint16_t h = TextFind(t, pattern, mode, static_cast<std::uint16_t>(from));
    std::memcpy(w, t.ptr + from, h - from);
    w += h - from;
    std::memcpy(w, replacement.ptr, replacement.len);
    w += replacement.len;
    from = static_cast<std::uint32_t>(h) + pattern.len;
  }
  std::memcpy(w, t.ptr + from, t.len - from);
  return out;
}

// Splits from into to.len groups of equal length and replaces each whole group by one character of
// to. With from "abcd" and to "xy", "ab" becomes "x" and "cd" becomes "y"; leftover characters at
// the end of from are ignored. The steps run one after another, so a later group also matches what
// an earlier one put in: from "ab" and to "bc" turn "a" into "c".
TextValue TextReplaceGroups(Runtime& rt, TextValue t, TextValue from, TextValue to) {
  TextValue bad = FirstMissing({t, from, to});
  if (bad.missing()) return bad;
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  TextValue cur = rs.PushCopy(t);
  if (cur.missing()) return cur;
  // Without characters to put in, there are no groups.
  if (to.len == 0) return cur;
  const std::uint16_t g = static_cast<std::uint16_t>(from.len / to.len);
  // Fewer characters in from than in to leave no full group, so the copy goes back unchanged.
  if (g == 0) return cur;
  for (std::uint16_t k = 0; k < to.len; ++k) {
    TextValue group(from.ptr + k * g, g), put(to.ptr + k, 1);
    TextValue next = TextReplace(rt, cur, group, put, Scan::kPlain);
    if (next.missing()) {
      rs.ReleaseTo(mark);
      return next;
    }
    cur = rs.ReturnText(mark, next);  // keep only the latest step
    if (cur.missing()) return cur;
  }
  return cur;
}

// Maps each character once, in place, by its first position in from. Unlike TextReplaceGroups, a
// mapped character is not looked at again: from "ab" and to "bc" turn "a" into "b".
TextValue TextTranslate(Runtime& rt, TextValue t, TextValue from, TextValue to) {
  TextValue bad = FirstMissing({t, from, to});
  if (bad.missing()) return bad;
  ResultStack& rs = rt.results();
  TextValue out = rs.PushCopy(t);
  if (out.missing()) return out;
  char* w = rs.TopData();
  for (std::uint16_t i = 0; i < out.len; ++i) {
    const void* f = from.len ? std::memchr(from.ptr, static_cast<unsigned char>(w[i]), from.len)
                             : nullptr;
    if (!f) continue;
    std::size_t idx = static_cast<const char*>(f) - from.ptr;
    if (idx < to.len) w[i] = to.ptr[idx];  // no counterpart: left as it is
  }
  return out;
}

TextValue TextKeep(Runtime& rt, TextValue t, TextValue set) {
  TextValue bad = FirstMissing({t, set});
  if (bad.missing()) return bad;
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  TextValue out;
  // The kept characters can't outnumber those of t, so t.len bytes are enough; the unused end is
  // cut off by Shrink.
  char* w = scratch::Push(rs, t.len, out);
  if (!w) return out;
  std::uint16_t n = 0;
  for (std::uint16_t i = 0; i < t.len; ++i) {
    if (set.len && std::memchr(set.ptr, t.at(i), set.len)) w[n++] = t.ptr[i];
  }
  return Shrink(rs, mark, w, n);
}

// Reduces each run of c to a single c. In quote-aware mode quoted sections are copied whole, so
// runs inside them survive.
TextValue TextSqueeze(Runtime& rt, TextValue t, char c, Scan mode) {
  if (t.missing()) return t;
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  TextValue out;
  char* w = scratch::Push(rs, t.len, out);
  if (!w) return out;
  std::uint32_t n = 0, i = 0;
  bool after_c = false;  // the previous visible character was c
  while (i < t.len) {
    const char ch = t.ptr[i];
    if (mode == Scan::kQuoteAware && scratch::IsQuote(static_cast<unsigned char>(ch))) {
      // Copy the quoted section as it stands.
      const void* close = std::memchr(t.ptr + i + 1, ch, t.len - i - 1);
      // Without a closing quote the section reaches to the end of the text.
      std::uint32_t end = close ? static_cast<std::uint32_t>(
                                      static_cast<const char*>(close) - t.ptr) + 1
                                : t.len;
      std::memcpy(w + n, t.ptr + i, end - i);
      n += end - i;
      i = end;
      // Forgets a c seen before the quotes; otherwise the first c after the section would be
      // dropped as part of that earlier run.
      after_c = false;
      continue;
    }
    if (ch == c && after_c) {
      ++i;
      continue;
    }
    after_c = ch == c;
    w[n++] = ch;
    ++i;
  }
  return Shrink(rs, mark, w, static_cast<std::uint16_t>(n));
}

TextValue TextWrap(Runtime& rt, TextValue t, char c) {
  if (t.missing()) return t;
  TextValue out;
  // The sum is made in 32 bits, so a text of 65535 bytes asks for 65537 and does not wrap to 1.
  char* w = scratch::Push(rt.results(), static_cast<std::uint32_t>(t.len) + 2, out);
  if (!w) return out;
  w[0] = c;
  std::memcpy(w + 1, t.ptr, t.len);
  w[t.len + 1] = ClosingChar(c);
  return out;
}

// Nothing is escaped: if t contains q, the other quote character is used, so it's with q set to a
// single quote is wrapped with double quotes. A text with both kinds is refused. A missing t gives
// kBadInputData here, not its own code.
TextValue TextQuote(Runtime& rt, TextValue t, char q) {
  if (t.missing()) return TextValue::Missing(rc::kBadInputData);
  const char other = q == '\'' ? '"' : '\'';
  const bool has_q = t.len && std::memchr(t.ptr, static_cast<unsigned char>(q), t.len);
  if (!has_q) return TextWrap(rt, t, q);
  // No length test is needed, because finding q has already shown that t is not empty.
  const bool has_other = std::memchr(t.ptr, static_cast<unsigned char>(other), t.len);
  if (has_other) return TextValue::Missing(rc::kBadInputData);
  return TextWrap(rt, t, other);
}

TextValue TextJoin(Runtime& rt, TextValue a, TextValue separator, TextValue b) {
  TextValue bad = FirstMissing({a, separator, b});
  if (bad.missing()) return bad;
  // The separator stands only between two non-empty texts: an empty a and b "x" give "x".
  if (a.len == 0 || b.len == 0) return rt.results().PushConcat(a, b);
  TextValue out;
  char* w = scratch::Push(rt.results(),
                          static_cast<std::uint32_t>(a.len) + separator.len + b.len, out);
  if (!w) return out;
  std::memcpy(w, a.ptr, a.len);
  std::memcpy(w + a.len, separator.ptr, separator.len);
  std::memcpy(w + a.len + separator.len, b.ptr, b.len);
  return out;
}

TextValue TextAssign(Runtime& rt, TextValue name, TextValue value) {
  // Both sides must hold text because TextJoin leaves out the separator next to an empty one: name
  // "A" with an empty value would give plain "A".
  if (name.size() == 0 || value.size() == 0) return TextValue::Missing(rc::kBadInputData);
  return TextJoin(rt, name, "="_tv, value);
}

TextValue TextRepeat(Runtime& rt, TextValue pattern, std::uint16_t count) {
  if (pattern.missing()) return pattern;
  TextValue out;
  // Widening before the multiplication keeps the true size: even 65535 * 65535 fits in 32 bits. A
  // count of 0 asks for 0 bytes and skips the loop.
  char* w = scratch::Push(rt.results(), static_cast<std::uint32_t>(pattern.len) * count, out);
  if (!w) return out;
  for (std::uint16_t k = 0; k < count; ++k) {
    std::memcpy(w + k * pattern.len, pattern.ptr, pattern.len);
  }
  return out;
}

TextValue TextOverlay(Runtime& rt, TextValue t, std::int32_t position, TextValue other) {
  TextValue bad = FirstMissing({t, other});
  if (bad.missing()) return bad;
  ResultStack& rs = rt.results();
  TextValue out = rs.PushCopy(t);
  if (out.missing()) return out;
  // A negative position counts from the end: in a 5-byte text -2 means 3, while -9 gives -4 and is
  // raised to 0.
  std::int32_t p = position < 0 ? t.len + position : position;
  if (p < 0) p = 0;
  if (p >= t.len) return out;
  std::uint32_t n = other.len;
  // The result keeps the length of t: at position 3 of 5 bytes, only the first 2 bytes of a 4-byte
  // other are written.
  if (n > static_cast<std::uint32_t>(t.len - p)) n = t.len - p;
  std::memmove(rs.TopData() + p, other.ptr, n);
  return out;
}

}  // namespace vendalo
