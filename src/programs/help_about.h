// The about box: message 0076 used as a format with ten values, shown in
// an information box titled with message 0075 ("About Box").  The values:
// "2017"; the application description (environment element 3); the
// version "2.20"; the digit 0; the language code (element 4); _PRECIS; the
// build "1500"; the running program (the first word of the command line,
// quotes removed); the document folder; the shared folder "\My Documents".
// Without a usable 0076 (none in the built-in table, or a message file's
// format whose conversions do not fit the ten values) a built-in English
// format shows them one per line with a label.
#pragma once

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The box's text (a copy by the return convention).
TextValue AboutText(Runtime& rt);
void ShowAboutBox(Runtime& rt);

}  // namespace vendalo
