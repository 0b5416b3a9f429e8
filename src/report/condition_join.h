// Joining conditions with "&&" (operator 18 of the expression language),
// leaving out the empty ones.
#pragma once

#include <initializer_list>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The non-empty parts joined by "&&", as one new temporary (return
// convention); a missing text (145) when the result stack is full.  A
// missing part counts as empty.
TextValue JoinConditions(Runtime& rt, std::initializer_list<TextValue> parts);

}  // namespace vendalo
