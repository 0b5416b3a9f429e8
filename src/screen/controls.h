// Controls on the grid: labels, buttons, the "Ok" button, plain edits, the
// font of a control and the text of a control of the window on top.
// Positions come from the pixel rules of the active geometry and the
// current font (screen/pixel_rules.h).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

namespace font_mode {
inline constexpr std::uint16_t kSystem = 0;
inline constexpr std::uint16_t kCurrent = 2;  // the top font record's font
}  // namespace font_mode

namespace edit_flag {
inline constexpr std::uint16_t kMultiLine = 1;  // both scroll bars, keeps returns
inline constexpr std::uint16_t kDisabled = 2;
inline constexpr std::uint16_t kKeepFont = 4;   // no font change
inline constexpr std::uint16_t kNumber = 8;     // digits only, right-aligned
inline constexpr std::uint16_t kCheckBox = 0x10;
inline constexpr std::uint16_t kReadOnly = 0x20;  // for the status edits
}  // namespace edit_flag

// A "STATIC" (visible, no tab stop) at the cell of that row and column, one
// cell high and len(text) cells wide, identifier 4000 + row x columns +
// column (columns of the active geometry); a control with that identifier
// is destroyed first.  In the current font.  0 when it cannot be made.
WindowHandle CreateLabel(Runtime& rt, WindowHandle window, std::uint16_t row,
                         std::uint16_t column, TextValue text);

// A push button one row high on the button row at pixel x, `width` pixels
// wide.  The button row is the first of the bottom rows (the last grid row
// when the geometry has none).
WindowHandle CreateButton(Runtime& rt, WindowHandle window, std::int32_t x, std::int32_t width,
                          TextValue text, std::uint16_t id);

// When the window has no control 3100: an "Ok" button 14 cells wide,
// centred on the grid's width, one row high on the last bottom row.
// Returns the button (the one that was there, or the new one).
WindowHandle CreateOkButton(Runtime& rt, WindowHandle window);

// An "EDIT" with a sunken edge (a check box "BUTTON" with kCheckBox) at
// `rect` (client pixels), visible; edit_flag bits as above.  Unless
// kKeepFont, in the current font.
WindowHandle CreateEditControl(Runtime& rt, WindowHandle window, std::uint16_t flags,
                               std::uint16_t id, const Rect& rect);

// Mode 0: the system font; mode 2: the top font record's font (nothing
// when the font stack is empty).  163 for any other mode; 0 otherwise.
[[nodiscard]] Code SetControlFont(Runtime& rt, WindowHandle control, std::uint16_t mode);

// Sets the text of control `id` of the window on top; false (nothing
// happens) when it does not exist.
bool SetTopWindowText(Runtime& rt, std::uint16_t id, TextValue text);

}  // namespace vendalo
