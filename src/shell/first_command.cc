#include "shell/first_command.h"

#include "shell/entry_state.h"

namespace vendalo {

// Filled by the application start-up (first command, /RUN:, message loop).
Code RunFirstCommand(Runtime& rt, const EntryState& entry) { return rc::kOk; }

}  // namespace vendalo
