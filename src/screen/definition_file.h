// Definition files with sections: the one reader of every definition file
// that names a section (screen options and layouts, menus, reports), built
// on the line reader of data/line_reader.h.
//
// Every line carries its section number at fixed character positions given
// by the file's line layout; reading section k takes, in file order, the
// used part of every line whose section number is k (blanks in a section
// number count as zeros).  Positions count from 1:
//   layout  section number   part used
//   0, 5    none (0)         the whole line
//   1       characters 1-2   from character 4
//   2       characters 2-3   from character 4, without the last character
//   3       characters 1-4   from character 6
//   4       characters 1-2   from character 3
//   6       characters 1-5   the whole line
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace line_layout {
inline constexpr std::uint16_t kWhole = 0;
inline constexpr std::uint16_t kOptions = 1;  // options files ("PPN")
inline constexpr std::uint16_t kPanel = 2;    // panel layout files ("PAN")
}  // namespace line_layout

// 65535: the file could not be read.
inline constexpr std::uint16_t kNoLines = 0xFFFF;

// Appends the used parts of section `section` to the line queue (string
// list 37) and returns how many; a file that cannot be opened under its
// name is looked for once more in the application's folder; 65535 when
// that fails too (or a line cannot be kept; the lines before it stay).
std::uint16_t ReadDefinitionSection(Runtime& rt, TextValue file, std::uint16_t layout,
                                    std::uint16_t section);

// Reads section `section` of an options file (layout 1) and pushes its
// lines joined with ":" onto string list 31 as one option text.  A file
// that cannot be read pushes an empty option text.  `*lines` (when given)
// gets the number of lines read or 65535.  0, or the code of a push that
// failed (nothing pushed then).
[[nodiscard]] Code PushOptionsFile(Runtime& rt, TextValue file, std::uint16_t section,
                                   std::uint16_t* lines = nullptr);

// The options file of a screen: `name` with extension "PPN" (a name that
// has an extension already is used as it is).  PushOptionsFile of it.
[[nodiscard]] Code PushScreenOptions(Runtime& rt, TextValue name, std::uint16_t section,
                                     std::uint16_t* lines = nullptr);

// The line of `file` (counted from 1) that holds line `index` (from 0) of
// section `section` under `layout`: the file is read once more, for an
// error message.  0 when it cannot be read or has no such line.
std::uint32_t DefinitionFileLine(Runtime& rt, TextValue file, std::uint16_t layout,
                                 std::uint16_t section, std::uint16_t index);

// The first line of `file` (counted from 1) that is exactly `text`; 0 when
// none is or the file cannot be read.  For error messages.
std::uint32_t FileLineHolding(Runtime& rt, TextValue file, TextValue text);

// Records the detail of an error in a definition file so that its message
// box names the place: "FILE, line N: TEXT" (", line N" left out when
// `line` is 0).  Returns `code`.
Code SetDefinitionErrorDetail(Runtime& rt, Code code, TextValue file, std::uint32_t line,
                              TextValue text);

}  // namespace vendalo
