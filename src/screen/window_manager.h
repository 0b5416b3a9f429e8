// The window manager's store: everything the window layer keeps for the
// life of the runtime — the grid geometry, the font stack, the window
// stack, the current window record, the keyboard state of the field
// controls and the links to the screens.  Reached as
// rt.store<WindowManager>() (slot StoreId::kWindows).
//
// The window system is the platform's (rt.platform().windows); without one
// the operations of the window layer do nothing and answer "no window".
#pragma once

#include <cstdint>

#include "core/runtime.h"
#include "screen/field_keyboard.h"
#include "screen/font_stack.h"
#include "screen/grid_geometry.h"
#include "screen/window_links.h"
#include "screen/window_records.h"
#include "screen/window_stack.h"

namespace vendalo {

class WindowSystem;

class WindowManager final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kWindows;

  explicit WindowManager(Runtime& rt) : rt_(rt) {}
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  WindowSystem* windows() const { return rt_.platform().windows; }
  GridGeometries& geometry() { return geometry_; }
  FontStack& fonts() { return fonts_; }
  WindowStack& stack() { return stack_; }
  FieldKeyboard& keyboard() { return keyboard_; }

  std::uint16_t current_record() const { return current_record_; }
  void set_current_record(std::uint16_t k) { current_record_ = k; }

  // The screens' implementation (non-owning; null restores the defaults).
  WindowLinks& links() { return links_ ? *links_ : default_links_; }
  void set_links(WindowLinks* links) { links_ = links; }

  // Set at start-up when the screen width was given on the command line:
  // windows of show mode 4 are then not maximised.
  bool screen_width_forced() const { return screen_width_forced_; }
  void set_screen_width_forced(bool forced) { screen_width_forced_ = forced; }

  // Tells the window system the cell of the current font, so that one grid
  // cell is one cell of the front end.
  void SyncGridCell();

  // Dispatch bookkeeping (screen/action_dispatch.h): the nesting depth, a
  // refused move being reported (focus moves it causes run no leave check)
  // and the code already shown during the outermost dispatch.
  int dispatch_depth = 0;
  bool reporting_rejection = false;
  Code shown_result = 0;

  // The notice window (screen/dialog_notice.h), 0 while there is none.
  WindowHandle notice = kNoWindow;

 private:
  Runtime& rt_;
  GridGeometries geometry_;
  FontStack fonts_;
  WindowStack stack_;
  FieldKeyboard keyboard_;
  std::uint16_t current_record_ = kNoWindowRecord;
  WindowLinks default_links_;
  WindowLinks* links_ = nullptr;
  bool screen_width_forced_ = false;
};

}  // namespace vendalo
