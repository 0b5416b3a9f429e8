// The help page window: a help text shown read-only in a framed window
// titled with the page's title, centred on the display over the window the
// user was in.  A text longer than the window holds is scrolled: Up and
// Down move a line, PgUp and PgDn a page, Home and End to the first and the
// last page; the window's scroll bar follows.  The last row says which
// lines are shown and how to leave.  Esc (or a close request) closes it.
//
// ShowHelpPage runs the window with its own message loop: the window the
// user came from is disabled meanwhile and gets its focus back afterwards,
// so a form under the page is usable again as it was.  Without a window
// system the page is shown in an information box instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// Where the page goes, in grid cells.  The window's height counts its title
// row; its client area holds `rows` text rows and the footer row.
struct HelpPageLayout {
  int column = 0, row = 0, width = 0, height = 0;
  int rows = 0;                    // text rows shown at a time (at least 1)
  std::vector<std::string> lines;  // the text broken at blanks to fit the width
};

// Lines are separated by CR, LF or CR LF; a line wider than the window is
// broken at its last blank that fits, else cut.  The window is as wide as
// the longest line, the title or the footer needs (at least 30 cells, at
// most the display less its frame) and as high as the lines need (at most
// 10 text rows, so that most of the form stays in sight, and at most the
// display less two rows).
HelpPageLayout LayOutHelpPage(std::string_view title, std::string_view text, int display_columns,
                              int display_rows);

// The first line shown after `key` when `top` was: moved by a line or a
// page, or to either end; never past the last page.  Other keys leave it.
int ScrollHelpPage(int top, Key key, int line_count, int rows);

// The footer: "Lines 1-10 of 25  PgUp/PgDn  Esc" (a text that fits in one
// page says "Esc closes").
std::string HelpPageFooter(int top, int line_count, int rows);

// Shows the page until it is closed.  0; kWindowsControlError when the
// window cannot be made (the page then goes to an information box).
[[nodiscard]] Code ShowHelpPage(Runtime& rt, TextValue title, TextValue text);

}  // namespace vendalo
