// Control identifiers inside a top-level window, numbered by role, and the
// button codes of the button bars.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

namespace control_id {
inline constexpr std::uint16_t kStatusEdit = 1480;  // read-only multi-line status edits
inline constexpr std::uint16_t kStatusLine = 1481;
inline constexpr std::uint16_t kFirstMenuItem = 1500;
inline constexpr std::uint16_t kLastMenuItem = 1699;
inline constexpr std::uint16_t kFirstListItem = 1700;
inline constexpr std::uint16_t kLastListItem = 1949;
inline constexpr std::uint16_t kFirstField = 2000;  // field n: 2000 + n - 1
inline constexpr std::uint16_t kLastField = 2999;
inline constexpr std::uint16_t kBarButtons = 3000;  // button k: 3000 + k
inline constexpr std::uint16_t kLastBarButton = 3020;
inline constexpr std::uint16_t kOkButton = 3100;
inline constexpr std::uint16_t kStatusButton = 3101;
inline constexpr std::uint16_t kFirstCommandA = 3600;
inline constexpr std::uint16_t kLastCommandA = 3649;
inline constexpr std::uint16_t kFirstCommandB = 3650;
inline constexpr std::uint16_t kLabels = 4000;  // 4000 + row x columns + column
}  // namespace control_id

// Button k of a bar is the k-th code (1-based) of this list.
inline constexpr TextValue kButtonCodes =
    "NEW,TOP,PRV,RLD,NXT,BOT,FND,SVE,INS,DEL,LST,NLS,BLS,IMP,MDE,DDE,PRN,TSL"_tv;

namespace button {
inline constexpr std::uint8_t kNew = 1;
inline constexpr std::uint8_t kTop = 2;
inline constexpr std::uint8_t kPrevious = 3;
inline constexpr std::uint8_t kReload = 4;
inline constexpr std::uint8_t kNext = 5;
inline constexpr std::uint8_t kBottom = 6;
inline constexpr std::uint8_t kFind = 7;
inline constexpr std::uint8_t kSave = 8;
inline constexpr std::uint8_t kInsert = 9;
inline constexpr std::uint8_t kDelete = 10;
inline constexpr std::uint8_t kList = 11;
inline constexpr std::uint8_t kNextList = 12;
inline constexpr std::uint8_t kBackList = 13;
inline constexpr std::uint8_t kImport = 14;
inline constexpr std::uint8_t kMode = 15;
inline constexpr std::uint8_t kDeleteDocument = 16;
inline constexpr std::uint8_t kPrint = 17;
inline constexpr std::uint8_t kTsl = 18;
inline constexpr std::uint8_t kOk = 100;
inline constexpr std::uint8_t kStatus = 101;
}  // namespace button

constexpr std::uint16_t FieldControlId(std::uint16_t n) {
  return static_cast<std::uint16_t>(control_id::kFirstField + n - 1);
}
// The field number of a field control's identifier (n = id - 1999).
constexpr std::uint16_t FieldOfControl(std::uint16_t id) {
  return static_cast<std::uint16_t>(id - (control_id::kFirstField - 1));
}
constexpr bool IsFieldControl(std::uint16_t id) {
  return id >= control_id::kFirstField && id <= control_id::kLastField;
}
// Identifiers are 16-bit: a large grid wraps, as the identifier arithmetic
// always has.
constexpr std::uint16_t LabelControlId(std::uint16_t row, std::uint16_t column,
                                       std::uint16_t columns) {
  return static_cast<std::uint16_t>(control_id::kLabels + row * columns + column);
}

}  // namespace vendalo
