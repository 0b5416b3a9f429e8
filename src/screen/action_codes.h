// Action codes: what a key, a click or a window event asks of the window on
// top.  16 bits: the low byte is the action, the high byte its argument
// (for action 25 the button number).  Action handlers receive them; the
// window manager makes them (key and command tables) and carries out the
// generic ones itself when a window has no handler of its own.
#pragma once

#include <cstdint>

namespace vendalo {

namespace action {
inline constexpr std::uint8_t kNextField = 1;
inline constexpr std::uint8_t kPreviousField = 2;
inline constexpr std::uint8_t kListItem = 15;       // argument: item (control 1700 + n)
inline constexpr std::uint8_t kMenuItem = 16;       // argument: item (control 1500 + n)
inline constexpr std::uint8_t kMenuClose = 17;      // close request of a menu window
inline constexpr std::uint8_t kFieldCommand = 18;   // private message 0x88E1 to a field
inline constexpr std::uint8_t kHelp = 19;           // F1
inline constexpr std::uint8_t kTakeAgain = 20;      // F2: the current field's value again
inline constexpr std::uint8_t kEscape = 21;
inline constexpr std::uint8_t kJump = 22;           // Ctrl+End
inline constexpr std::uint8_t kPosted = 23;         // argument: the posted command
inline constexpr std::uint8_t kScanComplete = 24;   // a scanned text is on string list 30
inline constexpr std::uint8_t kButton = 25;         // argument: button (1-18, 100, 101)
inline constexpr std::uint8_t kCloseRequest = 28;   // maintenance and accept windows
inline constexpr std::uint8_t kCloseWindow = 29;
inline constexpr std::uint8_t kFieldRejected = 30;  // a leave check refused a move
inline constexpr std::uint8_t kDown = 31;           // as kNextField
inline constexpr std::uint8_t kUp = 32;             // as kPreviousField
inline constexpr std::uint8_t kFieldFocused = 38;   // a field took the focus and is current
inline constexpr std::uint8_t kCommandA = 43;       // argument: control 3600 + n
inline constexpr std::uint8_t kCommandB = 44;       // argument: control 3650 + n (mod 256)
inline constexpr std::uint8_t kFocusEntered = 91;
inline constexpr std::uint8_t kFocusLeft = 92;
inline constexpr std::uint8_t kListConfirmed = 94;  // command notification 9
inline constexpr std::uint8_t kActivated = 95;
}  // namespace action

// What a next-action hook answers when no action follows.
inline constexpr std::uint16_t kNoNextAction = 0xFFFF;

constexpr std::uint16_t MakeAction(std::uint8_t action, std::uint8_t argument = 0) {
  return static_cast<std::uint16_t>(argument << 8 | action);
}
constexpr std::uint8_t ActionOf(std::uint16_t code) { return code & 0xFF; }
constexpr std::uint8_t ArgumentOf(std::uint16_t code) { return code >> 8; }

// Result bits an action handler may answer besides a code.
namespace action_result {
inline constexpr std::uint16_t kLetClose = 4;      // "done": the hook chain may go on
inline constexpr std::uint16_t kCloseWindow = 8;   // close the window on top
inline constexpr std::uint16_t kCleared = 0x1C;    // cleared once the close was sent
inline constexpr std::uint16_t kFocusMoved = 32;
inline constexpr std::uint16_t kFormCompleted = 64;
}  // namespace action_result

}  // namespace vendalo
