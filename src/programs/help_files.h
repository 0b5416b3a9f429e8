// Help files: plain text files read with the definition-file reader.  A
// help section is the lines of one section number; the first line is its
// title, the others its text.  Sections up to 100 use the two-character
// section numbers of options files, higher ones four characters
// ("0503 text" is line 1 of section 503).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Where the help file `name` is: the name as given, then in each folder of
// the document folder (environment element 5) and in the help folder
// (element 7); when none has it, the same search for its language variant
// ("ORHELP_es.HLP").  An empty name is the application's own,
// "%sHELP.HLP" with the application prefix.  The name found (a copy, by the
// return convention), or the empty text when none exists.
TextValue FindHelpFile(Runtime& rt, TextValue name);

// Appends the lines of section n of help file `file` (a name FindHelpFile
// found) to the line queue; their number, or 65535 when the file cannot be
// read.
std::uint16_t ReadHelpSection(Runtime& rt, TextValue file, std::uint16_t section);

// Shows a help section: `command` is "file,section" (comma field 1 the
// help file name, field 2 the section number).  With at least one line the
// title and the other lines joined by CR LF are shown in a help page window
// (screen/help_page_window.h; an information box without a window
// system): 0.  164 when the file is not found or the section has no lines.
[[nodiscard]] Code ShowHelpSection(Runtime& rt, TextValue command);

}  // namespace vendalo
