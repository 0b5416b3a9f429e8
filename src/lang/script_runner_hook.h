// Hook 1, the script runner: the script subsystem stores it when it
// compiles a script, and EXEC$ reaches scripts only through it.  While it is
// empty, scripts are an absent feature.
//
// Call: the entry-point name (empty: the whole script), the script file
// name and the run flags; the answer is 0 or a code.  With flag 2 a run that
// reaches END appends its value to the script value list (string list 30).
#pragma once

#include <cstdint>

#include "core/hook_table.h"
#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

namespace run_flag {
inline constexpr std::uint8_t kLocal = 1;       // roll the variables back at the end
inline constexpr std::uint8_t kLeaveValue = 2;  // END leaves a value in string list 30
}  // namespace run_flag

using ScriptRunner = Code (*)(Runtime& rt, TextValue entry, TextValue file, std::uint8_t flags);

inline ScriptRunner GetScriptRunner(Runtime& rt) {
  return rt.hooks().GetAs<ScriptRunner>(hook::kScriptRunner);
}

}  // namespace vendalo
