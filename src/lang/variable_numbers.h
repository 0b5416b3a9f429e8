// Scaled-number steps the variable store needs on its own: the scale
// 10^_PRECIS, the rounded quotient used when a number is stored in an
// integer variable, and reading a text as a number.  They follow the number
// rules of the expression language exactly; they are internal to the store
// (namespace varnum) so that the numbers module keeps the public names.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace varnum {

// 10 to the power _PRECIS, by that many multiplications (1 for 0 or less);
// taken in 32 bits (wrapping) like every scaled product.
std::int32_t Scale(Runtime& rt);
// x / y rounded: the truncated quotient q, moved one away from zero when
// the remainder is at least half of |y| (integer half, not 0) and q is not
// 0; 0 when y is 0.
std::int32_t RoundedDivide(std::int32_t x, std::int32_t y);
// x / y truncated toward zero; 0 when y is 0.
std::int32_t TruncatedDivide(std::int32_t x, std::int32_t y);
// i × s in 32 bits (wrapping).
std::int32_t Multiply(std::int32_t i, std::int32_t s);
// A text read as a scaled number with the current precision: blanks and
// tabs trimmed, "xDn" appends n zeros, exactly _PRECIS decimals kept and
// the rest rounded away, read like the C library's string-to-long (0 when
// no digits).  Values beyond 32 bits are clamped.
std::int32_t TextToScaled(Runtime& rt, TextValue t);

}  // namespace varnum
}  // namespace vendalo
