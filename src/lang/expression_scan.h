// Scanning helpers shared by the expression preparation, the operand reader
// and the evaluator: quoted sections, matching parentheses and operator
// characters.  Quoted sections are those of core/text_ops.h: a ' or " up to
// the next same character, no escape, an unclosed section runs to the end.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/text_value.h"

namespace vendalo::exprscan {

inline constexpr std::uint16_t kNone = 0xFFFF;

inline constexpr bool IsQuote(char ch) { return ch == '\'' || ch == '"'; }

// True for the operator characters "*/!%\xF7+-(;,:)=><&@|".
inline constexpr bool IsOperatorChar(unsigned char ch) {
  switch (ch) {
    case '*': case '/': case '!': case '%': case 0xF7: case '+': case '-': case '(':
    case ';': case ',': case ':': case ')': case '=': case '>': case '<': case '&':
    case '@': case '|':
      return true;
    default:
      return false;
  }
}

// Fed the characters of a text in order, tells for each whether it lies
// outside quoted sections (the quote characters themselves count as
// inside).  Starts outside.
class QuoteScanner {
 public:
  bool Outside(char ch) {
    if (quote_) {
      if (ch == quote_) quote_ = 0;
      return false;
    }
    if (IsQuote(ch)) {
      quote_ = ch;
      return false;
    }
    return true;
  }

 private:
  char quote_ = 0;
};

// Position of the ")" that closes the "(" at `open`, counting nested
// parentheses outside quoted sections; kNone when there is none.
inline std::uint16_t MatchingParen(TextValue t, std::uint16_t open) {
  std::int32_t depth = 0;
  QuoteScanner q;
  for (std::uint32_t i = open; i < t.len; ++i) {
    char ch = t.ptr[i];
    if (!q.Outside(ch)) continue;
    if (ch == '(') ++depth;
    if (ch == ')' && --depth == 0) return static_cast<std::uint16_t>(i);
  }
  return kNone;
}

// What a byte is to the operand scan: 0 nothing, 1 an operator character,
// 2 a quote.
inline constexpr struct ScanClasses {
  std::uint8_t of[256] = {};
  constexpr ScanClasses() {
    for (int ch = 0; ch < 256; ++ch) {
      if (IsOperatorChar(static_cast<unsigned char>(ch))) of[ch] = 1;
      if (IsQuote(static_cast<char>(ch))) of[ch] = 2;
    }
  }
} kScanClasses{};

// First operator character at or after `from` outside quoted sections
// (scanning starts outside quotes at `from`); kNone when there is none.
inline std::uint16_t FindOperatorChar(TextValue t, std::uint16_t from) {
  for (std::uint32_t i = from; i < t.len; ++i) {
    const auto ch = static_cast<unsigned char>(t.ptr[i]);
    const std::uint8_t c = kScanClasses.of[ch];
    if (c == 1) return static_cast<std::uint16_t>(i);
    if (c == 2) {
      // Over the quoted section; an unclosed one runs to the end.
      const void* close = std::memchr(t.ptr + i + 1, ch, t.len - i - 1);
      if (!close) return kNone;
      i = static_cast<std::uint32_t>(static_cast<const char*>(close) - t.ptr);
    }
  }
  return kNone;
}

}  // namespace vendalo::exprscan
