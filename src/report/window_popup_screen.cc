/*
 * Draws the popup in one window that is kept and reused between calls. Show creates it when the
 * handle no longer names a window, else updates it in place; both paths then raise and paint it.
 * Remove also serves the destructor.
 */
#include "report/window_popup_screen.h"

namespace vendalo {

WindowPopupScreen::~WindowPopupScreen() { Remove(); }

PopupMetrics WindowPopupScreen::Metrics() {
  PopupMetrics m;
  windows_.GetGridCell(m.cell_width, m.cell_height);
  Rect display = windows_.DisplayRect();
  m.screen_width = display.width;
  m.screen_height = display.height;
  return m;
}

Code WindowPopupScreen::Show(const PopupBox& box, TextValue text) {
  const Rect rect{box.x, box.y, box.width, box.height};
  // The window system is asked, not just the handle, so a window destroyed elsewhere is created
  // anew.
  if (windows_.IsWindow(window_)) {
    windows_.SetText(window_, text.view());
    windows_.MoveWindow(window_, rect);
  } else {
    WindowSpec spec;
    spec.class_name = "STATIC";
    spec.text = text.view();
    spec.style = style::kVisible | style::kBorder | style::kTopMost;
    spec.x = rect.x;
    spec.y = rect.y;
    spec.width = rect.width;
    spec.height = rect.height;
    window_ = windows_.Create(spec);
    if (window_ == kNoWindow) return rc::kWindowsControlError;
  }
  windows_.SetTopMost(window_, true);
  windows_.Show(window_, ShowMode::kNormal);
  windows_.UpdateWindow(window_);
  return rc::kOk;
}

void WindowPopupScreen::Remove() {
  if (windows_.IsWindow(window_)) windows_.Destroy(window_);
  // Cleared even when the window was already gone, so no stale handle is kept.
  window_ = kNoWindow;
}

}  // namespace vendalo
