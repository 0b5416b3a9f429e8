// Window procedures of the runtime's top-level windows.  Every window
// shares a base behaviour, applied after the part of its role:
//   Esc pressed (no control has the focus)  a close request to the window
//   destroyed                               WindowDestroyed
//   activated                               Activate
//   private command 0x88E0                  action 23, argument = param1's low byte
//   scroll events                           the window scrolls (window_scrolling.h)
//   everything else                         the system default procedure
// Roles:
//   kMenu         a close request dispatches action 17 (an answer of 0 keeps
//                 the window open); a button click dispatches action 16 with
//                 argument (identifier + 36) mod 256
//   kMaintenance, kAccept, kAcceptWithFile
//                 a click goes through the command table; a close request
//                 dispatches action 28 (0 keeps the window open); kMaintenance
//                 and kAccept also: a list double-click (notification 2)
//                 clicks the "Ok" button, a confirmed drop-down selection
//                 (notification 9) sets _LASTKEY to 4 and dispatches 94
//   kPlain        the base behaviour only
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

enum class WindowRole : std::uint8_t { kPlain, kMenu, kMaintenance, kAccept, kAcceptWithFile };

// Notifications of list controls carried by kMsgCommand.
inline constexpr std::uint16_t kNotifyDoubleClick = 2;
inline constexpr std::uint16_t kNotifySelectionConfirmed = 9;

// The class procedure of a role; it captures `rt`, which must outlive the
// window system's use of it.
WindowProc WindowProcedureFor(Runtime& rt, WindowRole role);
// One message through the procedure of a role.
std::uint32_t TopWindowMessage(Runtime& rt, WindowRole role, const Message& message);

// A click on control `id`: the command table's action, with _LASTKEY set
// to 4, dispatched to `window`; 0 when the control has no action.
[[nodiscard]] Code DispatchCommand(Runtime& rt, WindowHandle window, std::uint16_t id);

}  // namespace vendalo
