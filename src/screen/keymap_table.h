// The keymap table: which action a key code gives in a field control.  Two
// rows of 33 entries indexed by key code; _KEYMAP selects the row (the
// screen's KEYMAP% option, copied in whenever its window record becomes
// current).
#pragma once

#include <cstdint>

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kKeymapRows = 2;
inline constexpr std::uint16_t kKeymapRowLength = 33;
// Combined indices from here on give no action.
inline constexpr std::int32_t kKeymapIndexBound = 132;

// Entry (row x 33 + key code); 0 (no action) for an index of 132 or more, a
// negative one, or one inside that bound beyond the two rows that exist
// (rows 2 and 3).
std::uint16_t KeymapAction(std::int32_t row, std::int32_t key_code);
// The same with the row from _KEYMAP.
std::uint16_t KeymapActionFor(Runtime& rt, std::int32_t key_code);

}  // namespace vendalo
