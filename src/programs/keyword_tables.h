// The keyword lookup of programs: the value of a numbered definition
// keyword (screen/option_keywords.h names them) in a parameter text, with
// the fallbacks that let a definition leave a keyword out so that the
// variable of the same name is read instead.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The value of keyword n in `parameters` (KEY:value or KEY=value items):
//  1 looked up by its full name (OptionKeywordFullName: qualified when _AUX
//    is not 0); a text keyword loses one pair of enclosing quotes, an
//    integer keyword's value is taken as written;
//  2 not found and _AUX not 0: looked up by the unqualified entry;
//  3 still not found and the entry holds no "(": the value of the
//    variable of the name of step 1 with every "%" removed (DEVICE$ reads
//    DEVICE$, MAXLIN% reads MAXLIN); a variable that does not exist gives
//    the empty text, and so do the IK$ entries, which have no fallback;
//  4 a `field` from 1 to 65534 takes that comma field of the value.
// One temporary (return convention), or a missing text with a code.
TextValue KeywordValue(Runtime& rt, std::uint16_t n, std::uint16_t field, TextValue parameters);

// KeywordValue from the current definition text (the top of string list
// 31), as text and as an integer (TextInteger of the text).
TextValue DefinitionKeyword(Runtime& rt, std::uint16_t n, std::uint16_t field = 0);
std::int32_t DefinitionKeywordInteger(Runtime& rt, std::uint16_t n, std::uint16_t field = 0);

}  // namespace vendalo
