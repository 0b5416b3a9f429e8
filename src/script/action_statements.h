// Action statements (ACCEPT ... SYSTEM, codes 19 to 53): the script runner
// evaluates their argument lists and hands them to a statement handler.
// There are 16 handler slots; the first non-empty one, from slot 0 up, is
// used.  Nothing in this system fills a slot, so without one an action
// statement ends its run with 148 (FEATUREREMOVED).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kStatementHandlers = 16;
inline constexpr std::uint16_t kMaxActionArguments = 16;

// One evaluated argument.  Texts are views on the result stack, valid for
// the duration of the handler call.
struct ActionArgument {
  std::uint8_t kind = 1;       // 0 number, 1 text
  TextValue text;              // the text (a null argument: empty)
  std::int32_t integer = 0;    // numbers: the value rounded to an integer
  TextValue number_text;       // numbers: the value written with _PRECIS decimals
};

// Carries out the action statement `code` with `count` arguments; 0 lets
// the run go on, anything else ends it with that code.
using StatementHandlerFn = Code (*)(Runtime& rt, std::uint16_t code, std::uint16_t count,
                                    const ActionArgument* args);

// Fills (or, with null, empties) a handler slot; 141 for a slot of 16 or more.
[[nodiscard]] Code SetStatementHandler(Runtime& rt, std::uint16_t slot, StatementHandlerFn fn);
// The handler in use: the first non-empty slot, or null.
StatementHandlerFn CurrentStatementHandler(Runtime& rt);

// Carries out an action statement whose text is `text` (bracket
// substitution already applied): its comma fields (quote-aware) are
// evaluated left to right, pushed on the argument stack (string list 35),
// taken back into argument slots and given to `handler`.  An evaluation
// error is returned before the handler is called; so is 147 when the text
// has more than kMaxActionArguments fields (the slots cannot hold them).
// Leaves nothing on the result stack or the argument stack.
[[nodiscard]] Code RunActionStatement(Runtime& rt, StatementHandlerFn handler, std::uint16_t code,
                                      TextValue text);

}  // namespace vendalo
