// The modal message box of the in-memory window system: a top-most window
// centred on the display with the icon, the text (broken at blanks to fit)
// and a row of buttons, run by its own message loop.
//
// Keys inside the box: Tab, Shift+Tab and the arrow keys move between the
// buttons; Enter or Space presses the focused one (the first at the
// start); the first letter of a button's label in the button language (O,
// C, R, Y, N in English; S and N for the Spanish Yes and No) presses that
// button; Esc closes the box.  A closed box answers ClosingAnswer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/message_box.h"
#include "platform/window_types.h"

namespace vendalo {

class MemoryWindowSystem;

// An open box, registered with the window system while its loop runs so
// that a script's answer or the end of the input can reach it.
struct MessageBoxState {
  BoxButtons buttons = BoxButtons::kOk;
  WindowHandle window = kNoWindow;
  bool done = false;
  BoxAnswer answer = BoxAnswer::kOk;
  void Finish(BoxAnswer a) {
    if (!done) {
      done = true;
      answer = a;
    }
  }
};

// Where the parts of a box go, in grid cells (client cells for the parts).
struct BoxLayout {
  int column = 0, row = 0, width = 0, height = 0;  // the window, title row included
  std::vector<std::string> lines;
  int text_column = 0, first_text_row = 0;
  int button_row = 0, first_button_column = 0, button_width = 0, button_gap = 0;
};
// The buttons are as wide as the widest label of the set needs (at least 10
// cells), in the button language `language`.
BoxLayout LayOutMessageBox(std::string_view text, std::string_view caption, BoxButtons buttons,
                           int display_columns, int display_rows,
                           std::string_view language = "EN");

BoxAnswer RunMessageBox(MemoryWindowSystem& windows, std::string_view text,
                        std::string_view caption, BoxButtons buttons, BoxIcon icon);

}  // namespace vendalo
