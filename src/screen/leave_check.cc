#include "screen/leave_check.h"

#include "lang/evaluator.h"
#include "screen/window_manager.h"

namespace vendalo {

Code CheckLeaveItem(Runtime& rt, TextValue item) {
  if (item.missing()) return item.code();
  if (item.empty()) return rc::kOk;
  return Validate(rt, item);
}

Code LeaveCheck(Runtime& rt, std::uint16_t n) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return rc::kOk;
  // The item may view the string area, which the evaluation changes; the
  // evaluator copies what it keeps before it changes anything.
  return CheckLeaveItem(rt, rt.store<WindowManager>().links().LeaveCheckItem(rt, rec.screen, n));
}

}  // namespace vendalo
