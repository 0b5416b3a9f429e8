// The key table: which key code (kept in _LASTKEY) a key press gives.
// Twenty-one keys have a code of their own; every other key gives
// key_code::kPlain, which field controls pass on to the edit control.
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

namespace key_code {
inline constexpr std::uint16_t kEnter = 0;
inline constexpr std::uint16_t kEsc = 3;
inline constexpr std::uint16_t kPlain = 4;       // no special meaning (also Left, Right)
inline constexpr std::uint16_t kDevice = 6;      // the device key 0xEF
inline constexpr std::uint16_t kShiftTab = 8;    // made by field controls
inline constexpr std::uint16_t kTab = 9;
inline constexpr std::uint16_t kF1 = 11;         // F1..F10 are 11..20
inline constexpr std::uint16_t kF11 = 21;
inline constexpr std::uint16_t kUp = 22;
inline constexpr std::uint16_t kPageUp = 23;
inline constexpr std::uint16_t kDown = 28;
inline constexpr std::uint16_t kPageDown = 29;
inline constexpr std::uint16_t kCtrlEnd = 32;    // made by field controls
inline constexpr std::uint16_t kLast = 32;
}  // namespace key_code

struct KeyTableEntry {
  Key key;
  std::uint16_t code;
};
// The table in lookup order.
inline constexpr std::uint16_t kKeyTableSize = 21;
extern const KeyTableEntry kKeyTable[kKeyTableSize];

// The code of a key: its entry in the table, else key_code::kPlain.
std::uint16_t KeyCodeOf(Key key);

// Commit keys: codes after which a field's typed value is taken before the
// action (0, 8, 9, 19, 22, 23, 28, 29 and 32).
bool IsCommitKey(std::int32_t code);

}  // namespace vendalo
