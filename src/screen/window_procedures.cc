/*
 * Turns window messages into actions in two layers. A message first goes through the part of its
 * window's role; what that part leaves unhandled reaches a base switch shared by the roles, and
 * the rest ends in the system default procedure. Clicks in maintenance and accept windows look
 * their action up in the command table, while menu clicks share one action and differ by an
 * argument computed from the control identifier.
 */
#include "screen/window_procedures.h"

#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/command_table.h"
#include "screen/control_ids.h"
#include "screen/field_procedures.h"
#include "screen/key_table.h"
#include "screen/window_activation.h"
#include "screen/window_manager.h"
#include "screen/window_scrolling.h"

namespace vendalo {

namespace {

// Added to a menu button's identifier modulo 256: identifier 230 gives 266, so argument 10, and
// identifier 220 gives argument 0.
constexpr std::uint16_t kMenuArgumentShift = 36;

bool HasListNotifications(WindowRole role) {
  return role == WindowRole::kMaintenance || role == WindowRole::kAccept;
}

// The part of the role; true when it handled the message (*result set).
bool RoleMessage(Runtime& rt, WindowSystem& ws, WindowRole role, const Message& m,
                 std::uint32_t* result) {
  *result = 0;
  switch (role) {
    case WindowRole::kPlain:
      return false;
    case WindowRole::kMenu:
      // The dispatch code doubles as the "handled" answer. Code 0 stops the message here with
      // result 0; any other code lets the close fall through to the default procedure.
      if (m.code == kMsgClose)
        return DispatchAction(rt, m.window, MakeAction(action::kMenuClose)) == rc::kOk;
      if (m.code == kMsgCommand && CommandNotification(m.param1) == kNotifyClicked) {
        const auto argument =
            static_cast<std::uint8_t>((CommandId(m.param1) + kMenuArgumentShift) % 256);
        (void)DispatchAction(rt, m.window, MakeAction(action::kMenuItem, argument));
        return true;
      }
      return false;
    case WindowRole::kMaintenance:
    case WindowRole::kAccept:
    case WindowRole::kAcceptWithFile:
      if (m.code == kMsgClose)
        return DispatchAction(rt, m.window, MakeAction(action::kCloseRequest)) == rc::kOk;
      if (m.code == kMsgCommand) {
        const std::uint16_t notification = CommandNotification(m.param1);
        if (notification == kNotifyClicked) {
          (void)DispatchCommand(rt, m.window, CommandId(m.param1));
          return true;
        }
        // kAcceptWithFile stops here, so its list notifications go on to the base behaviour.
        if (!HasListNotifications(role)) return false;
        // Counts as handled even when the window has no "Ok" button to click.
        if (notification == kNotifyDoubleClick) {
          if (const WindowHandle ok = ws.GetControl(m.window, control_id::kOkButton))
            ws.SendMessage(ok, kMsgClick, 0, 0);
          return true;
        }
        if (notification == kNotifySelectionConfirmed) {
          (void)SetStateWord(rt, sysvar::kLastKey, key_code::kPlain);
          (void)DispatchAction(rt, m.window, MakeAction(action::kListConfirmed));
          return true;
        }
      }
      return false;
  }
  return false;
}

}  // namespace

std::uint32_t TopWindowMessage(Runtime& rt, WindowRole role, const Message& m) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return 0;
  std::uint32_t result = 0;
  if (RoleMessage(rt, *ws, role, m, &result)) return result;
  switch (m.code) {
    case kMsgKeyDown:
      // Other keys leave the switch and reach the default procedure.
      if (static_cast<Key>(m.param1) == Key::kEsc) {
        ws->SendClose(m.window);
        return 0;
      }
      break;
    // The bookkeeping does not consume the message: it still goes to the default procedure, unlike
    // the cases that return 0.
    case kMsgDestroy:
      WindowDestroyed(rt, m.window);
      break;
    case kMsgActivate:
      // With param1 zero nothing is activated, yet the message still ends here.
      if (m.param1) Activate(rt, m.window);
      return 0;
    case kMsgPostedCommand:
      (void)DispatchAction(rt, m.window,
                           MakeAction(action::kPosted, static_cast<std::uint8_t>(m.param1)));
      return 0;
    case kMsgHScroll:
    case kMsgVScroll:
      ScrollWindow(rt, m.window, m.code == kMsgVScroll ? ScrollBar::kVertical
                                                       : ScrollBar::kHorizontal,
                   static_cast<ScrollRequest>(m.param1), static_cast<std::int32_t>(m.param2));
      return 0;
    default:
      break;
  }
  return ws->DefaultProcedure(m);
}

WindowProc WindowProcedureFor(Runtime& rt, WindowRole role) {
  return [&rt, role](const Message& m) { return TopWindowMessage(rt, role, m); };
}

Code DispatchCommand(Runtime& rt, WindowHandle window, std::uint16_t id) {
  // An identifier without an action returns before _LASTKEY is changed, so such a click leaves the
  // last key as it was.
  const std::uint16_t act = CommandAction(id);
  if (!act) return rc::kOk;
  (void)SetStateWord(rt, sysvar::kLastKey, key_code::kPlain);
  return DispatchAction(rt, window, act);
}

}  // namespace vendalo
