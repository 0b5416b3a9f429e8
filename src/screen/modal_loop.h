// Showing the window on top and the modal loop that runs while it stays
// on top.
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

class Runtime;

namespace show_top {
inline constexpr std::uint16_t kShow = 0xFFFF;  // show (maximised when so set) and repaint
inline constexpr std::uint16_t kSetNormal = 1;  // the entry's show mode becomes 0
inline constexpr std::uint16_t kNormal = 2;     // show normally now
inline constexpr std::uint16_t kSetMaximized = 4;
}  // namespace show_top

// Mode 65535 shows the window on top, maximised when its show mode is 4
// and no screen width was forced at start-up, else normally, and repaints
// it; mode 2 shows it normally; modes 1 and 4 set the top entry's show
// mode to 0 and 4.  Nothing without a window on top.
void ShowTop(Runtime& rt, std::uint16_t mode);

// Shows the window on top, then takes, translates and dispatches events
// for as long as no quit event was seen, the stack is not empty and the
// window on top is still `window` (0: any).  When nothing is ready it
// waits for the next event instead of spinning.  Afterwards input still
// queued is dropped (unless a quit was requested: every loop sees that
// one).  True when a quit was requested (the last window closed, or
// someone posted it).
bool RunModal(Runtime& rt, WindowHandle window);

}  // namespace vendalo
