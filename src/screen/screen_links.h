// Wiring the screens into the runtime: the screens' answers to the window
// manager (WindowLinks: fields, line area, keymap row, leave checks, typed
// values, record buffers, released window records) and the screen-field
// reader as hook 0.
#pragma once

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Registers the screen-field reader as hook 0 and the screens' links with
// the window manager.  Called at start-up (and by tests that build screens).
void RegisterScreens(Runtime& rt);

// The screen-field reader (hook 0): see lang/screen_field_hook.h.
//   1 the name is looked up, exactly, among the FD$ names of the current
//     window record's screen; the first field found is used; no current
//     window or no such field: missing 163;
//   2 mode 5 (write): the top of the result stack is the value; for a
//     numeric field (type letters "NL123456789") written through a number
//     name it is first written as text with _PRECIS decimals; the stored
//     form for the field's type and stored width goes into the first values
//     buffer (the control is not updated); the answer is the stored text;
//   3 other modes: the field's text in the second values buffer (mode 2) or
//     the first; an "L" field whose text begins with a blank answers "0"; a
//     field whose definition failed answers its code as a missing text.
TextValue ReadScreenField(Runtime& rt, TextValue name, int mode);

}  // namespace vendalo
