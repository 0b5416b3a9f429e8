// Moving one line of a document between the line table and the lines
// screen of the current window record (the fields of the lines phase).
//
// Column i stands for screen field i while i is within the screen's field
// count; a column beyond the screen's fields is computed: its value is item
// (i - field count) of LNASSIGN$ in the screen's options, evaluated.
//
// REQUIRES: a current window record showing the lines screen (the screen
// layer's field values, screen/field_values.h).
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// Stores the screen into line `line`: each column gets the value of its
// screen field (first values buffer) or of its LNASSIGN$ item, written with
// WriteCell (so a line beyond the lines in use appends blank lines first).
// 168 for a line outside 1 to the maximum; 141 for no table; 163 without a
// window record; the first failing value's or write's code.
[[nodiscard]] Code StoreScreenInLine(Runtime& rt, std::uint16_t table, std::uint16_t line);

// Loads line `line` into the screen: each screen field within the columns
// gets its cell's text (beyond the lines in use the empty text, which the
// field shows as its empty value), stored with StoreField rule 128 + 16
// (shown, and put into the lines file's record for fields bound to it);
// each column beyond the screen's fields has its LNASSIGN$ item evaluated
// for effect.  141 for no table; the first failure's code.
[[nodiscard]] Code LoadLineIntoScreen(Runtime& rt, std::uint16_t table, std::uint16_t line);

}  // namespace vendalo
