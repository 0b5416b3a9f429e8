// The "EDIT" control: editing model and procedure.
#include "platform/edit_control.h"

#include <algorithm>

#include "platform/memory_window_system.h"

namespace vendalo {

EditOptions EditOptions::FromStyle(std::uint32_t s) {
  EditOptions o;
  o.read_only = (s & style::kEditReadOnly) != 0;
  o.password = (s & style::kEditPassword) != 0;
  o.number_only = (s & style::kEditNumber) != 0;
  o.multi_line = (s & style::kEditMultiLine) != 0;
  o.want_return = (s & style::kEditWantReturn) != 0;
  o.auto_scroll = (s & style::kEditAutoScroll) != 0;
  o.right_aligned = (s & style::kEditRight) != 0;
  return o;
}

// Puts the caret at the start and drops selection and scrolling, since the old positions may lie
// beyond the new text. The length limit is not applied here.
void EditModel::SetText(std::string_view text) {
  text_.assign(text.data(), text.size());
  caret_ = anchor_ = 0;
  first_column_ = first_line_ = 0;
  goal_column_ = 0;
}

// Clamps a position to the text and, in multi-line mode, moves it out of the middle of a CR LF
// pair. In "a\r\nb" position 2 becomes 3.
std::size_t EditModel::Snap(std::size_t pos) const {
  if (pos > text_.size()) pos = text_.size();
  if (options_.multi_line && pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' &&
      text_[pos] == '\n')
    ++pos;
  return pos;
}

// The start becomes the anchor and the end the caret, so equal arguments just place the caret. The
// goal column follows the new caret.
void EditModel::Select(std::size_t start, std::size_t end) {
  anchor_ = Snap(start);
  caret_ = Snap(end);
  std::size_t line, column;
  Locate(caret_, line, column);
  goal_column_ = column;
}

// The typing and deleting methods all change the text through here. Without a selection it inserts
// at the caret; with empty text it deletes the selection. It checks neither the options nor the
// limit, so callers must do that first.
void EditModel::ReplaceSelection(std::string_view with) {
  const std::size_t s = selection_start();
  text_.replace(s, selection_end() - s, with.data(), with.size());
  caret_ = anchor_ = s + with.size();
  std::size_t line, column;
  Locate(caret_, line, column);
  goal_column_ = column;
}

EditOutcome EditModel::Type(unsigned char c, int width) {
  if (options_.read_only) return EditOutcome::kRefused;
  if (options_.number_only && (c < '0' || c > '9')) return EditOutcome::kRefused;
  // The size is taken as it will be after the selection is replaced: 10 characters with 3 selected
  // give 8, so a full field still accepts typing over a selection.
  const std::size_t new_size = text_.size() - (selection_end() - selection_start()) + 1;
  if (new_size > limit_) return EditOutcome::kRefused;
  // A single-line field that may not scroll takes only as many characters as it has cells. A width
  // of 0 or less turns this check off.
  if (!options_.auto_scroll && !options_.multi_line && width > 0 &&
      new_size > static_cast<std::size_t>(width))
    return EditOutcome::kRefused;
  const char ch = static_cast<char>(c);
  ReplaceSelection(std::string_view(&ch, 1));
  return EditOutcome::kChanged;
}

EditOutcome EditModel::BreakLine() {
  if (!options_.multi_line || !options_.want_return || options_.read_only)
    return EditOutcome::kRefused;
  // A line break counts as two characters, CR and LF, against the limit.
  const std::size_t new_size = text_.size() - (selection_end() - selection_start()) + 2;
  if (new_size > limit_) return EditOutcome::kRefused;
  ReplaceSelection("\r\n");
  return EditOutcome::kChanged;
}

EditOutcome EditModel::Backspace() {
  if (options_.read_only) return EditOutcome::kRefused;
  if (has_selection()) {
    ReplaceSelection("");
    return EditOutcome::kChanged;
  }
  if (caret_ == 0) return EditOutcome::kNone;
  std::size_t from = caret_ - 1;
  // Steps back over the CR as well, so that a line break is deleted whole.
  if (options_.multi_line && from > 0 && text_[from] == '\n' && text_[from - 1] == '\r') --from;
  // The characters to delete are made the selection, which ReplaceSelection then removes.
  anchor_ = from;
  ReplaceSelection("");
  return EditOutcome::kChanged;
}

EditOutcome EditModel::DeleteForward() {
  if (options_.read_only) return EditOutcome::kRefused;
  if (has_selection()) {
    ReplaceSelection("");
    return EditOutcome::kChanged;
  }
  if (caret_ >= text_.size()) return EditOutcome::kNone;
  std::size_t to = caret_ + 1;
  if (options_.multi_line && text_[caret_] == '\r' && to < text_.size() && text_[to] == '\n')
    ++to;
  anchor_ = to;
  ReplaceSelection("");
  return EditOutcome::kChanged;
}

std::size_t EditModel::LineCount() const {
  if (!options_.multi_line) return 1;
  std::size_t n = 1;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    // A CR followed by LF is not counted, because its LF is. So "a\r\nb\rc" has three lines, and a
    // break at the very end opens an empty last line.
    if (text_[i] == '\n' || (text_[i] == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n')))
      ++n;
  }
  return n;
}

void EditModel::LineBounds(std::size_t line, std::size_t& start, std::size_t& end) const {
  if (!options_.multi_line) {
    start = 0;
    end = text_.size();
    return;
  }
  std::size_t from = 0;
  for (std::size_t current = 0;; ++current) {
    std::size_t e = from;
    while (e < text_.size() && text_[e] != '\r' && text_[e] != '\n') ++e;
    // A line number past the end stops at the last line and gives its bounds. The end excludes the
    // line break.
    if (current == line || e >= text_.size()) {
      start = from;
      end = e;
      return;
    }
    from = e + 1;
    if (text_[e] == '\r' && from < text_.size() && text_[from] == '\n') ++from;
  }
}

void EditModel::Locate(std::size_t pos, std::size_t& line, std::size_t& column) const {
  if (!options_.multi_line) {
    line = 0;
    column = pos;
    return;
  }
  line = 0;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < pos && i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == '\n' || (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) {
      ++line;
      line_start = i + 1;
    }
  }
  column = pos - line_start;
}

std::size_t EditModel::PositionOf(std::size_t line, std::size_t column) const {
  std::size_t start, end;
  LineBounds(line, start, end);
  // A column beyond the line's end lands on its end, which lets vertical moves cross short lines.
  return std::min(start + column, end);
}

void EditModel::Move(EditMotion motion, bool extend) {
  std::size_t line, column;
  Locate(caret_, line, column);
  // Left or Right without extending only drops a selection, leaving the caret at the matching edge
  // instead of moving one character on.
  const bool collapse_only = !extend && has_selection();
  std::size_t pos = caret_;
  bool keep_goal = false;
  switch (motion) {
    case EditMotion::kLeft:
      if (collapse_only) {
        pos = selection_start();
      } else if (pos > 0) {
        --pos;
        if (options_.multi_line && pos > 0 && text_[pos] == '\n' && text_[pos - 1] == '\r') --pos;
      }
      break;
    case EditMotion::kRight:
      if (collapse_only) {
        pos = selection_end();
      } else if (pos < text_.size()) {
        ++pos;
        // After a step onto the LF of a pair, Snap moves past it, so one key press crosses the
        // whole break.
        pos = Snap(pos);
      }
      break;
    case EditMotion::kHome: {
      std::size_t s, e;
      LineBounds(line, s, e);
      pos = s;
      break;
    }
    case EditMotion::kEnd: {
      std::size_t s, e;
      LineBounds(line, s, e);
      pos = e;
      break;
    }
    case EditMotion::kUp:
      if (line > 0) pos = PositionOf(line - 1, goal_column_);
      // Up and Down keep the goal column. From column 8 through a line of 3 characters the caret
      // stands at 3, then returns to 8 on a longer line.
      keep_goal = true;
      break;
    case EditMotion::kDown:
      if (line + 1 < LineCount()) pos = PositionOf(line + 1, goal_column_);
      keep_goal = true;
      break;
    case EditMotion::kTextStart: pos = 0; break;
    case EditMotion::kTextEnd: pos = text_.size(); break;
  }
  caret_ = pos;
  // This runs even if the caret did not move, so Up on the first line still drops the selection.
  if (!extend) anchor_ = pos;
  if (!keep_goal) {
    Locate(caret_, line, column);
    goal_column_ = column;
  }
}

void EditModel::KeepCaretVisible(int width, int height) {
  std::size_t line, column;
  Locate(caret_, line, column);
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 1;
  const std::size_t h = height > 0 ? static_cast<std::size_t>(height) : 1;
  if (column < first_column_) first_column_ = column;
  // The caret may stand one cell past the last visible character, hence the comparison with the
  // full width. With width 10 and column 15 the view starts at column 5.
  if (column > first_column_ + w) first_column_ = column - w;
  if (!options_.multi_line) {
    // Text that fits is shown from its start.
    if (text_.size() <= w) first_column_ = 0;
    first_line_ = 0;
    return;
  }
  if (line < first_line_) first_line_ = line;
  if (line >= first_line_ + h) first_line_ = line - h + 1;
}

std::string EditModel::Shown() const {
  if (options_.password) return std::string(text_.size(), '*');
  return text_;
}

// Empty cells to the left of right-aligned text: 3 characters in a width of 10 give 7. Text that
// fills the width has no offset and scrolls as usual.
int EditModel::TextOffset(int width) const {
  if (!options_.right_aligned || options_.multi_line) return 0;
  const int n = static_cast<int>(text_.size());
  return n < width ? width - n : 0;
}

std::size_t EditModel::PositionAtCell(int column, int row, int width) const {
  if (column < 0) column = 0;
  if (row < 0) row = 0;
  if (!options_.multi_line) {
    const int offset = TextOffset(width);
    const int rel = column - offset;
    // A positive offset means the text fits, so a click in the blank part goes to its start;
    // otherwise the first visible character is taken.
    if (rel <= 0) return offset > 0 ? 0 : first_column_;
    return std::min(first_column_ + static_cast<std::size_t>(rel), text_.size());
  }
  // Rows below the text map to the last line; LineCount is at least 1, so the subtraction cannot
  // wrap.
  const std::size_t line = std::min(first_line_ + static_cast<std::size_t>(row), LineCount() - 1);
  return PositionOf(line, first_column_ + static_cast<std::size_t>(column));
}

// ---- Procedure ----

namespace {

void ViewSize(const MemoryWindowSystem& ws, WindowHandle h, int& width, int& height) {
  const CellRect r = ws.tree().ToCells(ws.tree().ScreenClientRect(h));
  width = r.width();
  height = r.height();
}

// Shared ending of key, character and mouse handling: sounds the bell on a refusal, scrolls the
// caret into view and marks the screen as touched. The change notification comes last, when the
// window is no longer needed here.
void AfterChange(MemoryWindowSystem& ws, WindowHandle h, EditOutcome outcome) {
  if (outcome == EditOutcome::kRefused) ws.Bell();
  Window* w = ws.tree().Find(h);
  if (!w || !w->edit) return;
  int width, height;
  ViewSize(ws, h, width, height);
  w->edit->KeepCaretVisible(width, height);
  ws.Touch();
  if (outcome == EditOutcome::kChanged) ws.Notify(h, kNotifyChanged);
}

}  // namespace

std::uint32_t EditProcedure(MemoryWindowSystem& ws, const Message& m) {
  const WindowHandle h = m.window;
  Window* w = ws.tree().Find(h);
  if (!w || !w->edit) return ws.DefaultProcedure(m);
  EditModel& e = *w->edit;
  switch (m.code) {
    case kMsgKeyDown: {
      const bool shift = ws.IsKeyDown(Key::kShift);
      const bool ctrl = ws.IsKeyDown(Key::kCtrl);
      const bool multi = e.options().multi_line;
      EditOutcome outcome = EditOutcome::kNone;
      switch (static_cast<Key>(m.param1)) {
        case Key::kLeft: e.Move(EditMotion::kLeft, shift); break;
        case Key::kRight: e.Move(EditMotion::kRight, shift); break;
        case Key::kHome:
          e.Move(ctrl && multi ? EditMotion::kTextStart : EditMotion::kHome, shift);
          break;
        case Key::kEnd:
          e.Move(ctrl && multi ? EditMotion::kTextEnd : EditMotion::kEnd, shift);
          break;
        case Key::kUp:
          // A single-line field has no use for vertical keys and leaves them to the default
          // procedure.
          if (!multi) return ws.DefaultProcedure(m);
          e.Move(EditMotion::kUp, shift);
          break;
        case Key::kDown:
          if (!multi) return ws.DefaultProcedure(m);
          e.Move(EditMotion::kDown, shift);
          break;
        case Key::kPageUp:
        case Key::kPageDown: {
          if (!multi) return ws.DefaultProcedure(m);
          int width, height;
          ViewSize(ws, h, width, height);
          const auto motion =
              static_cast<Key>(m.param1) == Key::kPageUp ? EditMotion::kUp : EditMotion::kDown;
          // A page is as many single line moves as the view has rows, so the goal column is kept
          // and the caret stops at the first or last line.
          for (int i = 0; i < std::max(1, height); ++i) e.Move(motion, shift);
          break;
        }
        case Key::kDelete: outcome = e.DeleteForward(); break;
        default: return ws.DefaultProcedure(m);
      }
      AfterChange(ws, h, outcome);
      return 0;
    }
    case kMsgChar: {
      const auto c = static_cast<unsigned char>(m.param1);
      EditOutcome outcome;
      if (c == 0x08) {
        outcome = e.Backspace();
      } else if (c == 0x0D) {
        // An unwanted Enter is dropped without a bell. In a read-only field that does want it,
        // BreakLine refuses and the bell sounds.
        if (!e.options().multi_line || !e.options().want_return) return 0;
        outcome = e.BreakLine();
      } else if (c == 0x01) {  // Ctrl+A
        // The caret ends up behind the last character, so the view may scroll there.
        e.Select(0, e.text().size());
        outcome = EditOutcome::kNone;
      } else if (c < 0x20 || c == 0x7F) {
        return 0;  // other control characters type nothing
      } else {
        int width, height;
        ViewSize(ws, h, width, height);
        outcome = e.Type(c, width);
      }
      AfterChange(ws, h, outcome);
      return 0;
    }
    case kMsgMouseDown: {
      ws.SetFocus(h);
      w = ws.tree().Find(h);
      // The focus change may have altered the window or been turned down, so the window is found
      // again and the caret is set only if the focus really arrived.
      if (!w || !w->edit || ws.GetFocus() != h) return 0;
      const Rect client = ws.tree().ScreenClientRect(h);
      // Both points are converted to screen cells before subtracting, so the result counts cells
      // from the client area's left edge.
      const int column = ws.tree().ToCellX(client.x + static_cast<std::int32_t>(m.param1)) -
                         ws.tree().ToCellX(client.x);
      const int row = ws.tree().ToCellY(client.y + static_cast<std::int32_t>(m.param2)) -
                      ws.tree().ToCellY(client.y);
      int width, height;
      ViewSize(ws, h, width, height);
      const std::size_t pos = w->edit->PositionAtCell(column, row, width);
      w->edit->Select(pos, pos);
      AfterChange(ws, h, EditOutcome::kNone);
      return 0;
    }
    default:
      return ws.DefaultProcedure(m);
  }
}

}  // namespace vendalo
