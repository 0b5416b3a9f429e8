// Wrapping text into lines of a box: message boxes and help pages show
// their text this way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vendalo {

// The lines of `text` (split at CR, LF or CR LF), each longer one broken at
// the last blank that fits in `width` columns, else hard at `width`; the
// blanks at a break are dropped.  An empty text is one empty line.
std::vector<std::string> WrapText(std::string_view text, int width);

}  // namespace vendalo
