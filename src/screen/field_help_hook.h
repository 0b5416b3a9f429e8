// Hook 22, field help: what the help key (action 19) of a form does for its
// current field.  The help program registers it; while it is empty the
// accept forms answer the help key with 0 and nothing happens.
// FieldWindowHelp (screen/field_windows.h) has this shape and may be
// registered as it.
//
// Call: the index of the window record whose current field asks for help
// (the current record).  Answer: a result code as an action handler gives
// it (32 when the focus moved to a sub-window and back).
#pragma once

#include <cstdint>

#include "core/hook_table.h"
#include "core/result_code.h"
#include "core/runtime.h"

namespace vendalo {

namespace hook {
inline constexpr std::uint8_t kFieldHelp = 22;
}  // namespace hook

using FieldHelp = Code (*)(Runtime& rt, std::uint16_t window_record);

inline FieldHelp RegisteredFieldHelp(Runtime& rt) {
  return rt.hooks().GetAs<FieldHelp>(hook::kFieldHelp);
}

}  // namespace vendalo
