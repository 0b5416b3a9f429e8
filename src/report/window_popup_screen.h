// The popup text box on the window system: a framed, top-most "STATIC"
// top-level window (a notice, which never takes the focus), shown at once.
#pragma once

#include "platform/window_system.h"
#include "report/popup_text.h"

namespace vendalo {

class WindowPopupScreen final : public PopupScreen {
 public:
  // `windows` is not owned and must outlive this screen.
  explicit WindowPopupScreen(WindowSystem& windows) : windows_(windows) {}
  // Destroys the box when one is shown.
  ~WindowPopupScreen() override;

  // The grid cell the window manager lays out with and the display size.
  PopupMetrics Metrics() override;
  // Creates the box, or moves it and replaces its text; 179 (Windows
  // Control Error) when the window cannot be created.
  Code Show(const PopupBox& box, TextValue text) override;
  void Remove() override;

  WindowHandle window() const { return window_; }

 private:
  WindowSystem& windows_;
  WindowHandle window_ = kNoWindow;
};

}  // namespace vendalo
