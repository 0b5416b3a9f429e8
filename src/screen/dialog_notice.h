// The notice window: a borderless pop-up that shows one or more lines of
// text while a long task runs (a caller that works through several files
// shows one notice per file and closes it at the end).  At most one exists;
// the window manager keeps its handle.
//
// ShowNotice, when no notice exists, creates it: a top-level "STATIC"
// window with a thin border, above all others, with no owner, as high as
// (lines + 3) cells and as wide as the longest line (at most the display's
// width less 10 pixels), centred on the display, shown and painted at once.
// A notice that exists is repainted with the new text and keeps its size.
// It paints the client area grey and the text white, centred both ways
// (PaintCenteredText).  Lines are separated by carriage returns.
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// 0, or kWindowsControlError when the window cannot be created (the text
// is then not shown; the next call tries again).
[[nodiscard]] Code ShowNotice(Runtime& rt, TextValue text);
// Destroys the notice when it exists and forgets it.
void CloseNotice(Runtime& rt);
// The notice window, or kNoWindow.
WindowHandle NoticeWindow(Runtime& rt);

}  // namespace vendalo
