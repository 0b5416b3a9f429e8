// Loading and unloading scripts: the loaded-script table's interface.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Loads a script file and compiles it (script/script_compiler.h).  The
// name is tried as it is and then joined to each folder of the document
// folder (a comma list, environment element 5); the first that exists is
// read, one line per string, into the line queue (string list 37), which
// is left as it was found.  Returns the new script's index in the
// loaded-script table (below 122), or an error code:
//   164  no candidate exists or the file cannot be read whole into the
//        line queue; the detail is the name as the caller wrote it;
//   141  the loaded-script table cannot grow (also for a 123rd script:
//        indexes from 122 up could not be told from codes);
//   the compiler's codes (script/script_compiler.h).
// On any error nothing is entered in the table.  Errors are recorded with
// module EXEC_COMPILER.
[[nodiscard]] std::uint16_t LoadScript(Runtime& rt, TextValue name);

// Releases a loaded script and removes it from the table (later scripts
// move down by one).  An index of 122 or more is taken to be the code of a
// failed load and returned unchanged.  141 when the index names no entry,
// or when the script has a run in progress (its statements are in use).
[[nodiscard]] Code UnloadScript(Runtime& rt, std::uint16_t index);

// Unloads every script, runs in progress or not (shutdown).  0, or the
// first failing free's code.
[[nodiscard]] Code ReleaseScripts(Runtime& rt);

}  // namespace vendalo
