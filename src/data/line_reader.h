// Reading a text file line by line into the line queue (string list 37).
//
// A line ends at CR LF, at a lone CR or at a lone LF; a lone Ctrl-Z at the
// end of the file is no line; a last line without a line end still counts
// (see StreamTable::Read).  Lines longer than StreamTable::kLineBuffer come
// in pieces.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Line filters: a number field at fixed columns decides whether a line is
// taken, and the filter says which part of it is appended.
//   filter   number field (column, width)   part appended
//   0, 5     none (the number is 0)         the whole line
//   1        0, 2                           from column 3 on
//   2        1, 2                           from column 3 on, less the last character
//   3        0, 4                           from column 5 on
//   4        0, 2                           from column 2 on
//   6        0, 5                           the whole line
// Columns count from 0; blanks in the number field count as zeros.
inline constexpr std::uint16_t kLineFilters = 7;

// The number a filter reads from a line (0 for filters 0 and 5).
std::int32_t LineFilterNumber(TextValue line, std::uint16_t filter);
// The part of a line a filter keeps (a view of the line).
TextValue LineFilterPart(TextValue line, std::uint16_t filter);

// Appends to the line queue every line of the file whose filter number
// equals `wanted`, cut as the filter says, and returns the number of lines
// appended (at most 65534).  The file is opened read-only and quietly; a
// bare name (no drive or folder) that cannot be opened is looked for once
// more along the document folder, and a failure then is recorded as by
// StreamTable::Open.  65535 when the file cannot be opened, when an append
// fails (the lines appended before stay), or for a filter above 6.
std::uint16_t ReadLines(Runtime& rt, TextValue name, std::uint16_t filter, std::int32_t wanted);

}  // namespace vendalo
