// The environment list: string list 0 of the string area, whose numbered
// elements carry the process-wide settings of the running application
// (command line, application name, language, folders), and the %NAME%
// placeholders that name those elements inside file names.
//
// Views returned here point into the string area and follow its lifetime
// rule (core/text_value.h): valid until the next change of the string area.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace env {
inline constexpr std::uint16_t kLocale = 0;        // 0019 NUL 0117 NUL blank
inline constexpr std::uint16_t kCommandLine = 1;   // normal form
inline constexpr std::uint16_t kAppName = 2;
inline constexpr std::uint16_t kDescription = 3;
inline constexpr std::uint16_t kLanguage = 4;      // "EN", "ES", ...
inline constexpr std::uint16_t kDocPath = 5;       // comma list of folders
inline constexpr std::uint16_t kDataPath = 6;      // empty: the document folder
inline constexpr std::uint16_t kHelpPath = 7;
inline constexpr std::uint16_t kBuiltinNames = 8;
inline constexpr std::uint16_t kDatabase = 11;     // host,database,user,password
}  // namespace env

// View of element `element`; empty when it was never set.
TextValue EnvironmentElement(Runtime& rt, std::uint16_t element);
// Sets the element (elements in between are created empty).  The string
// area's code on failure.
[[nodiscard]] Code SetEnvironmentElement(Runtime& rt, std::uint16_t element, TextValue text);

// The application prefix: a view of the first two characters of the
// application name (element 2); shorter when the name is.  Every
// application file name the runtime builds begins with it.
TextValue ApplicationPrefix(Runtime& rt);

// A copy of `text` in which every %NAME% is replaced, left to right:
//   COMMANDLINE 1, APNAME the prefix, APDESCRIP 3, LANGMODULE 4, DOCPATH 5,
//   DATAPATH 6, HELPPATH 7, DATABASE_HOST / _DBNAME / _USER / _PASSW the
//   cleaned comma fields 1 to 4 of element 11; any other name (also the
//   empty one, "%%") is replaced by the empty text.
// Names compare with exact case.  Replacements are not scanned again, so an
// element that itself holds "%" cannot make the replacement run away.  A
// lone "%" stays as it is.  Missing 146 when the result would pass 65535
// characters; a missing argument passes through.
TextValue ReplaceEnvironmentPlaceholders(Runtime& rt, TextValue text);

}  // namespace vendalo
