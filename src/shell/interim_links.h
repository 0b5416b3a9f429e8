// INTERIM: a stand-in for an operation of a subsystem that is not merged
// into this branch yet.  It is named Interim<Operation> after the
// operation it stands for and goes away when the real one is merged:
//   InterimReportCode -> ReportCode (core/error_messages.h)
#pragma once

#include "core/result_code.h"

namespace vendalo {

class Runtime;

// Writes "vendalo: error <code>" to the standard error stream (no message
// box yet); answers 0.
Code InterimReportCode(Runtime& rt, Code code);

}  // namespace vendalo
