// Panel layout lines ("PAN" files, layout 2): one item per used line part.
// The first character gives the kind:
//   "0" label  characters 2-3 row, 4-5 column (two decimal digits each),
//              the text from the sixth character;
//   "1" field  characters 2-3 row, 4-5 column, 6-7 file number, 8-9 field
//              number in that file, 10-11 width, 12 the type letter (one of
//              "123456789ABCDFLNTVP"; "V" widths are mask numbers);
//   other      ignored.
// Blanks in a number count as zeros; any other character that is not a
// digit makes the line bad.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

struct PanelItem {
  enum Kind : std::uint8_t { kIgnored, kLabel, kField } kind = kIgnored;
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  TextValue text;  // label text (a view of the line)
  std::uint16_t file = 0;
  std::uint16_t field = 0;
  std::uint16_t width = 0;
  char type = 0;
};

// The type letters a field may have.
inline constexpr TextValue kFieldTypeLetters = "123456789ABCDFLNTVP"_tv;

// Reads one item.  0; 163 for a label or field line that is too short, a
// number that is not one, or a type letter that does not exist.
[[nodiscard]] Code ParsePanelLine(TextValue line, PanelItem* out);

}  // namespace vendalo
