/*
 * Answers for a progress pop-up that never opens: opening records and reports kFeatureRemoved, and
 * cancelling is never reported.
 */
#include "screen/progress_popup.h"

#include "core/error_record.h"

namespace vendalo {

Code OpenProgressPopUp(Runtime& rt) {
  (void)RecordError(rt, 1, module::kScreens, rc::kFeatureRemoved, rc::kFeatureRemoved);
  return SetErrorDetail(rt, rc::kFeatureRemoved, "ProgressPopUp"_tv);
}

Code ProgressCancelled(Runtime&) { return rc::kOk; }

}  // namespace vendalo
