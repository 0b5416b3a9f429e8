// Configuration: step 6 of the runtime entry (start event, application
// name, language and folders, data dictionary, font file, ready event).
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;
class EntryState;

// Configures the application described by `entry`; 0 or the code that
// ended configuration.
[[nodiscard]] Code Configure(Runtime& rt, const EntryState& entry);

}  // namespace vendalo
