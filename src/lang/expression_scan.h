// Scanning helpers shared by the expression preparation, the operand reader
// and the evaluator: quoted sections, matching parentheses and operator
// characters.  Quoted sections are those of core/text_ops.h: a ' or " up to
// the next same character, no escape, an unclosed section runs to the end.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo::exprscan {

inline constexpr std::uint16_t kNone = 0xFFFF;

inline bool IsQuote(char ch) { return ch == '\'' || ch == '"'; }

// True for the operator characters "*/!%\xF7+-(;,:)=><&@|".
inline bool IsOperatorChar(unsigned char ch) {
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

// First operator character at or after `from` outside quoted sections
// (scanning starts outside quotes at `from`); kNone when there is none.
inline std::uint16_t FindOperatorChar(TextValue t, std::uint16_t from) {
  QuoteScanner q;
  for (std::uint32_t i = from; i < t.len; ++i) {
    char ch = t.ptr[i];
    if (q.Outside(ch) && IsOperatorChar(static_cast<unsigned char>(ch)))
      return static_cast<std::uint16_t>(i);
  }
  return kNone;
}

}  // namespace vendalo::exprscan
