// The progress pop-up that long tasks would show is not part of this
// system: its catalog texts (0016 "Process in progress.....", 0020
// "Cancel") are there for definitions to show through message codes, but
// the runtime opens no progress bar, selection list or file-selection
// dialog of its own.  A caller asks anyway and goes on without it.
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// 148 (FEATUREREMOVED) under the module Screens, with "ProgressPopUp" as
// the error detail.
[[nodiscard]] Code OpenProgressPopUp(Runtime& rt);
// Whether the user cancelled through the pop-up: 0, never.
Code ProgressCancelled(Runtime& rt);

}  // namespace vendalo
