// The script runner: carries out compiled scripts, a whole script named by
// its file or an entry point named by its DEF_FN name.  It is hook 1
// (signature and run flags in lang/script_runner_hook.h), reached by CALL
// and by EXEC$().
//
// RunScript(entry, file, flags):
//  1. takes a variable scope mark;
//  2. with neither entry nor file: 147, no detail;
//  3. with a file: loads it (script/script_loader.h); a code of 122 or more
//     is returned at once;
//  4. chooses the script: with an entry name, the newest loaded script
//     whose entry points hold the name (exact comma fields), from that
//     entry point; without one, the newest script from its first
//     statement (a whole-script run).  None: 147 with the entry name as
//     the detail;
//  5. runs the statement loop (script/statement_loop.h);
//  6. unloads the script it loaded in step 3, whatever the outcome (an
//     unload error becomes the result of a run that gave 0);
//  7. with run_flag::kLocal, rolls the variable store back to the mark
//     (a roll-back error becomes the result of a run that gave 0).
// Runs nest (CALL inside a run, EXEC$ inside an expression); each run has
// its own position and return stack, so a script may be entered at one of
// its entry points while it is running.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "lang/script_runner_hook.h"

namespace vendalo {

class Runtime;

// Runs nested deeper than kMaxRunDepth, or a ninth nested run that loads a
// script file (a script calling itself through EXEC$), stop with 145 (as
// the evaluator's nesting limit does), the detail saying so, before the
// machine stack or the memory for the loaded copies runs out.
inline constexpr std::uint16_t kMaxRunDepth = 64;
inline constexpr std::uint16_t kMaxLoadDepth = 8;

[[nodiscard]] Code RunScript(Runtime& rt, TextValue entry, TextValue file, std::uint8_t flags);

}  // namespace vendalo
