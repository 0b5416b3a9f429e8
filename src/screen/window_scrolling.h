// Scrolling a window that is larger than the display.  The scroll range of
// each bar is 0 to the part of the window's contents (in pixels) that does
// not fit; the position is how far the contents are scrolled.
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// Line up/down: 2 pixels; page up/down: one cell (cell height vertically,
// cell width horizontally); thumb tracking: the tracked position; top and
// bottom: the ends of the range.  The new position is limited to the
// range, the contents and children are scrolled by the difference and the
// position is set.
void ScrollWindow(Runtime& rt, WindowHandle window, ScrollBar bar, ScrollRequest request,
                  std::int32_t thumb);

}  // namespace vendalo
