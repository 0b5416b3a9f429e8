// The expression evaluator: reads an expression text directly, without
// building a tree.  Operands are located by scanning the text again from the
// current position (lang/operand_reader.h), each is evaluated as soon as it
// is met, and the values are combined by precedence climbing.  There are two
// value types: number (a scaled 32-bit integer, lang/numbers.h) and text.
//
// An expression text may hold several expressions separated by ";" or ",";
// they are evaluated in turn and the last one gives the result.  Before
// anything is evaluated the text is prepared (lang/expression_prepare.h).
//
// Operators, highest precedence first:   |  5
//                                        * / ! % \xF7  4
//                                        + -  3
//                                        > < == >= <= <>  2
//                                        & @ && || @@  1
//                                        =  0 (assignment, right-assoc.)
// The others are left-associative.  An empty operand reads as 0 and forces
// the climb, so a minus after an operator or at the start negates: «-5» is
// 0 - 5 and «a*-b» is a * (0 - b).  (The negation takes the operators of
// its own precedence with it: «3*-2+1» is 3 * (0 - 2 + 1) = -3.)
//
// Results: the value is left on the result stack as one temporary above
// the caller's mark (a 4-byte number or the text); the caller receives 0
// for a number, 1 for a text, or a code.  Every error of 128 or more is
// recorded in the error record with module 11 (ExpExec) and leaves the
// failing operand and the failing expression (from its start to the end of
// the text) in the error detail.  Texts returned follow the lifetime rule
// of core/text_value.h.
//
// Field references and built-in calls are reached through the providers of
// lang/operand_providers.h.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "lang/operand_reader.h"

namespace vendalo {

class Runtime;

// Outcomes of Evaluate besides the codes.
inline constexpr Code kNumberResult = 0;
inline constexpr Code kTextResult = 1;

// Evaluations nested deeper than this (parentheses, negations, built-in
// calls whose arguments are evaluated) stop with 145, as when the result
// stack runs out, instead of exhausting the machine stack.
inline constexpr std::uint16_t kMaxNesting = 200;

// Evaluates an expression list.  0 (number) or 1 (text) with the value as
// one new temporary above the caller's mark; 122 and 124 to 127 are
// warnings, also with the value; 128 and above are errors, with nothing
// left on the result stack.  123 is never returned: an empty expression
// gives the number 0.  A missing text gives its code.
[[nodiscard]] Code Evaluate(Runtime& rt, TextValue expression);

// 1 for an empty text; the code when Evaluate gives 122 or more; 0 for a
// text result; for a number 1 when it is not 0, else 0.  Leaves nothing on
// the result stack.
[[nodiscard]] Code ConditionTest(Runtime& rt, TextValue text);

// The code when it is 128 or more, else 0; leaves nothing on the result
// stack.
[[nodiscard]] Code EvaluateForEffect(Runtime& rt, TextValue text);

// The result as text (one temporary, return convention): a text result as
// it is, a number written with _PRECIS decimals (lang/numbers.h, trailing
// zero decimals left out: 14.00 is «14»).  When Evaluate gives 122 or more,
// a missing text carrying that code.
TextValue EvaluateAsText(Runtime& rt, TextValue text);

// The number result rounded to an integer (NumberToInteger, 16 bits); a text
// result is first read as a number.  0 when Evaluate gives 122 or more.
// Leaves nothing on the result stack.
std::int16_t EvaluateAsInteger(Runtime& rt, TextValue text);

// For definition values that may be a literal label or a text formula: the
// operands are read without evaluating them, passing over separators, up to
// the first operator.  When the operand before it (or the last operand) is
// a text and the operator is none, "+" or "=", the text is evaluated as
// text (EvaluateAsText); otherwise a copy of the text itself is returned.
// A text that cannot be prepared (a label with blanks) is returned as it
// is.  One temporary, or a missing text.
TextValue TextOrLiteral(Runtime& rt, TextValue text);

// Evaluates the text as a condition.  True gives 0.  False gives 126 (Bad
// user data) with the error detail set to the message: when the text begins
// with a text operand followed by a separator («'Quantity?';Q#>0»), that
// operand evaluated as text and passed through the bracket substitution of
// the providers (unchanged while there is none); else the empty text.  An
// error gives its code, with the message of the code as the detail.
// Leaves nothing on the result stack.
[[nodiscard]] Code Validate(Runtime& rt, TextValue text);

// The first operand of an expression, read without evaluating anything
// (used to tell a bare name or literal from a formula).  `text` is the
// prepared expression, which FirstOperand leaves as one temporary above the
// caller's mark; the positions of `operand` are offsets into it.  When the
// text cannot be prepared, `text` is a missing text, `status` is its code
// and nothing is left on the result stack; otherwise `status` is the
// operand's status (lang/operand_reader.h).
struct FirstOperandInfo {
  Code status = 0;
  TextValue text;
  Operand operand;
};
FirstOperandInfo FirstOperand(Runtime& rt, TextValue text);

}  // namespace vendalo
