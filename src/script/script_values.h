// Values of script expressions in the form the string lists keep them:
// arguments on the argument stack (string list 35) and values left in the
// script value list (string list 30) are texts, so a number goes there as
// its text with _PRECIS decimals.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The null marker: the argument of an expression that gives nothing.
inline constexpr char kNullMarker = 27;
inline constexpr TextValue kNullArgument{"\x1b", 1};

struct ScriptValue {
  Code code = 0;          // 0, or the evaluation's code of 128 or more (or 122)
  std::uint8_t kind = 1;  // 0 number, 1 text
  bool null = false;      // the expression gave nothing
  TextValue text;         // the text (a number's text form); a temporary
  std::int32_t number = 0;  // a number's scaled value
};

// Evaluates `expression` for the argument stack, trimmed of the blanks that
// surround it in its list («KILL 'a', b»).  An empty expression, and
// one that ends with a warning (whose value's kind the evaluator does not
// tell), gives the null marker; 122 (User Canceled) stops as an error
// does.  On success the text (and nothing else) is
// left above the caller's top; on an error nothing is left.
ScriptValue EvaluateArgument(Runtime& rt, TextValue expression);

}  // namespace vendalo
