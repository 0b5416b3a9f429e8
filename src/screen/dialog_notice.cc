#include "screen/dialog_notice.h"

#include <algorithm>
#include <string>

#include "platform/window_system.h"
#include "screen/centered_text.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kDisplayMargin = 10;  // pixels kept free beside a wide notice

struct Measure {
  std::int32_t lines = 1;
  std::int32_t longest = 0;  // characters
};

Measure MeasureLines(TextValue text) {
  Measure m;
  std::int32_t length = 0;
  for (std::uint16_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      m.longest = std::max(m.longest, length);
      length = 0;
      ++m.lines;
    } else if (c == '\n' && i > 0 && text[i - 1] == '\r') {
      // The line feed of a CR LF pair belongs to the break.
    } else {
      ++length;
    }
  }
  m.longest = std::max(m.longest, length);
  return m;
}

// Paints the notice from its own text, so that every repaint (and the one
// at creation) shows what it was last given.
void InstallPainter(Runtime& rt, WindowSystem& ws, WindowHandle notice) {
  WindowProc old = ws.ReplaceProcedure(notice, nullptr);
  ws.ReplaceProcedure(notice, [&rt, &ws, notice, old](const Message& m) -> std::uint32_t {
    if (m.code != kMsgPaint) return old ? old(m) : 0;
    std::string text(ws.TextLength(notice), '\0');
    text.resize(ws.GetText(notice, text.data(), text.size()));
    PaintCenteredText(rt, notice, TextValue(text.data(), static_cast<std::uint16_t>(text.size())));
    return 0;
  });
}

}  // namespace

Code ShowNotice(Runtime& rt, TextValue text) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  if (!ws) return rc::kWindowsControlError;
  if (text.missing()) text = TextValue();
  if (wm.notice && !ws->IsWindow(wm.notice)) wm.notice = kNoWindow;
  if (!wm.notice) {
    const CellSize cell = CurrentCellSize(rt);
    const Measure m = MeasureLines(text);
    const Rect display = ws->DisplayRect();
    WindowSpec spec;
    spec.class_name = "STATIC";
    spec.text = text.view();
    spec.style = style::kBorder | style::kTopMost;
    spec.height = cell.height * (m.lines + 3);
    spec.width = std::max<std::int32_t>(
        1, std::min(m.longest * cell.width, display.width - kDisplayMargin));
    spec.x = display.x + (display.width - spec.width) / 2;
    spec.y = display.y + (display.height - spec.height) / 2;
    const WindowHandle notice = ws->Create(spec);
    if (!notice) return rc::kWindowsControlError;
    InstallPainter(rt, *ws, notice);
    ws->SetTopMost(notice, true);
    ws->Show(notice, ShowMode::kNormal);
    wm.notice = notice;
  } else {
    ws->SetText(wm.notice, text.view());
  }
  ws->UpdateWindow(wm.notice);
  return rc::kOk;
}

void CloseNotice(Runtime& rt) {
  WindowManager& wm = rt.store<WindowManager>();
  if (wm.notice && wm.windows()) wm.windows()->Destroy(wm.notice);
  wm.notice = kNoWindow;
}

WindowHandle NoticeWindow(Runtime& rt) {
  WindowManager& wm = rt.store<WindowManager>();
  if (wm.notice && wm.windows() && !wm.windows()->IsWindow(wm.notice)) wm.notice = kNoWindow;
  return wm.notice;
}

}  // namespace vendalo
