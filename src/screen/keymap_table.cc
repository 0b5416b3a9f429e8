/*
 * Turns a key code into an action by indexing one flat table with row and key code combined. The
 * state word _KEYMAP supplies the row, and the result is an action code, with 0 for no action. The
 * two rows differ only at F3, F4 and F11: row 0 steps through lists and deletes the document
 * there, while row 1 has the mode button on F3 and F11 and nothing on F4.
 */
#include "screen/keymap_table.h"

#include "lang/system_variables.h"
#include "screen/action_codes.h"
#include "screen/control_ids.h"
#include "screen/key_table.h"

namespace vendalo {

namespace {

// Packs the button action and button number k into one 16-bit entry, so buttons and plain actions
// share the table.
constexpr std::uint16_t B(std::uint8_t k) { return MakeAction(action::kButton, k); }

// Indexed by key code; entries not listed are 0.
constexpr std::uint16_t kKeymap[kKeymapRows][kKeymapRowLength] = {
    {
        action::kNextField, 0, 0, action::kEscape,             // 0..3
        0, 0, 0, 0,                                            // 4..7
        action::kPreviousField, action::kNextField, 0,         // 8..10
        action::kHelp, action::kTakeAgain,                     // 11 F1, 12 F2
        B(button::kBackList), B(button::kNextList),            // 13 F3, 14 F4
        B(button::kPrint), B(button::kFind),                   // 15 F5, 16 F6
        B(button::kImport), B(button::kDelete),                // 17 F7, 18 F8
        B(button::kInsert), B(button::kDeleteDocument),        // 19 F9, 20 F10
        B(button::kDeleteDocument),                            // 21 F11
        action::kUp, B(button::kPrevious),                     // 22 Up, 23 PgUp
        0, 0, 0, 0,                                            // 24..27
        action::kDown, B(button::kNext),                       // 28 Down, 29 PgDn
        0, 0, action::kJump,                                   // 30..32
    },
    {
        action::kNextField, 0, 0, action::kEscape,
        0, 0, 0, 0,
        action::kPreviousField, action::kNextField, 0,
        action::kHelp, action::kTakeAgain,
        B(button::kMode), 0,
        B(button::kPrint), B(button::kFind),
        B(button::kImport), B(button::kDelete),
        B(button::kInsert), B(button::kDeleteDocument),
        B(button::kMode),
        action::kUp, B(button::kPrevious),
        0, 0, 0, 0,
        action::kDown, B(button::kNext),
        0, 0, action::kJump,
    },
};

}  // namespace

std::uint16_t KeymapAction(std::int32_t row, std::int32_t key_code) {
  const std::int32_t index = row * kKeymapRowLength + key_code;
  if (index < 0 || index >= kKeymapIndexBound) return 0;
  // Row 1 with key code -1 would give index 32, the last entry of row 0, hence the test of the key
  // code itself. Row 2 starts at 66, which is below the bound of 132 but already past the array's
  // end.
  if (key_code < 0 || index >= kKeymapRows * kKeymapRowLength) return 0;
  // Row 1 with key code 13 gives index 46, which splits into 46 / 33 = 1 and 46 % 33 = 13.
  return kKeymap[index / kKeymapRowLength][index % kKeymapRowLength];
}

std::uint16_t KeymapActionFor(Runtime& rt, std::int32_t key_code) {
  return KeymapAction(GetStateWord(rt, sysvar::kKeyMap), key_code);
}

}  // namespace vendalo
