// The statement loop: one run of a compiled script from a start statement
// until END, a RETURN with an empty return stack, the end of the statement
// table, an action statement's non-zero outcome, or a code of 122 or more.
//
// Before each statement is carried out it is traced (script/script_trace.h)
// and the position moves past it, so during a statement the position is
// its 1-based statement number.  What each statement does:
//   expression   bracket substitution, then evaluate; an error (128 or more)
//                or 122 ends the run, other warnings are ignored.  The value
//                stays on the result stack until the next expression
//                statement, so that END can leave it
//   GOTO         jump to the target          GOSUB   push the position, jump
//   RETURN       empty return stack: the run ends as with END but leaves
//                no value; else pop the position
//   CALL / LOCALVARS   substitution, then script/call_statement.h
//   IF, IF_TRUE, DO_WHILE   false: jump past the block
//   IF_FALSE, DO_UNTIL      true: jump past the block
//   LOOP         jump to the opener         ELSE    jump past the ELSE block
//   LOOP_WHILE   true: jump to the opener   LOOP_UNTIL   false: jump to the opener
//   ENDIF, DO    nothing
//   END          ends the run; with flag kLeaveValue the value of the last
//                expression statement (the empty text when none ran) is
//                appended to the script value list (string list 30)
//   actions      carried out by the statement handler
//                (script/action_statements.h), else 148
// A condition is the operand after substitution given to the condition
// test: empty is true, a number other than 0 is true, 0 and texts false.
// The return stack holds 64 entries; a 65th pending GOSUB ends the run with
// 133 (PRCSTCKERROR).
//
// At the end of a whole-script run whose outcome is 128 or less, open-file
// snapshots the run pushed are restored and file structures it added are
// dropped (script/script_data_link.h); errors of that clean-up are not
// reported.  A non-zero outcome is recorded (module ExecRunTime), and the
// error detail gains, on a new line, "Line: %s (+ remmarks):\r\n%s %s"
// with the statement number, the keyword (action statements only) and the
// statement's text.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

namespace loop_flag {
inline constexpr std::uint8_t kWholeScript = 1;
inline constexpr std::uint8_t kLeaveValue = 2;
}  // namespace loop_flag

// Runs the loaded script `index` from statement `start` (0-based).
// Leaves nothing on the result stack.
[[nodiscard]] Code RunStatements(Runtime& rt, std::uint16_t index, std::uint16_t start,
                                 std::uint8_t flags);

}  // namespace vendalo
