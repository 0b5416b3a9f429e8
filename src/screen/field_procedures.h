// Field procedures: what a field control does with keys and focus before
// (or instead of) its system behaviour.  All field controls share one
// keyboard state (screen/field_keyboard.h).
//
// Edit fields:
// 1 Key pressed: Shift and Ctrl set their bits.  Otherwise, unless a scan
//   sequence is open: Tab with only Shift held gives key code 8, End with
//   only Ctrl held 32, any other key its code from the key table; _LASTKEY
//   is set to it.  Code 4 goes on to the edit control.  Any other code
//   gives the keymap's action; when that is not 0 the Ctrl bit is cleared
//   and the action dispatched; the key does not reach the control (not even
//   when the action is 0).  Keys of an open scan sequence go on untouched.
// 2 Key released: Shift and Ctrl clear their bits; the key goes on.
// 3 Character 0x1D opens a scan sequence.  While it is open every
//   character is collected (31 at most; the rest are dropped, the buffer
//   of 32 is never written past its end); a character below 0x20 closes
//   it: the collected text is pushed onto string list 30 and action 24 is
//   dispatched (when the push fails the text is lost and no action
//   follows).  The characters still reach the edit control.
// 4 Focus gained: action 91; a result of 126 swallows the focus message.
// 5 Focus lost: action 92, then the message goes on.
// 6 Private message 0x88E1: action 18.
//
// Check-box fields ("L" fields shown as check boxes):
// 1 Mouse button released: the box is toggled, then the click goes on.
// 2 Key pressed: Space toggles the box; keys of code 0, 1, 3, 8 or 9 set
//   _LASTKEY and dispatch the keymap's action for code 3 (the Esc action),
//   whatever key it was; other keys go on.  Shift and Ctrl are tracked as
//   in edit fields.
// 3 Focus lost: action 92, then the message goes on.
// Toggling: a set box is cleared and its text emptied; a clear box is set
// and its text becomes the display form of "1" for type "L".
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// The private messages that reach windows and fields.
inline constexpr std::uint16_t kMsgPostedCommand = 0x88E0;  // param1 low byte: the command
inline constexpr std::uint16_t kMsgFieldCommand = 0x88E1;

// Replace the control's procedure (the old one handles what passes on).
void InstallEditFieldProcedure(Runtime& rt, WindowHandle control);
void InstallCheckBoxFieldProcedure(Runtime& rt, WindowHandle control,
                                   std::uint16_t shown_width);

}  // namespace vendalo
