// The popup text box: a text of several lines (separated by carriage
// returns) in a framed, top-most box centred on the screen, which stays
// until it is removed.  The maintenance tasks show their progress in it.
//
// Geometry: the box is as wide as its longest line in grid cells (at most
// the screen width less 10 pixels) and as high as its lines plus 3 cells.
//
// The box is drawn by a PopupScreen: the one registered with
// SetPopupScreen, else a WindowPopupScreen on the platform's window system
// (report/window_popup_screen.h).  Without either, the popup is remembered
// as shown and nothing is drawn; nothing is written to the terminal, which
// may belong to the terminal front end.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::int32_t kPopupScreenMargin = 10;  // pixels kept free across the screen
inline constexpr std::int32_t kPopupExtraLines = 3;     // cells of height beyond the lines

struct PopupBox {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  friend bool operator==(const PopupBox&, const PopupBox&) = default;
};

// The cell and screen sizes in pixels, as the window manager lays out.
struct PopupMetrics {
  std::int32_t cell_width = 9;
  std::int32_t cell_height = 26;
  std::int32_t screen_width = 720;
  std::int32_t screen_height = 650;
};

// Where popups are drawn.
class PopupScreen {
 public:
  virtual ~PopupScreen() = default;
  virtual PopupMetrics Metrics() = 0;
  // Shows the box with the text, replacing the one shown (if any).
  // 0 or the window system's code.
  [[nodiscard]] virtual Code Show(const PopupBox& box, TextValue text) = 0;
  // Removes the box; nothing when none is shown.
  virtual void Remove() = 0;
};

// The box for a text: lines are separated by CR (a LF right after a CR
// belongs to the line break).
PopupBox PopupBoxFor(TextValue text, const PopupMetrics& m);

// Registers the screen popups are drawn on (not owned; null: the platform's
// window system).  A popup shown on the previous screen is removed.
void SetPopupScreen(Runtime& rt, PopupScreen* screen);
// Shows the text (a second call replaces it).  0, the code of a missing
// text, or the screen's code.
[[nodiscard]] Code ShowPopupText(Runtime& rt, TextValue text);
// Removes the popup; nothing when none is shown.
void RemovePopupText(Runtime& rt);
bool PopupTextShown(Runtime& rt);

}  // namespace vendalo
