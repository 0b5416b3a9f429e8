// Dispatching actions: the one road from a key, a click or a window event
// to the action handler of the current window record.
//
// DispatchAction (window, action):
// 1 Focus entered (91) on a control with an identifier: n = id - 1999.
//   When the current record's flags are not exactly 0x80, it has a current
//   field and that is not n, the current field's leave check runs; a
//   refusal gives the focus back to the current field and is the result
//   (126 is reported through action 30).  When it passes and field n is
//   editable, control n gets the focus, its text is selected (SelectField)
//   and action 38 is dispatched; that is the result.  On a window without
//   an identifier 91 goes to the handler as in 3.
// 2 Focus left (92): unless _LASTKEY is a commit key, the typed text of a
//   field control (2000-2999, _LASTKEY not 3) is stored into its field
//   (WindowLinks::StoreTyped); a result below 128 counts as 0.
// 3 Any other action: after a commit key the value of the field that has
//   the focus is taken first as in 2; only when that gives 0 the action is
//   carried out: while the current record has an action handler and no
//   0x80 flag, the handler is called; when it answers below 122, 0 once bit
//   value 4 is cleared, and the record has a next-action hook, the hook
//   gives the next action, until it answers 65535 or a result is not 0.
//   Without a handler the default action handler runs once.
// 4 A result below 122 with bit value 8 sends a close request to the window
//   on top and loses bit values 4, 8 and 16 (the warnings 122 to 127 carry
//   bit value 8 too, but close nothing).  A result above 121 is shown
//   in the error message box before it is returned — once: a result an
//   inner dispatch (or the report of a refused move) has shown already is
//   not shown again by the dispatches around it.
//
// Values are taken only from field controls of the current window
// record's window, so that a control of another window never writes into
// this window's fields.  Dispatches nest (handlers open windows and run
// loops); beyond 64 levels a dispatch answers 129 (Loop Failure) without
// running, and a hook chain of more than 256 steps stops with 129.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "platform/window_types.h"
#include "screen/window_records.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code DispatchAction(Runtime& rt, WindowHandle window, std::uint16_t action);

// Stores the handler, the next-action hook and the hook data into the
// current window record unless it has the 0x80 flag.  When there is no
// current window record the assertion "ScreenActionSet" fails (a box and
// an entry in "assertions.log") and 163 is returned.
[[nodiscard]] Code SetActionHandler(Runtime& rt, ActionHandler handler, NextActionHook hook,
                                    void* data);

// The value of a field control taken into its field (step 2): 0 for a
// control that is not a field control of the current window record's
// window; the store's code when it is 128 or more, else 0.
[[nodiscard]] Code TakeFieldValue(Runtime& rt, WindowHandle control);

// Reports a move that a leave check refused with 126: gives the focus back
// to the current field, then dispatches action 30 to `window`; unless the
// handler answered 126 (which that dispatch shows), the 126 is shown here.
// Focus moves caused by the report itself run no leave check, and the 126
// is not shown again by the dispatches around it.
void ReportRejection(Runtime& rt, WindowHandle window);

}  // namespace vendalo
