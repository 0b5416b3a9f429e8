// Array variables: arrays of one to four dimensions whose elements are
// integers (2 bytes), numbers (4 bytes) or fixed-width texts.
//
// An array's name carries its "(" (as in "X#(" or "T$("); it is kept in
// element 3 of string list 12, and its descriptor is the element of typed
// array 6 with the same index.  The elements live in one memory block of
// owner code 10 of count × width bytes, the last subscript varying fastest.
// Sizes, the element count and the block size are 16-bit, so an array holds
// at most 65535 bytes.
//
// A name whose dimensioning failed stays entered without an array (its
// descriptor is absent or zeroed): its elements then give 168, and
// dimensioning it again gives 157.
//
// Array errors of 128 and above are recorded with module 10 (VarStruct).
#pragma once

#include <cstdint>
#include <span>

#include "core/result_code.h"
#include "core/text_builder.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kMaxDimensions = 4;

// Element of typed array 6.
struct ArrayDescriptor {
  std::uint16_t kind;   // element kind: 2, 3 or 6 (0: no array)
  std::uint16_t width;  // element width in bytes
  std::uint16_t dimensions;
  std::uint16_t count;  // number of elements
  std::uint16_t sizes[kMaxDimensions];  // bound + 1; 1 for unused dimensions
  TextBuilder data;     // {code, capacity, block (owner 10), used length}
};

// View of the descriptor of an array name; null when there is no array of
// that name (never dimensioned, or dimensioning failed).  Valid until typed
// array 6 next changes (a dimensioning or a roll-back).
const ArrayDescriptor* FindArray(Runtime& rt, TextValue name);

// Creates an array of `bounds.size()` dimensions, size bound + 1 each, of
// element kind `kind`.  For kind 3 the element width is the length of the
// initial value popped from the argument stack (string list 35; the null
// marker, the single character ESC, is the empty text) and every element
// starts as that value; the other kinds start at 0.
// Results: 157 when the name exists or cannot be entered (nothing changes);
// then, with the name left entered without an array: 149 for more than
// four (or no) bounds, a negative bound or a bound above 65534, or an
// element count or block size above 65535; 128 for a kind other than 2, 3
// and 6; 147 for one element or an element width of 0; 145 when the block
// or the descriptor cannot be stored.
[[nodiscard]] Code DimensionArray(Runtime& rt, TextValue name, std::span<const std::int32_t> bounds,
                                  std::uint16_t kind);

// Position of an element: Σ x(i) × s(i+1) × ... × s(c) over the c given
// subscripts, the sizes of dimensions beyond the array's counting 1.  Only
// the total is checked: 168 when negative or at or beyond the element
// count (recorded); 168 as well when the array does not exist.
[[nodiscard]] Code ElementPosition(const ArrayDescriptor& a, std::span<const std::int32_t> subs,
                                   std::uint16_t* position);

// Pushes the value of an element: kind 2 as a number (the 16-bit value
// times 10 to the power _PRECIS), kinds 3 and 6 as their bytes (a text
// element has the full element width).  Up to four subscripts are taken.
// An array name that is not entered is first dimensioned with the
// subscripts as bounds and the name's element kind.  0; 168; or
// DimensionArray's code.
[[nodiscard]] Code ReadElement(Runtime& rt, TextValue name, std::span<const std::int32_t> subs);

// Stores `value` in an element and pushes the value back on success.  Kind
// 2 stores the number divided by 10 to the power _PRECIS truncated toward
// zero, as 16 bits; kind 6 the 4-byte number; kind 3 copies the text over
// the start of the element, at most its width (the rest keeps its previous
// characters).  149 when the name is not entered; 168 when it has no array
// or the position is outside; 128 when a numeric element is given a value
// that is not a 4-byte number temporary (or empty).
[[nodiscard]] Code AssignElement(Runtime& rt, TextValue name, std::span<const std::int32_t> subs,
                                 TextValue value);

// Sets (add false) or adds to (add true) the 32-bit value of element `sub`
// of a one-dimensional number array.  149 when the element does not exist;
// 128 when the array's elements are not numbers.
[[nodiscard]] Code AddToElement(Runtime& rt, TextValue name, std::int32_t sub,
                                std::int32_t number, bool add);

// Frees the data blocks of the arrays with index >= n and truncates typed
// array 6 to n elements.  0 or the first failing free's code.
[[nodiscard]] Code ReleaseArrays(Runtime& rt, std::uint16_t n);

}  // namespace vendalo
