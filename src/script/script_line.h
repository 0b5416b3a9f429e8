// One line of a script file as the compiler's first pass sees it: its first
// word, and whether it is nothing (blank or remark), a label, an entry point
// (DEF_FN) or a statement.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

// The first word runs up to the first space outside single or double
// quotes (a tab does not end it); the rest follows that space, trimmed of
// spaces and tabs.  Both are views of `text`.  Used for script lines and
// for the call specification of CALL.
struct Words {
  TextValue first;
  TextValue rest;
};
Words SplitFirstWord(TextValue text);

enum class LineKind : std::uint8_t {
  kNothing,     // empty line or remark (";", "#" or "/" first)
  kLabel,       // ":" first; name = the first word without the colon
  kEntryPoint,  // DEF_FN; name = the rest of the line
  kStatement,   // code and text
};

struct ScriptLine {
  LineKind kind = LineKind::kNothing;
  std::uint16_t code = 0;  // statement code (kStatement)
  TextValue name;          // label or entry-point name
  TextValue text;          // the operand of a keyword; the whole trimmed line otherwise
};

// Classifies one line (a view; the results are views of it).  The line is
// first trimmed of spaces and tabs at both ends.
ScriptLine ClassifyLine(TextValue line);

}  // namespace vendalo
