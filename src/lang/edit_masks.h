// Edit masks: the patterns that format numbers ("#", "0", "." and ",") and
// patterned texts (backslash and "?"), and the masks that type letters and
// widths stand for.  All results are copies on the result stack (return
// convention of core/result_stack.h) unless said otherwise.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The mask of a type letter and width: width copies of the letter's mask
// character; for "1".."9" (k decimals) position width-k-1 holds the
// decimal point ("." with `fixed`, else the locale's).  Letters without a
// mask give the empty text.
TextValue MaskOfType(Runtime& rt, char type, std::uint16_t width, bool fixed);
// A written-out mask (it begins with a backslash, "#" or "0"; the grouped
// notation ",.n" expanded) or a type letter followed by a width ("N8").
TextValue MaskOfSpecification(Runtime& rt, TextValue spec);
// Rewrites a mask holding ",." followed by a decimal count (for example
// «#########,.2» → «#,###,###.##»); other masks come back unchanged.
TextValue ExpandGroupedMask(Runtime& rt, TextValue mask);

// Fills a numeric mask with a number text; `fixed` writes "." and ",",
// otherwise the locale's characters.
TextValue ApplyNumericMask(Runtime& rt, TextValue mask, TextValue number, bool fixed);
// Fills a text mask; first_kind 0: "?" behaves like a backslash, 1: "?"
// takes the value's character at the same position.
TextValue ApplyTextMask(Runtime& rt, TextValue mask, TextValue value, int first_kind);
// mode 1 numeric with fixed characters; 255 numeric with the locale's when
// the value looks numeric; 0 text only.  A mask without placeholders is
// returned unchanged (as a copy).
TextValue ApplyMask(Runtime& rt, TextValue mask, TextValue value, int mode);

}  // namespace vendalo
