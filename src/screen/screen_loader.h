// Loading a screen definition and creating its controls in the window on
// top: what a program does to show a form of its application.
//
// LoadScreen:
// 1 clears bits 0xF8 of _SCRSTAT;
// 2 when no screen of that name and section is registered: pushes the
//   section of the options file (name + ".PPN", layout 1) onto string list
//   31, applies its SCREENSIZE$ with the default size, reads the same
//   section of the layout file (name + ".PAN", layout 2): labels through
//   the label rule, fields into field records; builds and registers the
//   screen (BuildScreen, with the file number and _SCRSTAT & 7 as load
//   flags); when it exists, only SCREENSIZE$ and the labels are applied
//   again;
// 3 raises the use count and creates a window record for the window on
//   top (values size of the screen, record size of its file, INDEX%);
// 4 pushes a preload text onto string list 34;
// 5 pops the options text again (unless kKeepOptions) and clears bits 0x07
//   of _SCRSTAT.
// Failures: a layout file that cannot be read gives 164 (with its name as
// the detail) unless kLayoutOptional; a bad line stores its text as the
// error detail and its code ends the reading (163 for a garbled line or a
// type letter that does not exist, 168 for a field number outside its
// file, or 124 kept in the field's record when load flag 2 is set, 181 for
// a "V" type whose variable is missing); nothing is registered then.
//
// Label rule (kind 0 lines, and label texts of other definitions):
//   "<?>" text  the window's title becomes the rest of the text;
//   bit 1 of _SCRSTAT set: the text is pushed onto string list 38;
//   otherwise a label control at the row and column (CreateLabel).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

namespace load_screen {
inline constexpr std::uint16_t kLayoutOptional = 1;  // a missing "PAN" file is no error
inline constexpr std::uint16_t kKeepOptions = 2;     // the options stay on string list 31
}  // namespace load_screen

struct LoadScreenArgs {
  TextValue name;  // definition name without extension (folder allowed)
  std::uint16_t section = 0;
  std::uint16_t default_columns = 0;  // default size for SCREENSIZE$ (0: none)
  std::uint16_t default_rows = 0;
  std::uint8_t file = 0;     // the screen's data file when FILEDEF$ names none
  std::uint16_t flags = 0;   // load_screen
  TextValue preload;         // pushed onto string list 34 when not empty
};

// 0 with the screen's index (*screen) and the new window record current;
// or the code of the failure (see above).
[[nodiscard]] Code LoadScreen(Runtime& rt, const LoadScreenArgs& args,
                              std::uint16_t* screen = nullptr);

// CreateScreenControls ("ScreenSetWin"): stores the flags in the screen
// set's record; with flag 1 only the collected labels (string list 38) are
// discarded; otherwise creates the field controls of the fields outside the
// line area (all fields when there is none) in the window on top.  163
// without a screen set.
[[nodiscard]] Code CreateScreenControls(Runtime& rt, std::uint16_t flags);

// SCREENSIZE$ of `options` with a default size (see LoadScreen).
void ApplyScreenSize(Runtime& rt, TextValue options, std::uint16_t default_columns,
                     std::uint16_t default_rows);

// The label rule for one label of the window `window`.  0 or the code of a
// push onto string list 38.
[[nodiscard]] Code ApplyLabel(Runtime& rt, WindowHandle window, std::uint16_t row,
                              std::uint16_t column, TextValue text);

}  // namespace vendalo
