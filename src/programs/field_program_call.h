// Calling a program from a screen field (and from help and calculator
// pages): the field's text, completed with a default type, runs as
//   ExpEval             comma field 1 of the arguments evaluated as an
//                       expression list (a result below 128 counts as 0)
//   MantMain            file maintenance with mode 102
//   Accept, AcceptRun   the current form's ALARM$ check for the current
//                       field (_CUREDFLD) first; then AcceptRun with
//                       default mode 106
//   any other type      147
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code CallProgramFromField(Runtime& rt, TextValue text, std::uint16_t default_type);

}  // namespace vendalo
