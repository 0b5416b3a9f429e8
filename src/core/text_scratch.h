// Writable temporaries for the text operations (internal to src/core).
//
// Each copying text operation sizes its result first, obtains it here as one
// new slot of the result stack, and fills it in place; the text value it
// hands back then points at that slot.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/result_stack.h"
#include "core/text_value.h"

namespace vendalo::scratch {

// A new slot of `n` bytes (contents undefined) and its writable start, or
// null with `out` a missing text: 146 when n passes 65535, else the push's
// code (145).  Nothing is pushed on failure.
inline char* Push(ResultStack& rs, std::uint32_t n, TextValue& out) {
  if (n > 0xFFFF) {
    out = TextValue::Missing(rc::kStringTooLong);
    return nullptr;
  }
  out = rs.PushBytes(static_cast<std::uint16_t>(n), 255);
  if (out.missing()) return nullptr;
  return rs.TopData();
}

inline bool IsQuote(unsigned char ch) { return ch == '\'' || ch == '"'; }

// Letter case of A-Z / a-z only; every other byte is left alone.
inline char Upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch; }
inline char Lower(char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch; }

}  // namespace vendalo::scratch
