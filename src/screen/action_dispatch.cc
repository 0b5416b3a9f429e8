#include "screen/action_dispatch.h"

#include "core/error_messages.h"
#include "core/message_boxes.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/control_ids.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/key_table.h"
#include "screen/leave_check.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr int kMaxDispatchDepth = 64;
constexpr int kMaxHookSteps = 256;
// What a window's text read gives at most when no limit is known.
constexpr std::size_t kTextCapacity = 384;

bool FieldIsEditable(Runtime& rt, std::uint16_t screen, std::uint16_t n) {
  FieldFacts f;
  return rt.store<WindowManager>().links().Field(rt, screen, n, &f) && IsEditable(f.edit_order);
}

// Step 1.
Code FocusEntered(Runtime& rt, WindowHandle window, std::uint16_t id) {
  WindowManager& wm = rt.store<WindowManager>();
  // A handler of action 30 may move the focus; stopping here keeps that move from starting another
  // leave check and another report.
  if (wm.reporting_rejection) return rc::kOk;
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return rc::kOk;
  const std::uint16_t n = FieldOfControl(id);
  Code r = rc::kOk;
  // Field 0 means no current field. Identifier 2004 gives n = 5, so with current field 3 the check
  // of field 3 decides, while a return to field 3 itself needs none.
  if (rec.flags != window_flag::kNoHandler && rec.current_field && rec.current_field != n) {
    r = LeaveCheck(rt, rec.current_field);
    if (r == rc::kBadUserData) {
      ReportRejection(rt, window);
      return r;
    }
    if (r) {
      // Refused with an evaluation error: the cursor stays where it was;
      // the code is shown by the dispatch.
      (void)FocusField(rt, FieldControlId(rec.current_field));
      return r;
    }
  }
  if (!FieldIsEditable(rt, rec.screen, n)) return rc::kOk;
  if (WindowSystem* ws = wm.windows()) {
    const WindowHandle control = ws->GetControl(rec.window, FieldControlId(n));
    if (control) ws->SetFocus(control);
  }
  if (Code c = SelectFieldChecked(rt, id)) return c;
  return DispatchAction(rt, window, MakeAction(action::kFieldFocused));
}

// Step 2.
Code FocusLeft(Runtime& rt, WindowHandle window) {
  // After a commit key CarryOut stores the text before its action, so storing here would repeat
  // the work; after Esc the typed text is not stored at all.
  const std::int32_t last_key = GetStateWord(rt, sysvar::kLastKey);
  if (IsCommitKey(last_key) || last_key == key_code::kEsc) return rc::kOk;
  return TakeFieldValue(rt, window);
}

// Step 3: the handler chain, or the default action handler.  The value a
// commit key leaves is taken from the focused field first, except for the
// notice that a field took the focus (38): the field focused then is the one
// just entered, nothing was typed into it, and taking its text would store
// it again (an empty date becomes today), replace what the control shows and
// drop the selection that entering made, so that the user's typing into a
// full field would be refused.
Code CarryOut(Runtime& rt, std::uint16_t act) {
  if (IsCommitKey(GetStateWord(rt, sysvar::kLastKey)) && ActionOf(act) != action::kFieldFocused) {
    if (WindowSystem* ws = rt.store<WindowManager>().windows()) {
      if (Code c = TakeFieldValue(rt, ws->GetFocus())) return c;
    }
  }
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec) || !rec.handler ||
      (rec.flags & window_flag::kNoHandler))
    return DefaultActionHandler(rt, act);
  Code r = rc::kOk;
  for (int step = 0;; ++step) {
    if (step >= kMaxHookSteps) return rc::kLoopFailure;
    const std::uint8_t mode_before = rec.mode;
    r = rec.handler(rt, act);
    if (!ReadCurrentWindowRecord(rt, &rec)) break;
    if (r >= rc::kUserCanceled || (r & ~action_result::kLetClose) != 0 || !rec.next_action)
      break;
    const std::uint16_t next = rec.next_action(rt, mode_before, rec.mode, act);
    if (next == kNoNextAction) break;
    if (!rec.handler || (rec.flags & window_flag::kNoHandler)) break;
    act = next;
  }
  return r;
}

}  // namespace

