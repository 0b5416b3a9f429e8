/*
 * Shows the window on top of the stack and pumps events until that window is no longer on top. The
 * loop gets no direct signal to stop: handlers run by the dispatch change the window stack, and
 * the loop sees it there.
 */
#include "screen/modal_loop.h"

#include "platform/window_system.h"
#include "screen/window_manager.h"

namespace vendalo {

void ShowTop(Runtime& rt, std::uint16_t mode) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  StackEntry* top = wm.stack().TopEntry();
  if (!top) return;
  switch (mode) {
    case show_top::kShow: {
      const WindowHandle w = top->window;
      // A width forced at start-up wins over the entry's show mode, which itself stays as it was.
      const bool maximise = top->show_mode == kShowMaximized && !wm.screen_width_forced();
      if (ws) {
        ws->Show(w, maximise ? ShowMode::kMaximized : ShowMode::kNormal);
        ws->UpdateWindow(w);
      }
      return;
    }
    case show_top::kNormal:
      if (ws) ws->Show(top->window, ShowMode::kNormal);
      return;
    case show_top::kSetNormal:
      top->show_mode = kShowNormal;
      return;
    case show_top::kSetMaximized:
      top->show_mode = kShowMaximized;
      return;
    default:
      return;
  }
}

bool RunModal(Runtime& rt, WindowHandle window) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  if (!ws) return false;
  ShowTop(rt, show_top::kShow);
  bool quit = false;
  for (;;) {
    // Tested before each event is taken, because the previous dispatch may have closed the window
    // or put another above it.
    if (wm.stack().count() == 0) break;
    if (window != kNoWindow && wm.stack().Top() != window) break;
    Message m;
    if (!ws->PeekMessage(m)) {
      ws->WaitMessage();
      continue;
    }
    if (m.code == kMsgQuit) {
      quit = true;
      break;
    }
    ws->TranslateMessage(m);
    ws->DispatchMessage(m);
  }
  // With a quit pending the queue is left alone, so that an outer loop can still end on it.
  if (!quit && !ws->QuitRequested()) ws->DiscardPendingInput();
  return quit || ws->QuitRequested();
}

}  // namespace vendalo
