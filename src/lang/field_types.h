// Field types: what a field's one-letter type means for its value — how a
// typed value becomes its stored form, how a stored value is shown, how a
// value is fitted to the field's width.  The stored form is always text.
// Results are copies on the result stack (return convention).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Cut or pad to the width (V: unchanged; A B C P: left-aligned; D F in
// width 6: the last six of eight characters; others right-aligned, a number
// longer than the width rounded to fit, missing 168 when its integer part
// does not fit).
TextValue FitToWidth(Runtime& rt, char type, TextValue value, std::uint16_t width);
// The stored form of a typed value; width 65535 means no fitting.
TextValue NormaliseInput(Runtime& rt, char type, TextValue typed, std::uint16_t width);
// The display form of a stored value.
TextValue ShowValue(Runtime& rt, char type, TextValue stored, std::uint16_t width);
// The number text formatted with the mask of decimal count k (1..9) and the
// width (fixed characters).
TextValue FormatWithDecimals(Runtime& rt, int decimals, TextValue number, std::uint16_t width);

// The real type letter and width of variable field type n (0..99), taken
// from the text variable "_V<n>$": its first character and the integer of
// the rest.  181 when the variable does not exist.
struct FieldType {
  char type = 0;
  std::uint16_t width = 0;
};
[[nodiscard]] Code VariableFieldType(Runtime& rt, std::uint16_t n, FieldType* out);
// A print mask with the decimal count after ",." filled in ("#": _DX when
// it is not 0, else _PRECIS; a number n: the type letter of variable field
// type n); unchanged when that cannot be done.
TextValue VariableDecimals(Runtime& rt, TextValue mask);

}  // namespace vendalo
