/*
 * Measures a text into a centred box, chooses the screen that draws it and keeps the shown flag in
 * DeviceTable. Showing picks the screen, asks it for its metrics, sizes the box from them and sets
 * the flag last; removing does nothing unless that flag is set.
 */
#include "report/popup_text.h"

#include <algorithm>
#include <memory>

#include "core/runtime.h"
#include "report/device_table.h"
#include "report/window_popup_screen.h"

namespace vendalo {

// With the default metrics, "AB", CR, LF, "CDEF" gives 2 lines and a longest of 4, so width 36,
// height (2 + 3) * 26 = 130, x 342 and y 260.
PopupBox PopupBoxFor(TextValue text, const PopupMetrics& m) {
  std::int32_t lines = 1, longest = 0, current = 0;
  for (std::uint16_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      longest = std::max(longest, current);
      current = 0;
      ++lines;
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    ++current;
  }
  longest = std::max(longest, current);
  PopupBox box;
  box.width = std::min(longest * m.cell_width, m.screen_width - kPopupScreenMargin);
  // A screen narrower than the margin would otherwise give a negative width.
  box.width = std::max(box.width, 0);
  box.height = (lines + kPopupExtraLines) * m.cell_height;
  box.x = (m.screen_width - box.width) / 2;
  box.y = (m.screen_height - box.height) / 2;
  return box;
}

namespace {

// The registered screen, else one on the platform's window system (made on
// first use), else none.
PopupScreen* ScreenOf(Runtime& rt) {
  DeviceTable& devices = rt.store<DeviceTable>();
  if (devices.popup_screen()) return devices.popup_screen();
  if (!devices.own_popup_screen() && rt.platform().windows) {
    devices.set_own_popup_screen(std::make_unique<WindowPopupScreen>(*rt.platform().windows));
  }
  return devices.own_popup_screen();
}

}  // namespace

void SetPopupScreen(Runtime& rt, PopupScreen* screen) {
  DeviceTable& devices = rt.store<DeviceTable>();
  if (devices.popup_shown()) {
    // This must run before the new pointer is stored, because ScreenOf would then answer the new
    // screen and the old box would stay up.
    if (PopupScreen* old = ScreenOf(rt)) old->Remove();
  }
  devices.set_popup_screen(screen);
  devices.set_popup_shown(false);
}

Code ShowPopupText(Runtime& rt, TextValue text) {
  if (text.missing()) return text.code();
  DeviceTable& devices = rt.store<DeviceTable>();
  if (PopupScreen* screen = ScreenOf(rt)) {
    Code c = screen->Show(PopupBoxFor(text, screen->Metrics()), text);
    // The flag keeps its earlier value when drawing fails.
    if (c) return c;
  }
  devices.set_popup_shown(true);
  return rc::kOk;
}

void RemovePopupText(Runtime& rt) {
  DeviceTable& devices = rt.store<DeviceTable>();
  if (!devices.popup_shown()) return;
  if (PopupScreen* screen = ScreenOf(rt)) screen->Remove();
  devices.set_popup_shown(false);
}

bool PopupTextShown(Runtime& rt) { return rt.store<DeviceTable>().popup_shown(); }

}  // namespace vendalo
