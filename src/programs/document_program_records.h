// The record operations the document actions use, kept apart from the
// screen headers (both name a kNoRecord of their own).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// A new record of file f: both halves blank, status 3.
[[nodiscard]] Code NewDocumentRecord(Runtime& rt, std::uint16_t f);
// Key 1 of f sought for `key`: 0 when a record with exactly that key
// (blanks aside) was read into both halves, 1 when there is none, or a code.
[[nodiscard]] Code ReadDocumentRecord(Runtime& rt, std::uint16_t f, TextValue key);
// Positions the lines file on the first record of the document key.
[[nodiscard]] Code FindFirstDocumentLine(Runtime& rt, std::uint16_t f, TextValue key);

}  // namespace vendalo
