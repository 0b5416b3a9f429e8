// One line of a print-document template, taken apart.
//
//   columns 1-2   row: two digits; "00" makes the line conditional
//   columns 3-5   column where the line's first item starts
//   column 6 on   body: item masks separated by "|", a marker (0x17, 0x18
//                 or 0x19, once or doubled), item expressions separated by
//                 commas, then optionally " /" and the line's options
// A conditional line's body is its condition, a TAB, and the body proper.
// A row field of two blanks (the lines of :DYNAMIC_LINE) counts as a
// relative row of 1.  See docs/PRINT_TEMPLATES.md.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Marker characters and the line kinds they give.
inline constexpr char kMarkerPlain = 0x17;    // kind 1
inline constexpr char kMarkerRelative = 0x18;  // kind 4
inline constexpr char kMarkerSection = 0x19;  // kind 16
// Whether a character is one of the three markers.
inline bool IsTemplateMarker(char c) {
  return c == kMarkerPlain || c == kMarkerRelative || c == kMarkerSection;
}
namespace linekind {
inline constexpr std::uint16_t kPlain = 1;
inline constexpr std::uint16_t kDoubled = 2;  // the marker written twice
inline constexpr std::uint16_t kRelative = 4;
inline constexpr std::uint16_t kSection = 16;
}  // namespace linekind

// Views into the line text.
struct TemplateLine {
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  bool conditional = false;  // row "00"
  bool blank_row = false;    // row of two blanks: one row below the last
  std::uint16_t kind = 0;    // 0: no marker
  TextValue condition;       // conditional lines
  TextValue masks;           // before the marker ("|" separated)
  TextValue expressions;     // after the marker, up to " /" (comma separated)
  TextValue options;         // after " /"

  bool relative() const { return conditional || blank_row || (kind & linekind::kRelative); }
  bool section() const { return (kind & linekind::kSection) != 0; }
};

// Takes a line apart.  0; or 163 (BADINPUTDATA, recorded with the line as
// error detail) for a line shorter than five characters, a row or column
// that is not digits, a conditional line without its TAB, a single 0x17
// marker with no expression after it, or more expressions than masks.
[[nodiscard]] Code ParseTemplateLine(Runtime& rt, TextValue line, TemplateLine* out);

}  // namespace vendalo
