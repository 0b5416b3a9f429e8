// Menu commands: the arguments of a Menu typed command.
//
//   field 1   menu name, optionally ";" and a title; without a title the
//             title is the name followed directly by field 2
//   field 2   section of the menu's screen definition
//   3, 4      width and height of the menu window (0: default)
//   5 .. 10   layout values handed to the screen window (6 is -1 when the
//             command has 5 fields or fewer)
// A path may follow in parentheses: everything after the first "(" up to
// the closing ")" is a comma list of 0-based entry numbers, one per level
// ("X,(1,0)" opens the first entry below the second top-level entry).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Deeper paths are cut (the walk could never reach them: a level needs a
// line of its own depth).
inline constexpr std::uint16_t kMaxMenuDepth = 32;

struct MenuCommand {
  TextValue head;   // the text before "(": what sub-menu commands repeat
  TextValue name;   // first comma field of the head, before ";"
  TextValue title;  // a temporary (see ParseMenuCommand)
  std::uint16_t section = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t value5 = 0;
  std::int32_t value6 = -1;
  std::uint8_t value7 = 0;
  TextValue text8, text9;
  std::int32_t value10 = 0;
  std::uint16_t path[kMaxMenuDepth] = {};
  std::uint16_t path_length = 0;
};

// Parses `text`.  The views point into `text`, the title into one
// temporary left above the caller's mark.  0, or the result stack's code.
[[nodiscard]] Code ParseMenuCommand(Runtime& rt, TextValue text, MenuCommand* out);

// The sub-menu command of entry `k` of the menu `menu`: "Menu " + head +
// "," + "(" + path + "," + k + ")", the comma after the path left out when
// the path is empty ("Menu X,(2)", inside it "Menu X,,(2,0)").  One
// temporary (return convention).
TextValue SubMenuCommand(Runtime& rt, const MenuCommand& menu, std::uint16_t k);

}  // namespace vendalo