Code TakeFieldValue(Runtime& rt, WindowHandle control) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  if (!ws || control == kNoWindow) return rc::kOk;
  const std::uint16_t id = ws->GetControlId(control);
  if (!IsFieldControl(id)) return rc::kOk;
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec) || ws->GetParent(control) != rec.window) return rc::kOk;
  char text[kTextCapacity];
  const std::size_t n = ws->GetText(control, text, sizeof text);
  const Code c = wm.links().StoreTyped(rt, FieldOfControl(id),
                                       TextValue(text, static_cast<std::uint16_t>(n)));
  return IsError(c) ? c : rc::kOk;
}

void ReportRejection(Runtime& rt, WindowHandle window) {
  WindowManager& wm = rt.store<WindowManager>();
  if (wm.reporting_rejection) return;
  WindowRecord rec;
  if (ReadCurrentWindowRecord(rt, &rec) && rec.current_field)
    (void)FocusField(rt, FieldControlId(rec.current_field));
  wm.reporting_rejection = true;
  const Code answered = DispatchAction(rt, window, MakeAction(action::kFieldRejected));
  wm.reporting_rejection = false;
  // A handler that answers 126 has had it shown by that dispatch; any other
  // answer leaves the refusal to be shown here, so the user always sees it.
  if (answered != rc::kBadUserData) (void)ReportCode(rt, rc::kBadUserData);
  // Set last, because the inner dispatch may have left another code here, say 163; a surrounding
  // dispatch that returns 126 would then show it a second time.
  wm.shown_result = rc::kBadUserData;
}

Code DispatchAction(Runtime& rt, WindowHandle window, std::uint16_t act) {
  WindowManager& wm = rt.store<WindowManager>();
  if (wm.dispatch_depth >= kMaxDispatchDepth) return rc::kLoopFailure;
  if (wm.dispatch_depth == 0) wm.shown_result = 0;
  ++wm.dispatch_depth;

  Code r;
  WindowSystem* ws = wm.windows();
  const std::uint16_t id = ws ? ws->GetControlId(window) : 0;
  if (ActionOf(act) == action::kFocusEntered && id != 0) {
    r = FocusEntered(rt, window, id);
  } else if (ActionOf(act) == action::kFocusLeft) {
    r = FocusLeft(rt, window);
  } else {
    r = CarryOut(rt, act);
  }

  // Step 4.  Only a handler's own result bits close the window: the named
  // warnings 122 to 127 have bit value 8 set as well, and a refused leave
  // check (126) must not close the form.
  if (r < rc::kUserCanceled && (r & action_result::kCloseWindow)) {
    if (ws) {
      if (const WindowHandle top = wm.stack().Top()) ws->SendClose(top);
    }
    // An action dispatched from FocusEntered hands its result to the outer dispatch, which would
    // send a second close request if bit value 8 were still set. A result of 40 goes on as 32.
    r &= static_cast<Code>(~action_result::kCleared);
  }
  if (r >= rc::kUserCanceled && r != wm.shown_result) {
    (void)ReportCode(rt, r);
    wm.shown_result = r;
  }
  if (--wm.dispatch_depth == 0) wm.shown_result = 0;
  return r;
}

Code SetActionHandler(Runtime& rt, ActionHandler handler, NextActionHook hook, void* data) {
  const std::uint16_t k = CurrentWindowRecord(rt);
  WindowRecord rec;
  if (k == kNoWindowRecord || !ReadWindowRecord(rt, k, &rec)) {
    (void)Assert(rt, false, "ScreenActionSet"_tv);
    return rc::kBadInputData;
  }
  if (rec.flags & window_flag::kNoHandler) return rc::kOk;
  // Only the copy changes until the record is written back; a chain already running in CarryOut
  // takes up the new handler at its next read.
  rec.handler = handler;
  rec.next_action = hook;
  rec.hook_data = data;
  return WriteWindowRecord(rt, k, rec);
}

}  // namespace vendalo
