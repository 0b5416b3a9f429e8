// Plain and quote-aware search primitives.
//
// Quote-aware scanning from a position p: a ' or " opens a quoted section
// that ends at the next occurrence of the same character (no escape; an
// unclosed section runs to the end).  Characters inside a section, and the
// quote characters themselves, are never found.  Every search starts
// outside any section at its own starting position.
#include <cstring>

#include "core/text_ops.h"
#include "core/text_scratch.h"

namespace vendalo {
namespace {

// First position >= from whose character satisfies `hit`, or kNone.
template <class Pred>
std::uint16_t ScanFor(TextValue t, std::uint32_t from, Scan mode, Pred hit) {
  if (t.missing()) return kNone;
  // Widened to 32 bits so that i can step past the last position without wrapping. A hit is at
  // most 65534, so it can't be confused with kNone.
  const std::uint32_t len = t.len;
  std::uint32_t i = from;
  if (mode == Scan::kPlain) {
    for (; i < len; ++i) {
      if (hit(t.at(static_cast<std::uint16_t>(i)))) return static_cast<std::uint16_t>(i);
    }
    return kNone;
  }
  while (i < len) {
    unsigned char ch = t.at(static_cast<std::uint16_t>(i));
    if (scratch::IsQuote(ch)) {
      // A quote as the last character leaves zero bytes to search, which counts as unclosed.
      // Otherwise scanning resumes behind the closing quote: looking for b in a'b'b jumps from 1
      // to 4 and finds 4.
      const void* close = std::memchr(t.ptr + i + 1, ch, len - i - 1);
      if (!close) return kNone;
      i = static_cast<std::uint32_t>(static_cast<const char*>(close) - t.ptr) + 1;
      continue;
    }
    if (hit(ch)) return static_cast<std::uint16_t>(i);
    ++i;
  }
  return kNone;
}

}  // namespace

std::uint16_t TextFindChar(TextValue t, std::uint16_t from, char c, Scan mode) {
  if (mode == Scan::kPlain) {
    // The range check must come first, because the length passed to memchr below would go negative
    // for a start past the end.
    if (t.missing() || from >= t.len) return kNone;
    const void* hit = std::memchr(t.ptr + from, c, t.len - from);
    return hit ? static_cast<std::uint16_t>(static_cast<const char*>(hit) - t.ptr) : kNone;
  }
  const unsigned char want = static_cast<unsigned char>(c);
  return ScanFor(t, from, mode, [want](unsigned char ch) { return ch == want; });
}

std::uint16_t TextFindAny(TextValue t, std::uint16_t from, TextValue set, Scan mode) {
  if (set.missing() || set.len == 0) return kNone;
  return ScanFor(t, from, mode,
                 [set](unsigned char ch) { return std::memchr(set.ptr, ch, set.len) != nullptr; });
}

std::uint16_t TextFindLastChar(TextValue t, char c, Scan mode) {
  // Repeated forward search: each restarts just after a visible hit, which
  // is where a single scan would be as well.
  std::uint16_t last = kNone;
  for (std::uint32_t p = 0;;) {
    std::uint16_t h = TextFindChar(t, static_cast<std::uint16_t>(p), c, mode);
    if (h == kNone) return last;
    last = h;
    // Since h was found outside quotes, h + 1 is outside too, and a fresh quote-aware search may
    // start there.
    p = static_cast<std::uint32_t>(h) + 1;
    if (p >= t.len) return last;
  }
}

std::uint16_t TextFindLastAny(TextValue t, TextValue set, Scan mode) {
  std::uint16_t last = kNone;
  for (std::uint32_t p = 0;;) {
    std::uint16_t h = TextFindAny(t, static_cast<std::uint16_t>(p), set, mode);
    if (h == kNone) return last;
    last = h;
    p = static_cast<std::uint32_t>(h) + 1;
    if (p >= t.len) return last;
  }
}

std::uint16_t TextFind(TextValue t, TextValue pattern, Scan mode, std::uint16_t from) {
  if (t.missing() || pattern.missing()) return kNone;
  const std::uint32_t len = t.len, plen = pattern.len;
  if (plen > len) return kNone;
  // An empty pattern matches right at the start position, the end of the text included, without
  // regard to quotes.
  if (plen == 0) return from <= len ? from : kNone;
  const unsigned char first = pattern.at(0);
  for (std::uint32_t p = from; p + plen <= len;) {
    std::uint16_t h = ScanFor(t, p, mode, [first](unsigned char ch) { return ch == first; });
    // Later candidates lie even nearer the end, so the first one without room for the whole
    // pattern ends the search.
    if (h == kNone || h + plen > len) return kNone;
    // Compares raw bytes: in quote-aware mode only the first character has to be outside quotes,
    // the rest may run into a quoted section.
    if (std::memcmp(t.ptr + h, pattern.ptr, plen) == 0) return h;
    // Advances by one, not by the pattern length, so that aab is still found at 1 in aaab after
    // the mismatch at 0.
    p = static_cast<std::uint32_t>(h) + 1;
  }
  return kNone;
}

std::uint16_t TextFindLast(TextValue t, TextValue pattern, Scan mode) {
  if (pattern.missing() || pattern.len == 0) return kNone;
  std::uint16_t last = kNone;
  for (std::uint32_t p = 0; p < t.size();) {
    std::uint16_t h = TextFind(t, pattern, mode, static_cast<std::uint16_t>(p));
    if (h == kNone) break;
    last = h;
    // Overlapping occurrences count here: aa in aaa is hit at 0 and 1, giving 1.
    p = static_cast<std::uint32_t>(h) + 1;
  }
  return last;
}

std::uint16_t TextCount(TextValue t, TextValue pattern, Scan mode) {
  // Without this check an empty pattern would match at p again and again, and the loop would never
  // advance.
  if (pattern.missing() || pattern.len == 0) return 0;
  std::uint16_t n = 0;
  for (std::uint32_t p = 0; p < t.size();) {
    std::uint16_t h = TextFind(t, pattern, mode, static_cast<std::uint16_t>(p));
    if (h == kNone) break;
    ++n;
    // Skips the whole match, so aa occurs once in aaa and twice in aaaa.
    p = static_cast<std::uint32_t>(h) + pattern.len;
  }
  return n;
}

TextValue TextBracketed(TextValue t, char open, Scan mode) {
  if (t.missing()) return t;
  // Failure gives an empty view at the end of t, which is still a present text.
  const TextValue empty(t.ptr + t.len, 0);
  const char close = ClosingChar(open);
  std::uint16_t o = TextFindChar(t, 0, open, mode);
  if (o == kNone) return empty;
  const std::uint16_t begin = static_cast<std::uint16_t>(o + 1);
  std::uint16_t c = TextFindChar(t, begin, close, mode);
  if (c == kNone) return empty;
  // Identical delimiters can't nest, so the next one closes the pair.
  if (open == close) return TextValue(t.ptr + begin, static_cast<std::uint16_t>(c - begin));
  const TextValue o_text(&open, 1), c_text(&close, 1);
  for (;;) {
    TextValue candidate(t.ptr + begin, static_cast<std::uint16_t>(c - begin));
    // Tries each closer in turn until the contents balance. In (a(b)c) the closer at 4 gives a(b,
    // one opener against none; the closer at 6 gives a(b)c, one against one, which is returned.
    // For ((a) the closers run out and the result is empty.
    if (TextCount(candidate, o_text, mode) == TextCount(candidate, c_text, mode)) {
      return candidate;
    }
    c = TextFindChar(t, static_cast<std::uint16_t>(c + 1), close, mode);
    if (c == kNone) return empty;
  }
}

}  // namespace vendalo
