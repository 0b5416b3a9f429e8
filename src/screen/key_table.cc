/*
 * Maps key presses to key codes by a linear search, and tells field controls which of those codes
 * take the typed value first.
 */
#include "screen/key_table.h"

namespace vendalo {

const KeyTableEntry kKeyTable[kKeyTableSize] = {
    {Key::kEnter, key_code::kEnter},  {Key::kTab, key_code::kTab},
    {Key::kEsc, key_code::kEsc},      {Key::kF1, 11},
    {Key::kF2, 12},                   {Key::kF3, 13},
    {Key::kF4, 14},                   {Key::kF5, 15},
    {Key::kF6, 16},                   {Key::kF7, 17},
    {Key::kF8, 18},                   {Key::kF9, 19},
    {Key::kF10, 20},                  {Key::kF11, key_code::kF11},
    {Key::kUp, key_code::kUp},        {Key::kPageUp, key_code::kPageUp},
    {Key::kLeft, key_code::kPlain},   {Key::kRight, key_code::kPlain},
    {Key::kDown, key_code::kDown},    {Key::kPageDown, key_code::kPageDown},
    {Key::kDeviceEF, key_code::kDevice},
};

std::uint16_t KeyCodeOf(Key key) {
  for (const KeyTableEntry& e : kKeyTable)
    if (e.key == key) return e.code;
  // Left and Right have entries that give this same code, so callers cannot tell them from an
  // unlisted key.
  return key_code::kPlain;
}

bool IsCommitKey(std::int32_t code) {
  switch (code) {
    // 19 is F9, as F1..F10 are 11..20. Esc (3) is not here, so it does not take the typed value.
    case 0: case 8: case 9: case 19: case 22: case 23: case 28: case 29: case 32:
      return true;
    default:
      return false;
  }
}

}  // namespace vendalo
