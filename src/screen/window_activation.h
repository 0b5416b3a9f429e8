// The window stack following the window system: a window that goes and a
// window that is activated.
#pragma once

#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// A top-level window was destroyed: its entry leaves the window stack (a
// window that is not on the stack changes nothing).  The new window on top
// is enabled and gets the focus, and its current field the focus inside
// it.  When the stack becomes empty the application has no main window any
// more and a quit event is posted.
void WindowDestroyed(Runtime& rt, WindowHandle window);

// A top-level window was activated.  When its stack entry has a
// window-record index that can be made current, the record becomes current
// and the window is raised to the top of the order list.  Then, when the
// entry's index is still 65535 and there is a current window record, the
// entry takes the current index (and is raised) and action 95 is
// dispatched to the window; otherwise action 91.  A window that is not on
// the stack changes nothing.
void Activate(Runtime& rt, WindowHandle window);

}  // namespace vendalo
