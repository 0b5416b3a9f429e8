// INTERIM: stand-ins for operations of subsystems that are not merged into
// this branch yet.  Each is named Interim<Operation> after the operation it
// stands for and goes away when the real one is merged:
//   InterimCreateVariables  -> CreateVariables   (lang/variable_store.h)
//   InterimReleaseVariables -> ReleaseVariables  (lang/variable_store.h)
//   InterimMessage          -> Message           (core/catalog.h)
//   InterimReportCode       -> ReportCode        (core/error_messages.h)
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Creates nothing; answers 0.
[[nodiscard]] Code InterimCreateVariables(Runtime& rt);
// Releases nothing; answers 0.
[[nodiscard]] Code InterimReleaseVariables(Runtime& rt);
// The built-in English texts of messages 0019 and 0117 (the only ones the
// runtime entry asks for); an empty text for any other code.
TextValue InterimMessage(Runtime& rt, TextValue code);
// Writes "vendalo: error <code>" to the standard error stream (no message
// box yet); answers 0.
Code InterimReportCode(Runtime& rt, Code code);

}  // namespace vendalo
