// Menu files and their entries.
//
// A menu file is the text file named after the menu with extension "PMT"
// (looked for under its bare name, then in the document folder).  Every
// line is one entry: its depth is the number of tab characters in it
// (written as leading tabs), the entry text the line without its first
// depth characters, the label the first comma field of the entry text
// (commas inside quotes do not split), the command the rest after that
// comma, trimmed.  An entry without a command opens the next level
// (SubMenuCommand).
//
// The entry commands of a menu window live in string list 5 from the
// window's base (the count of list 5 when it was built): entry i is
// element base + i.
#pragma once

#include <cstdint>

#include "core/text_value.h"
#include "programs/menu_command.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kEntryCommands = 5;  // string list

// Reads the menu file of `menu` and walks it to the level of its path:
// the entries of that level have their commands appended to string list 5
// (from its count on entry, the base) and their labels (as written, a
// quoted label keeps its quotes) make the comma list returned as one
// temporary (return convention).  A file that cannot be read gives the
// empty list; a path past the entries gives the entries of a later branch
// or none.  Missing with the string area's code when list 5 is full.
TextValue BuildMenuEntries(Runtime& rt, const MenuCommand& menu);

// The walk on its own, over `count` lines at the front of the line queue
// (string list 37), which it consumes.
TextValue BuildMenuEntriesFromQueue(Runtime& rt, const MenuCommand& menu, std::uint16_t count);

}  // namespace vendalo
