// Bracket substitution of statement texts: each part written in square
// brackets is replaced by the value of the expression inside it before the
// statement is carried out.  The substitution belongs to the screens
// subsystem; scripts reach it through the evaluator's provider
// (lang/operand_providers.h, `substitute`, with flags 1).  While no
// provider is registered a text is used unchanged.
#pragma once

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The substituted text: a new temporary above the caller's top when a
// provider is registered (return convention), else `text` itself with
// nothing pushed.  A missing text carries the provider's failure code.
TextValue SubstituteBrackets(Runtime& rt, TextValue text);

}  // namespace vendalo
