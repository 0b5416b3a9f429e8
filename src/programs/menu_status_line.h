// The status line of a menu window (its title):
//   " <description>  |  <today>  |  <database> <folder> |  <site>  "
// with the application description (environment element 3), today's date
// in date form 1, comma field 2 of the database parameters (element 11,
// quotes removed), the last component of the document folder without its
// extension, and the site text.
#pragma once

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The site text: the setting that names where this runtime is installed.
inline constexpr TextValue kSiteText = "Orvik Shop"_tv;

// One temporary (return convention).
TextValue MenuStatusLine(Runtime& rt);

}  // namespace vendalo
