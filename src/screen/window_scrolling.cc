/*
 * Applies one scroll request by computing a new position from the bar's range, moving the contents
 * by the difference and then storing the position; without a window system, a readable range or a
 * change, nothing moves.
 */
#include "screen/window_scrolling.h"

#include <algorithm>

#include "platform/window_system.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kLineStep = 2;

}  // namespace

void ScrollWindow(Runtime& rt, WindowHandle window, ScrollBar bar, ScrollRequest request,
                  std::int32_t thumb) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  std::int32_t min = 0, max = 0;
  if (!ws->GetScrollRange(window, bar, min, max)) return;
  const std::int32_t old = ws->GetScrollPos(window, bar);
  const CellSize cell = CurrentCellSize(rt);
  const std::int32_t page = bar == ScrollBar::kVertical ? cell.height : cell.width;
  std::int32_t pos = old;
  switch (request) {
    case ScrollRequest::kLineUp: pos -= kLineStep; break;
    case ScrollRequest::kLineDown: pos += kLineStep; break;
    case ScrollRequest::kPageUp: pos -= page; break;
    case ScrollRequest::kPageDown: pos += page; break;
    case ScrollRequest::kThumbTrack: pos = thumb; break;
    case ScrollRequest::kTop: pos = min; break;
    case ScrollRequest::kBottom: pos = max; break;
  }
  // Limits the tracked thumb position as well as the steps: in a range from 0, a line up from 1
  // gives -1 and settles at 0.
  pos = std::clamp(pos, min, max);
  if (pos == old) return;
  // Contents move against the position: going from 10 to 12 gives -2.
  const std::int32_t delta = old - pos;
  if (bar == ScrollBar::kVertical) {
    ws->ScrollContents(window, 0, delta);
  } else {
    ws->ScrollContents(window, delta, 0);
  }
  ws->SetScrollPos(window, bar, pos);
}

}  // namespace vendalo
