// Hook 0, the screen-field reader: the screens own the variables of the
// fields shown in their windows, so the variable store offers every name
// that begins with "_" to this hook before treating it as an ordinary
// variable.  The screens register it at start-up; while it is empty the
// store uses its ordinary variables only.
//
// Call: the name, and the mode:
//   1  read the field's value;
//   2  read it from the window's second values buffer;
//   5  write: the value to store is the top of the result stack.
// Answer: a text value by the return convention (core/result_stack.h) for
// the read modes; for every mode a missing text carrying 163 means "not a
// screen field", and any other missing text carries the outcome's code.
#pragma once

#include <cstdint>

#include "core/hook_table.h"
#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

namespace field_mode {
inline constexpr int kRead = 1;
inline constexpr int kReadSecond = 2;
inline constexpr int kWrite = 5;
}  // namespace field_mode

using ScreenFieldReader = TextValue (*)(Runtime& rt, TextValue name, int mode);

// Calls hook 0; a missing 163 ("not a screen field") when it is empty.
inline TextValue CallScreenFieldReader(Runtime& rt, TextValue name, int mode) {
  auto fn = rt.hooks().GetAs<ScreenFieldReader>(hook::kScreenFieldReader);
  if (!fn) return TextValue::Missing(rc::kBadInputData);
  return fn(rt, name, mode);
}

}  // namespace vendalo
