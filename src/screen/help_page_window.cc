/*
 * Breaks a help text into lines, sizes a window for them on the character grid and runs that
 * window until it is closed. LayOutHelpPage, ScrollHelpPage and HelpPageFooter only calculate, in
 * cells and lines; ShowHelpPage turns the layout into pixels, creates the window and pumps its
 * messages. The window procedure and the loop share one PageState on ShowHelpPage's stack, so the
 * window must be gone before that function returns. Keys and scroll bar requests take one path:
 * ScrollHelpPage gives the new first line and ShowLines redraws.
 */
#include "screen/help_page_window.h"

#include <algorithm>
#include <cstdio>

#include "core/message_boxes.h"
#include "platform/text_wrap.h"
#include "platform/window_system.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::string_view kPageClass = "#HelpPage";
constexpr int kMinWidth = 30;
constexpr int kMaxRows = 10;    // a page leaves most of the form in sight
constexpr int kMargin = 1;      // blank columns left and right of the text
constexpr int kScrollBar = 1;   // the column of the scroll bar
constexpr int kFooterRows = 1;
constexpr int kTitleRows = 1;
constexpr std::uint16_t kTextId = 1;
constexpr std::uint16_t kFooterId = 2;

// The open page: its lines, the first one shown and its controls.
struct PageState {
  HelpPageLayout layout;
  int top = 0;
  WindowHandle window = kNoWindow;
  WindowHandle text = kNoWindow;
  WindowHandle footer = kNoWindow;
};

// Joins the visible lines with CR into one text for a single control, then brings the footer and
// scroll position into line with p.top. Anything that changes p.top has to call this, or the three
// disagree.
void ShowLines(WindowSystem& ws, PageState& p) {
  const int count = static_cast<int>(p.layout.lines.size());
  std::string shown;
  for (int i = p.top; i < count && i < p.top + p.layout.rows; ++i) {
    if (i > p.top) shown += '\r';
    shown += p.layout.lines[static_cast<std::size_t>(i)];
  }
  ws.SetText(p.text, shown);
  ws.SetText(p.footer, HelpPageFooter(p.top, count, p.layout.rows));
  ws.SetScrollPos(p.window, ScrollBar::kVertical, p.top);
}

// Scroll requests become the equivalent keys, so ScrollHelpPage holds the limits for both. Any
// other request becomes kSpace, which moves nothing.
Key KeyOfScroll(std::uint32_t request) {
  switch (static_cast<ScrollRequest>(request)) {
    case ScrollRequest::kLineUp: return Key::kUp;
    case ScrollRequest::kLineDown: return Key::kDown;
    case ScrollRequest::kPageUp: return Key::kPageUp;
    case ScrollRequest::kPageDown: return Key::kPageDown;
    case ScrollRequest::kTop: return Key::kHome;
    case ScrollRequest::kBottom: return Key::kEnd;
    default: return Key::kSpace;
  }
}

}  // namespace

HelpPageLayout LayOutHelpPage(std::string_view title, std::string_view text, int display_columns,
                              int display_rows) {
  HelpPageLayout l;
  // The frame takes a column on each side and the row below the window.
  const int max_width = std::max(kMinWidth, display_columns - 2);
  // On an 80-column display max_width is 78, which leaves 75 columns for text.
  const int room = max_width - 2 * kMargin - kScrollBar;
  l.lines = WrapText(text, room);
  int longest = 0;
  for (const std::string& s : l.lines) longest = std::max(longest, static_cast<int>(s.size()));
  const int count = static_cast<int>(l.lines.size());
  // The 2 matches the frame allowance in the row calculation below. With 25 display rows 21 would
  // fit, but kMaxRows cuts that to 10; a tiny display still gets one row.
  const int max_rows =
      std::clamp(display_rows - 2 - kTitleRows - kFooterRows, 1, kMaxRows);
  l.rows = std::clamp(count, 1, max_rows);
  // The footer's wording depends on whether the text fits, so it can be measured only once l.rows
  // is known.
  const int footer = static_cast<int>(HelpPageFooter(0, count, l.rows).size());
  l.width = std::max({longest + 2 * kMargin + kScrollBar, static_cast<int>(title.size()) + 6,
                      footer + 2 * kMargin, kMinWidth});
  l.width = std::min(l.width, max_width);
  l.height = kTitleRows + l.rows + kFooterRows;
  l.column = std::max(1, (display_columns - l.width) / 2);
  // The added 1 is the frame row below the window: 10 text rows give height 12, so on 25 rows the
  // window starts at row 6.
  l.row = std::max(0, (display_rows - (l.height + 1)) / 2);
  return l;
}

int ScrollHelpPage(int top, Key key, int line_count, int rows) {
  // The last page is a full one: 25 lines at 10 rows give 15, so PgDn from 10 reaches 20 and is
  // clamped to 15. A text that fits gives 0, and nothing scrolls.
  const int last = std::max(0, line_count - std::max(1, rows));
  switch (key) {
    case Key::kUp: --top; break;
    case Key::kDown: ++top; break;
    case Key::kPageUp: top -= rows; break;
    case Key::kPageDown: top += rows; break;
    case Key::kHome: top = 0; break;
    case Key::kEnd: top = last; break;
    default: break;
  }
  return std::clamp(top, 0, last);
}

