/*
 * Keeps the window stack, the current window record and the focus in step when a window goes or is
 * activated. Both functions look the window up on the stack first and do nothing for one that is
 * not there.
 */
#include "screen/window_activation.h"

#include "core/message_boxes.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/field_controls.h"
#include "screen/window_manager.h"

namespace vendalo {

void WindowDestroyed(Runtime& rt, WindowHandle window) {
  WindowManager& wm = rt.store<WindowManager>();
  // The entry must go first, so that the count and the top below describe what remains.
  if (!wm.stack().Remove(window)) return;
  WindowSystem* ws = wm.windows();
  if (wm.stack().count() == 0) {
    rt.store<MessageBoxes>().set_main_window(false);
    if (ws) ws->PostQuit(0);
    return;
  }
  const WindowHandle top = wm.stack().Top();
  if (!ws) return;
  // Undoes the disabling done by OpenWindow when the destroyed window was put above this one.
  ws->Enable(top, true);
  ws->SetFocus(top);
  WindowRecord rec;
  // The current record may belong to another window, whose field must not take the focus.
  if (ReadCurrentWindowRecord(rt, &rec) && rec.window == top && rec.current_field)
    (void)FocusField(rt, FieldControlId(rec.current_field));
}

void Activate(Runtime& rt, WindowHandle window) {
  WindowManager& wm = rt.store<WindowManager>();
  StackEntry* entry = wm.stack().Find(window);
  if (!entry) return;
  const std::uint16_t record = entry->record;
  if (record != kNoRecord && record < WindowRecordCount(rt)) {
    (void)MakeWindowRecordCurrent(rt, record);
    wm.stack().Raise(window);
  }
  // Looked up again rather than relying on the pointer from before the record change and the
  // raise.
  entry = wm.stack().Find(window);
  const std::uint16_t current = CurrentWindowRecord(rt);
  if (entry && entry->record == kNoRecord && current != kNoWindowRecord) {
    // Happens once per entry: with an index stored, later activations take the other branch.
    entry->record = current;
    wm.stack().Raise(window);
    (void)DispatchAction(rt, window, MakeAction(action::kActivated));
  } else {
    (void)DispatchAction(rt, window, MakeAction(action::kFocusEntered));
  }
}

}  // namespace vendalo
