// The first command: step 8 of the runtime entry (build the first command,
// run it or the /RUN: command, then the message loop).
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;
class EntryState;

// Runs the first command of the application described by `entry` and the
// message loop; the run result that shutdown turns into the exit code.
[[nodiscard]] Code RunFirstCommand(Runtime& rt, const EntryState& entry);

}  // namespace vendalo