std::string HelpPageFooter(int top, int line_count, int rows) {
  if (line_count <= rows) return "Esc closes";
  char text[64];
  std::snprintf(text, sizeof text, "Lines %d-%d of %d  PgUp/PgDn  Esc", top + 1,
                std::min(line_count, top + rows), line_count);
  return text;
}

Code ShowHelpPage(Runtime& rt, TextValue title, TextValue text) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  // Fallback for when no page window can be had. The caller still gets the code passed in: 0
  // without a window system, the error when registering or creating fails.
  auto in_a_box = [&](Code code) {
    (void)ShowMessageBox(rt, text, title, box_type::kInformation);
    return code;
  };
  if (!ws) return in_a_box(rc::kOk);
  if (ws->QuitRequested()) return rc::kOk;
  if (!ws->ClassExists(kPageClass) && ws->RegisterClass(kPageClass, nullptr) != rc::kOk)
    return in_a_box(rc::kWindowsControlError);

  std::int32_t cw = 1, ch = 1;
  ws->GetGridCell(cw, ch);
  // Both cell sizes are divisors below, so a zero must not get through.
  cw = std::max(1, cw);
  ch = std::max(1, ch);
  const Rect display = ws->DisplayRect();
  PageState p;
  p.layout = LayOutHelpPage(title.view(), text.view(), display.width / cw, display.height / ch);
  const int count = static_cast<int>(p.layout.lines.size());
  const bool scrolls = count > p.layout.rows;

  // Read before the page exists, because showing it moves both the active window and the focus.
  const WindowHandle owner = ws->GetActiveWindow();
  const WindowHandle previous_focus = ws->GetFocus();
  WindowSpec spec;
  spec.class_name = kPageClass;
  spec.text = title.view();
  spec.style = style::kCaption | style::kBorder | style::kTopMost | (scrolls ? style::kVScroll : 0);
  spec.x = p.layout.column * cw;
  spec.y = p.layout.row * ch;
  spec.width = p.layout.width * cw;
  spec.height = p.layout.height * ch;
  spec.parent = owner;
  p.window = ws->Create(spec);
  if (!p.window) return in_a_box(rc::kWindowsControlError);
  (void)ws->ReplaceProcedure(p.window, [ws, &p, count](const Message& m) -> std::uint32_t {
    // kSpace stands for "no scrolling key", so messages that carry no key fall through the tests
    // below.
    Key key = Key::kSpace;
    if (m.code == kMsgKeyDown) key = static_cast<Key>(m.param1);
    if (m.code == kMsgVScroll) key = KeyOfScroll(m.param1);
    if (m.code == kMsgClose || key == Key::kEsc) {
      // Destroying the window is what ends the modal loop, which runs while IsWindow holds.
      ws->Destroy(p.window);
      return 0;
    }
    if (m.code == kMsgKeyDown || m.code == kMsgVScroll) {
      const int top = ScrollHelpPage(p.top, key, count, p.layout.rows);
      // At either end the position stays the same and the redraw is skipped, but the key still
      // counts as handled.
      if (top != p.top) {
        p.top = top;
        ShowLines(*ws, p);
      }
      return 0;
    }
    if (m.code == kMsgChar || m.code == kMsgKeyUp) return 0;  // nothing to type into
    return ws->DefaultProcedure(m);
  });
  auto add = [&](int row, int rows, std::uint16_t id) {
    WindowSpec c;
    c.class_name = "STATIC";
    c.style = style::kChild | style::kVisible;
    c.x = kMargin * cw;
    c.y = row * ch;
    c.width = (p.layout.width - 2 * kMargin - kScrollBar) * cw;
    c.height = rows * ch;
    c.parent = p.window;
    c.id = id;
    return ws->Create(c);
  };
  p.text = add(0, p.layout.rows, kTextId);
  p.footer = add(p.layout.rows, kFooterRows, kFooterId);
  // The range ends at the same value as ScrollHelpPage's last position, so p.top serves directly
  // as the scroll position.
  if (scrolls) (void)ws->SetScrollRange(p.window, ScrollBar::kVertical, 0, count - p.layout.rows);
  ShowLines(*ws, p);

  // Modal over the window the user came from; the focus goes back to it.
  ws->Show(p.window, ShowMode::kNormal);
  (void)ws->SetFocus(p.window);
  // Remembered so that an owner that was already disabled stays disabled afterwards.
  const bool owner_was_enabled = owner && ws->IsEnabled(owner);
  if (owner_was_enabled) ws->Enable(owner, false);
  while (ws->IsWindow(p.window)) {
    Message m;
    if (!ws->GetMessage(m)) break;  // a quit request: the loops outside see it too
    ws->TranslateMessage(m);
    ws->DispatchMessage(m);
  }
  // The owner is enabled before the focus returns, as the focused control may lie inside it. Both
  // handles are checked again because either window may have gone while the loop ran.
  if (owner_was_enabled && ws->IsWindow(owner)) ws->Enable(owner, true);
  if (ws->IsWindow(previous_focus)) (void)ws->SetFocus(previous_focus);
  // Reached with a live window only after a quit request. Its procedure refers to the local p, so
  // it must not outlive this call.
  if (ws->IsWindow(p.window)) ws->Destroy(p.window);
  return rc::kOk;
}

}  // namespace vendalo
