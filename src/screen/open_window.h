// Opening a top-level window of the runtime.
//
// OpenWindow:
// 1 the class name and style of the kind (window_kinds.h); 163 is recorded
//   and 0 returned for a kind without a class;
// 2 size: width = (columns + column offset) x cell width, height = the
//   rows with the row offset, the bottom rows and the row spacing
//   (65535 for columns or rows: the full grid), plus the title row, so
//   that the client area holds the grid;
// 3 position: an explicit column and row place the window's corner at that
//   grid cell of the display; otherwise, with no window on the stack,
//   centred on the display (at least 0), then 100 pixels right and 60 down
//   when bit value 8 of _SCRSTAT is set; with open_flag::kBesideFocus and
//   a control holding the focus, right of that control at its top, but no
//   lower than the top of the window on top + _WMAXROW x cell height (when
//   _WMAXROW is not 0); else 100 pixels right of and 60 below the window
//   on top;
// 4 the rectangle is limited to the work area of the display: a window
//   wider than it gets a horizontal scroll bar, a higher one a vertical
//   one (the scroll range is what does not fit); a corner that would leave
//   the display is moved back, 24 pixels inside (never past the left or
//   top edge);
// 5 the class is registered with the procedure of the role unless it
//   exists; the window is created (hidden; ShowTop shows it) with the
//   window on top as its owner and pushed on the window stack with record
//   65535 and show mode 4 for kind 11, else 0.  The window that was on top
//   is disabled while the new one is above it (WindowDestroyed enables it
//   again).  The first window on the stack is the application's main
//   window (core/message_boxes.h).
// Returns the handle, or 0: no window system, no class (163 recorded), the
// class cannot be registered, creation fails, or the stack is full (the
// window is destroyed again: a window outside the stack would escape the
// modal rules).
#pragma once

#include <cstdint>

#include "core/text_value.h"
#include "platform/window_types.h"
#include "screen/window_procedures.h"

namespace vendalo {

class Runtime;

namespace open_flag {
inline constexpr std::uint16_t kBesideFocus = 0x40;
}  // namespace open_flag

struct OpenWindowArgs {
  std::uint16_t kind = 0;
  std::uint16_t flags = 0;  // open_flag
  TextValue title;
  std::uint16_t column = 0xFFFF;  // explicit position (1-based cell); 65535: by the rules
  std::uint16_t row = 0xFFFF;
  std::uint16_t columns = 0xFFFF;  // size in cells; 65535: the full grid
  std::uint16_t rows = 0xFFFF;
  WindowRole role = WindowRole::kPlain;
  TextValue class_name;  // the caller's class name for a kind without one
};

WindowHandle OpenWindow(Runtime& rt, const OpenWindowArgs& args);

}  // namespace vendalo
