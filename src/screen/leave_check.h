// Leave checks: a field's item of the screen option ALARM$, evaluated when
// the cursor leaves the field.  True (or an empty item) accepts with 0;
// false gives 126 ("Bad user data") with the item's leading text operand as
// the error detail; an evaluation error gives its code.  Any result other
// than 0 refuses the move.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The leave check of field n of the current window record's screen (the
// item comes from WindowLinks::LeaveCheckItem).  0 without a current
// window record.
[[nodiscard]] Code LeaveCheck(Runtime& rt, std::uint16_t n);

// Evaluates one ALARM$ item as a leave check (the evaluator's validate
// operation).  An empty item accepts.
[[nodiscard]] Code CheckLeaveItem(Runtime& rt, TextValue item);

}  // namespace vendalo
