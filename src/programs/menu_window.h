// The menu window on the window manager: a window of kind 0 (class name =
// the application name) with the menu role, and its item list, one push
// button per entry with control number 1500 + i, one per row.
//
// Items answer the keys people expect of a menu: Up and Down move between
// the items (wrapping around), Home and End go to the first and the last,
// Enter or Space chooses (the button's click, which the menu role turns
// into action 16 with the item number), Esc closes the window, F1 asks
// for help (action 19).
#pragma once

#include <cstdint>

#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kFirstMenuItem = 1500;
inline constexpr std::uint16_t kMaxMenuItems = 200;  // 1500 to 1699

// The size of a menu window whose command gives none: wide enough for the
// status line, high enough for a dozen entries, inside an 80 x 25 grid
// with room for the windows of two sub-menus beside it.
inline constexpr std::uint16_t kDefaultMenuColumns = 50;
inline constexpr std::uint16_t kDefaultMenuRows = 16;

// Opens the (hidden) menu window with `title`; `columns` and `rows` of 0
// give the default size (never more than the grid).  0 when it cannot be
// made.
WindowHandle OpenMenuWindow(Runtime& rt, TextValue title, std::uint16_t columns,
                            std::uint16_t rows);

// Creates the items of the comma list `labels` (one pair of enclosing
// quotes removed from each) in `window`, from the first grid row on.
// Entries beyond kMaxMenuItems are not shown.  The number created.
std::uint16_t CreateMenuItems(Runtime& rt, WindowHandle window, TextValue labels);

// Gives the focus to item `item` of the window (item 0 when there is no
// such item) unless a control of the window has it already.
void FocusMenuItem(Runtime& rt, WindowHandle window, std::uint16_t item);

}  // namespace vendalo
