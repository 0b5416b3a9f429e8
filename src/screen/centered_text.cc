/*
 * Fills the client area grey and draws the text over it, finding the block's height from its line
 * count and the current cell height.
 */
#include "screen/centered_text.h"

#include <algorithm>

#include "platform/window_system.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {

void PaintCenteredText(Runtime& rt, WindowHandle window, TextValue text) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  const Rect client = ws->GetClientRect(window);
  ws->FillRect(window, client, Fill::kGrey);
  std::int32_t lines = 1;
  for (std::uint16_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r') ++lines;
  const std::int32_t height = lines * CurrentCellSize(rt).height;
  // Three lines of 16 pixels in a client area of 100 give (100 - 48) / 2 = 26.
  const std::int32_t top = std::max<std::int32_t>(0, (client.height - height) / 2);
  ws->DrawText(window, Rect{0, top, client.width, height}, text.view(),
               text_format::kCenter | text_format::kOnGrey);
}

}  // namespace vendalo
