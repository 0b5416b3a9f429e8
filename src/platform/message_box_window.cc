// Message boxes built from ordinary windows and run modally.
#include "platform/message_box_window.h"

#include <algorithm>

#include "platform/memory_window_system.h"
#include "platform/text_wrap.h"

namespace vendalo {

namespace {

constexpr std::string_view kBoxClass = "#MessageBox";
constexpr std::uint16_t kFirstButtonId = 100;  // id = 100 + BoxAnswer
constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;
constexpr int kIconWidth = 3;

std::string_view IconText(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::kWarning: return "(!)";
    case BoxIcon::kError: return "(X)";
    default: return "(i)";
  }
}

// Keys that the box handles itself, before the focused button sees them.
bool FilterKey(MemoryWindowSystem& ws, MessageBoxState& box,
               const std::vector<WindowHandle>& buttons, const Message& m) {
  if (!ws.tree().IsInside(m.window, box.window)) return false;
  if (m.code == kMsgChar) return true;  // buttons type nothing
  if (m.code != kMsgKeyDown) return false;
  const auto key = static_cast<Key>(m.param1);
  if (key == Key::kEsc) {
    box.Finish(ClosingAnswer(box.buttons));
    return true;
  }
  if (key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown) {
    auto it = std::find(buttons.begin(), buttons.end(), ws.GetFocus());
    std::size_t i = it == buttons.end() ? 0 : static_cast<std::size_t>(it - buttons.begin());
    const bool back = key == Key::kLeft || key == Key::kUp;
    i = back ? (i + buttons.size() - 1) % buttons.size() : (i + 1) % buttons.size();
    ws.SetFocus(buttons[i]);
    return true;
  }
  unsigned char c = IsCharKey(key) ? static_cast<unsigned char>(key) : 0;
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') {
    for (BoxAnswer a : BoxButtonList(box.buttons)) {
      if (static_cast<unsigned char>(BoxAnswerLabel(a, ws.button_language())[0]) == c) {
        box.Finish(a);
        return true;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

BoxLayout LayOutMessageBox(std::string_view text, std::string_view caption, BoxButtons buttons,
                           int columns, int rows, std::string_view language) {
  BoxLayout l;
  // The frame takes a column on each side and the row below the window.
  const int max_width = std::max(8, columns - 2);
  const int margin = 1 + kIconWidth + 1;  // left margin, icon, blank
  const int text_room = std::max(4, max_width - margin - 1);
  l.lines = WrapText(text, text_room);
  const int max_lines = std::max(1, rows - 6);
  if (static_cast<int>(l.lines.size()) > max_lines) l.lines.resize(max_lines);
  int text_width = 0;
  for (const auto& s : l.lines) text_width = std::max(text_width, static_cast<int>(s.size()));
  const std::vector<BoxAnswer> list = BoxButtonList(buttons);
  const int n = static_cast<int>(list.size());
  // A button shows its label between two brackets.
  int button_width = kButtonWidth;
  for (BoxAnswer a : list)
    button_width = std::max(button_width, static_cast<int>(BoxAnswerLabel(a, language).size()) + 2);
  const int buttons_width = n * button_width + (n - 1) * kButtonGap;
  l.width = std::max({text_width + margin + 1, buttons_width + 4,
                      static_cast<int>(caption.size()) + 6, 24});
  l.width = std::min(l.width, max_width);
  // Title row, blank, lines, blank, buttons, blank.
  l.height = static_cast<int>(l.lines.size()) + 5;
  l.column = std::max(1, (columns - l.width) / 2);
  l.row = std::max(0, (rows - (l.height + 1)) / 2);
  l.text_column = margin;
  l.first_text_row = 1;
  l.button_row = static_cast<int>(l.lines.size()) + 2;
  l.button_width = button_width;
  l.button_gap = kButtonGap;
  l.first_button_column = std::max(0, (l.width - buttons_width) / 2);
  return l;
}

BoxAnswer RunMessageBox(MemoryWindowSystem& ws, std::string_view text, std::string_view caption,
                        BoxButtons buttons, BoxIcon icon) {
  const BoxAnswer closing = ClosingAnswer(buttons);
  if (ws.QuitRequested()) return closing;
  if (!ws.ClassExists(kBoxClass)) (void)ws.RegisterClass(kBoxClass, nullptr);

  std::int32_t cw, ch;
  ws.GetGridCell(cw, ch);
  const BoxLayout l = LayOutMessageBox(text, caption, buttons, ws.display_columns(),
                                       ws.display_rows(), ws.button_language());
  MessageBoxState box;
  box.buttons = buttons;

  WindowSpec spec;
  spec.class_name = kBoxClass;
  spec.text = caption;
  spec.style = style::kCaption | style::kBorder | style::kTopMost;
  spec.x = l.column * cw;
  spec.y = l.row * ch;
  spec.width = l.width * cw;
  spec.height = l.height * ch;
  spec.parent = ws.GetActiveWindow();
  box.window = ws.Create(spec);
  if (!box.window) return closing;
  (void)ws.ReplaceProcedure(box.window, [&ws, &box](const Message& m) -> std::uint32_t {
    if (m.code == kMsgCommand && CommandNotification(m.param1) == kNotifyClicked) {
      const std::uint16_t id = CommandId(m.param1);
      if (id >= kFirstButtonId) box.Finish(static_cast<BoxAnswer>(id - kFirstButtonId));
      return 0;
    }
    if (m.code == kMsgClose) {
      box.Finish(ClosingAnswer(box.buttons));
      return 0;
    }
    return ws.DefaultProcedure(m);
  });

  auto add = [&](std::string_view cls, std::string_view label, std::uint32_t st, int col, int row,
                 int width, std::uint16_t id) {
    WindowSpec c;
    c.class_name = cls;
    c.text = label;
    c.style = style::kChild | style::kVisible | st;
    c.x = col * cw;
    c.y = row * ch;
    c.width = width * cw;
    c.height = ch;
    c.parent = box.window;
    c.id = id;
    return ws.Create(c);
  };
  (void)add("STATIC", IconText(icon), 0, 1, l.first_text_row, kIconWidth, 1);
  for (std::size_t i = 0; i < l.lines.size(); ++i)
    (void)add("STATIC", l.lines[i], 0, l.text_column, l.first_text_row + static_cast<int>(i),
              l.width - l.text_column - 1, static_cast<std::uint16_t>(2 + i));
  std::vector<WindowHandle> button_windows;
  int col = l.first_button_column;
  for (BoxAnswer a : BoxButtonList(buttons)) {
    const std::uint32_t st = style::kTabStop | (button_windows.empty() ? style::kButtonDefault : 0);
    button_windows.push_back(add("BUTTON", BoxAnswerLabel(a, ws.button_language()), st, col,
                                 l.button_row, l.button_width,
                                 static_cast<std::uint16_t>(kFirstButtonId + static_cast<int>(a))));
    col += l.button_width + l.button_gap;
  }

  // Modal: every other top-level window is disabled while the box is open.
  std::vector<WindowHandle> disabled;
  for (WindowHandle t : ws.tree().z_order()) {
    if (t != box.window && ws.IsEnabled(t)) disabled.push_back(t);
  }
  const WindowHandle previous_focus = ws.GetFocus();
  for (WindowHandle t : disabled) ws.Enable(t, false);
  ws.Show(box.window, ShowMode::kNormal);
  if (!button_windows.empty() && button_windows.front()) ws.SetFocus(button_windows.front());

  ws.PushBox(&box);
  while (!box.done) {
    Message m;
    if (!ws.GetMessage(m)) {
      box.Finish(closing);
      break;
    }
    if (FilterKey(ws, box, button_windows, m)) continue;
    ws.TranslateMessage(m);
    ws.DispatchMessage(m);
    if (!ws.IsWindow(box.window)) box.Finish(closing);
  }
  ws.PopBox();

  for (WindowHandle t : disabled)
    if (ws.IsWindow(t)) ws.Enable(t, true);
  // Give the focus back before the box goes, so that only the window the
  // user returns to is activated.
  if (ws.IsWindow(previous_focus)) ws.SetFocus(previous_focus);
  if (ws.tree().IsInside(ws.GetFocus(), box.window)) ws.SetFocus(kNoWindow);
  if (ws.IsWindow(box.window)) ws.Destroy(box.window);
  return box.answer;
}

}  // namespace vendalo
