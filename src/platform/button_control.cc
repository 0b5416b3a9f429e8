// Push buttons and check boxes.
#include "platform/button_control.h"

#include "platform/memory_window_system.h"

namespace vendalo {

namespace {

// The state is toggled before the notification goes out, so a handler of kNotifyClicked already
// finds the new value in checked.
void Press(MemoryWindowSystem& ws, WindowHandle h) {
  Window* w = ws.tree().Find(h);
  if (!w || !ws.tree().EffectivelyEnabled(h)) return;
  if (w->style & style::kButtonAutoCheck) {
    w->checked = !w->checked;
    ws.Touch();
  }
  ws.Notify(h, kNotifyClicked);
}

}  // namespace

std::uint32_t ButtonProcedure(MemoryWindowSystem& ws, const Message& m) {
  Window* w = ws.tree().Find(m.window);
  if (!w) return 0;
  switch (m.code) {
    case kMsgKeyDown: {
      const auto key = static_cast<Key>(m.param1);
      if (key == Key::kSpace || (key == Key::kEnter && !IsCheckBoxStyle(w->style))) {
        Press(ws, m.window);
        return 0;
      }
      return ws.DefaultProcedure(m);
    }
    case kMsgMouseDown:
      ws.SetFocus(m.window);
      // The window is looked up again because the pointer taken before SetFocus may no longer be
      // valid.
      if ((w = ws.tree().Find(m.window)) != nullptr) w->pressed = true;
      return 0;
    case kMsgMouseUp:
      if (w->pressed) {
        // Cleared before Press, since w must not be used once the notification has run.
        w->pressed = false;
        Press(ws, m.window);
      }
      return 0;
    case kMsgClick:
      Press(ws, m.window);
      return 0;
    case kMsgKillFocus:
      // Losing the focus cancels a half-made click: the later mouse release finds pressed false
      // and does nothing.
      w->pressed = false;
      return 0;
    default:
      return ws.DefaultProcedure(m);
  }
}

}  // namespace vendalo
