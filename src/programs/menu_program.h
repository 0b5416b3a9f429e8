// The menu program (program type 1): shows the entries of one level of a
// menu file in a window and runs the command of the entry the user picks.
//
// Run menu:
//  1 parse the menu command (programs/menu_command.h);
//  2 set the bit values 1 and 2 of _SCRSTAT;
//  3 open a window of kind 0 with the status line as its text (65535 when
//    it cannot be made);
//  4 open the menu's screen: section field 2 of the screen definition
//    named after the menu (a non-zero result ends the run);
//  5 build the entries and put their labels into the item list;
//  6 show the window with the menu action handler.
// The window then lives on in the message loop.
//
// Menu action handler:
//   16 (select, argument i)  runs entry i's command through the program
//                            runner; the menu stays open
//   17, 28 (close, cancel)   closes the menu window; answers 4
//   19 (help)                runs "Help" through the program runner
//   anything else            0
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code RunMenu(Runtime& rt, TextValue menu_command);

[[nodiscard]] Code MenuActionHandler(Runtime& rt, std::uint16_t action);

}  // namespace vendalo
