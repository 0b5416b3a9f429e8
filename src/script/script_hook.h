// Hook 1 of the hook table: the script runner, as EXEC$() and every other
// caller outside the script subsystem reaches it.
//
//   Code run(Runtime& rt, TextValue entry, TextValue file, std::uint8_t flags)
//
// entry: a DEF_FN name (empty: the whole script); file: a script file to
// load for the run and unload after it (empty: use the scripts already
// loaded).  Returns 0 or a code.  The hook is set by the script compiler
// each time it starts a compile, so it is empty until a script has been
// compiled.  Get it with
//   rt.hooks().GetAs<ScriptRunnerFn>(hook::kScriptRunner)
#pragma once

#include <cstdint>

#include "core/hook_table.h"
#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

using ScriptRunnerFn = Code (*)(Runtime& rt, TextValue entry, TextValue file,
                                std::uint8_t flags);

// Run flags.
namespace run_flag {
// At the end of the run the variables created during it are removed.
inline constexpr std::uint8_t kLocal = 1;
// At END the value of the last expression statement is appended to the
// script value list (string list 30), where EXEC$() takes it.
inline constexpr std::uint8_t kLeaveValue = 2;
}  // namespace run_flag

}  // namespace vendalo
