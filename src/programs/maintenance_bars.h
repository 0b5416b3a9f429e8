// The button bars of the maintenance and document windows, their labels,
// disable masks and the record operation of each button, and the status
// controls beside them.
//
//   bar 1 (maintenance)     NEW,TOP,PRV,NXT,BOT,FND,SVE,DEL   message 0028
//                           (symbols on grids of 30 columns or fewer)
//   bar 2 (document header) NEW,FND,SVE,INS,DEL,IMP,DDE,PRN   message 0029
//   bar 3 (document lines)  NEW,NLS,BLS,SVE,INS,DEL,IMP,MDE   message 0030
// Labels in environment element 9 (.butlabels) win when not empty.  The
// buttons share the bottom row, each the grid's pixel width divided by
// their number, the row centred; button k is control 3000 + k.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

namespace bar_flag {
inline constexpr std::uint16_t kMaintenance = 0x01;  // bar 1
inline constexpr std::uint16_t kHeader = 0x02;       // bar 2 (else bar 3)
inline constexpr std::uint16_t kStatusButton = 0x10;
inline constexpr std::uint16_t kStatusEdit = 0x20;
inline constexpr std::uint16_t kStatusLine = 0x40;
}  // namespace bar_flag

// The bar that flags & 0x0F choose: 1, 2 or 3.
std::uint16_t BarOf(std::uint16_t flags);
// The button code of position i (1-based) of bar b; 0 past its end.
std::uint8_t BarButton(std::uint16_t bar, std::uint16_t i);
inline constexpr std::uint16_t kBarButtons = 8;
// The disable mask of position i of bar b (bit m: disabled in mode m).
std::uint16_t BarMask(std::uint16_t bar, std::uint16_t i);

// The 16-bit record operation of button k (0x00FF for a button without
// one), before VOIDMODE%.
std::uint16_t ButtonOperation(std::uint8_t k);

// Creates the bar and the status controls of `flags` in `window`; with
// `positions` not empty ("3,4,8") only those positions of the bar.  The
// status button is the top row's first cells, the status line the rest of
// that row (kStatusLine, control 1481, or kStatusEdit, 1480, alone); with
// both, 1480 (one row, no scroll bars) takes the row's last cells and the
// status line the cells before it.  0, or 179 when a control cannot be made.
[[nodiscard]] Code AddBars(Runtime& rt, WindowHandle window, std::uint16_t flags,
                           TextValue positions = TextValue());

// Enables and disables the buttons of the bar in `window` for `mode`;
// `forced` holds, per position, a mask that replaces the table's (0: the
// table's).
void ApplyDisableMasks(Runtime& rt, WindowHandle window, std::uint16_t bar, std::uint8_t mode,
                       const std::uint16_t* forced = nullptr);

}  // namespace vendalo
