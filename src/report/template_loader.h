// Loading a print-document template into string list 8, with its
// directives expanded:
//   ":INCLUDE name"       the lines of that file stand in place of the line
//   ":DYNAMIC_LINE name"  every line of that file becomes a template line
//                         with "    1" (four blanks and 1) in front
// A line is a directive when its sixth character is ":" and its first word
// from there is one of the two; the second word is an expression (or a
// bare name) giving the file name.  Any other line is kept as it is.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The string list that holds the lines of the templates being printed.
inline constexpr std::uint16_t kTemplateList = 8;
// Nested inclusions deeper than this end the load (a file that includes
// itself, directly or through others, ends long before).
inline constexpr std::uint16_t kMaxIncludeDepth = 8;

// Appends the lines of template `name` to list 8.  The file is found under
// its name, then along the document folder.  0; 164 (FILENOTFOUND) with
// the missing file's name as error detail; 129 (LOOPFAILURE) with the name
// as detail for an inclusion cycle or nesting beyond kMaxIncludeDepth; the
// evaluation's code for a directive whose name fails; 146 for a file of
// more than 65535 bytes of lines; a string-area code when list 8 is full.
// On failure the lines appended so far stay (the caller truncates list 8
// to the count it noted).
[[nodiscard]] Code LoadTemplate(Runtime& rt, TextValue name);

}  // namespace vendalo
