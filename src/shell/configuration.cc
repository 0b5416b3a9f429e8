#include "shell/configuration.h"

#include "shell/entry_state.h"

namespace vendalo {

// Filled by the application start-up (names, folders, dictionary, events).
Code Configure(Runtime& rt, const EntryState& entry) { return rc::kOk; }

}  // namespace vendalo
