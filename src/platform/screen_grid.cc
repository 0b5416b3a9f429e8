// The character grid and the renderer that draws the window stack into it.
#include "platform/screen_grid.h"

#include <algorithm>

#include "platform/button_control.h"
#include "platform/latin1_utf8.h"
#include "platform/memory_window_system.h"

namespace vendalo {

// Starts a new frame: negative sizes count as 0, old cells are dropped, and the caret stays hidden
// unless a focused edit places it again.
void ScreenGrid::Reset(int columns, int rows) {
  columns_ = std::max(0, columns);
  rows_ = std::max(0, rows);
  cells_.assign(static_cast<std::size_t>(columns_ * rows_), GridCell{});
  caret_visible_ = false;
}

void ScreenGrid::Set(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
  // Cells are stored row by row: with 80 columns, column 5 of row 2 is cell 165.
  cells_[static_cast<std::size_t>(row * columns_ + column)] = GridCell{ch, attr};
}

const GridCell& ScreenGrid::at(int column, int row) const {
  // Static because the function returns a reference, which must stay valid for positions outside
  // the grid.
  static const GridCell kBlank{};
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return kBlank;
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}

std::string ScreenGrid::RowLatin1(int row) const {
  std::string s;
  for (int c = 0; c < columns_; ++c) s += static_cast<char>(at(c, row).ch);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string ScreenGrid::ToText() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    // Trailing blanks are already gone here, but an empty row still gives its newline, so the text
    // has one line per grid row.
    out += Latin1ToUtf8(RowLatin1(r));
    out += '\n';
  }
  return out;
}

namespace {

// Control characters would upset a terminal: C0 shows as a blank, DEL and
// C1 as '?'.
std::uint8_t Printable(unsigned char c) {
  if (c < 0x20) return ' ';
  if (c >= 0x7F && c < 0xA0) return '?';
  return c;
}

// Draws in screen cells and drops whatever falls outside clip. Callers narrow the clip at each
// level of nesting, which is what keeps a child from drawing over its parent's surroundings.
struct Painter {
  ScreenGrid& grid;
  CellRect clip;
  void Put(int column, int row, unsigned char ch, std::uint8_t attr) const {
    if (clip.Contains(column, row)) grid.Set(column, row, Printable(ch), attr);
  }
  void Text(int column, int row, std::string_view s, std::uint8_t attr) const {
    for (std::size_t i = 0; i < s.size(); ++i)
      Put(column + static_cast<int>(i), row, static_cast<unsigned char>(s[i]), attr);
  }
  // The right and bottom edges are exclusive.
  void Fill(const CellRect& r, unsigned char ch, std::uint8_t attr) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) Put(x, y, ch, attr);
  }
};

// Lines separated by CR, LF or CR LF.
std::vector<std::string_view> Lines(std::string_view text) {
  // The pieces are views into the text, which must outlive them. There is at least one piece even
  // for empty text, so callers may use front() without a check.
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (true) {
    std::size_t e = i;
    while (e < text.size() && text[e] != '\r' && text[e] != '\n') ++e;
    out.push_back(text.substr(i, e - i));
    if (e >= text.size()) break;
    i = e + 1;
    if (text[e] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return out;
}

// Disabled is tested first, so a disabled control shows round brackets even while it has the
// focus.
void Brackets(bool disabled, bool focused, char& left, char& right) {
  if (disabled) {
    left = '(';
    right = ')';
  } else if (focused) {
    left = '>';
    right = '<';
  } else {
    left = '[';
    right = ']';
  }
}

// Draws one frame from the window tree without changing any window. Run visits the top-level
// windows, TopLevel draws the frame and title, and Body adds the painted cells, children and
// scroll bars. Control draws a child's own look and calls Body again for what lies inside it, so
// nesting of any depth is handled by this recursion.
class Renderer {
 public:
  Renderer(const MemoryWindowSystem& ws, ScreenGrid& grid)
      : ws_(ws), t_(ws.tree()), grid_(grid) {}

  void Run() {
    grid_.Reset(t_.columns(), t_.rows());
    const CellRect screen{0, 0, t_.columns(), t_.rows()};
    // Later windows overwrite earlier ones, so the order must run from the bottom of the stack to
    // the top.
    for (WindowHandle h : t_.z_order()) {
      const Window* w = t_.Find(h);
      if (w && w->visible()) TopLevel(*w, screen);
    }
  }

 private:
  void TopLevel(const Window& w, const CellRect& screen) {
    const CellRect r = t_.ToCells(w.rect);
    Painter p{grid_, screen};
    // Blanks the whole window area first, which hides the windows beneath it.
    p.Fill(r, ' ', 0);
    const bool active = ws_.GetActiveWindow() == w.handle;
    if (w.style & style::kBorder) {
      // The border lies outside the window rectangle: for columns 10 to 29 the sides stand in
      // columns 9 and 30, and the bottom line is the row below. No row is drawn above, so the
      // title row carries the upper corners.
      for (int y = r.top; y < r.bottom; ++y) {
        const char side = (y == r.top && (w.style & style::kCaption)) ? '+' : '|';
        p.Put(r.left - 1, y, side, 0);
        p.Put(r.right, y, side, 0);
      }
      p.Put(r.left - 1, r.bottom, '+', 0);
      p.Put(r.right, r.bottom, '+', 0);
      for (int x = r.left; x < r.right; ++x) p.Put(x, r.bottom, '-', 0);
    }
    if (w.style & style::kCaption) {
      const std::uint8_t attr = active ? cell_attr::kReverse : 0;
      Painter bar{grid_, screen.Intersect(CellRect{r.left, r.top, r.right, r.top + 1})};
      bar.Fill(CellRect{r.left, r.top, r.right, r.top + 1}, active ? '=' : '-', attr);
      if (!w.text.empty()) {
        // Keep the last fill character so that the end of the row shows.
        Painter title{grid_, bar.clip.Intersect(CellRect{r.left, r.top, r.right - 1, r.top + 1})};
        title.Text(r.left + 1, r.top, " " + w.text + " ", attr);
      }
    }
    if (w.kind == ControlKind::kStatic) {
      // A notice: a top-level "STATIC" shows its text like a label.
      const CellRect client = t_.ToCells(t_.ScreenClientRect(w.handle));
      Static(Painter{grid_, screen.Intersect(client)}, w, client);
    }
    // Passes the whole window area rather than the client area, because the scroll bars lie beyond
    // the client edges.
    Body(w, screen.Intersect(r));
  }

  // Client area: what was painted, then the children, then scroll bars.
  void Body(const Window& w, const CellRect& clip) {
    const CellRect client = t_.ToCells(t_.ScreenClientRect(w.handle));
    const CellRect inner = clip.Intersect(client);
    Painter p{grid_, inner};
    for (int y = 0; y < w.canvas.rows; ++y) {
      for (int x = 0; x < w.canvas.columns; ++x) {
        const PaintedCell* c = w.canvas.at(x, y);
        // Cells the program has not painted are skipped, so the background or the control's own
        // look shows through.
        if (c && c->painted) p.Put(client.left + x, client.top + y, c->ch, c->attr);
      }
    }
    for (WindowHandle c : w.children) {
      const Window* cw = t_.Find(c);
      // Skipping a hidden child skips everything inside it as well.
      if (cw && cw->visible()) Control(*cw, inner);
    }
    // Uses the wider clip, since the bars stand at client.right and client.bottom, just outside
    // inner.
    Painter bars{grid_, clip};
    if (w.style & style::kVScroll)
      Bar(bars, w.vscroll, client.right, client.top, client.height(), true);
    if (w.style & style::kHScroll)
      Bar(bars, w.hscroll, client.left, client.bottom, client.width(), false);
  }

  // Draws the track, then the arrows, then the thumb, each over the last. A length of 10 has
  // arrows at 0 and 9 and leaves 8 cells for the thumb; a length of 2 has just the arrows, and a
  // length of 1 just the first arrow. ScrollThumb must return an offset below length - 2, or the
  // thumb would cover the end arrow.
  void Bar(const Painter& p, const ScrollInfo& s, int column, int row, int length, bool vertical) {
    if (length <= 0) return;
    auto put = [&](int i, char ch) {
      if (vertical) {
        p.Put(column, row + i, ch, 0);
      } else {
        p.Put(column + i, row, ch, 0);
      }
    };
    for (int i = 0; i < length; ++i) put(i, '.');
    put(0, vertical ? '^' : '<');
    if (length > 1) put(length - 1, vertical ? 'v' : '>');
    if (length > 2) put(1 + ScrollThumb(s, length - 2), '#');
  }

  void Control(const Window& w, const CellRect& parent_clip) {
    const CellRect r = t_.ToCells(t_.ScreenRect(w.handle));
    const CellRect clip = parent_clip.Intersect(r);
    const bool disabled = LooksDisabled(w);
    const bool focused = ws_.GetFocus() == w.handle;
    Painter p{grid_, clip};
    switch (w.kind) {
      case ControlKind::kStatic: Static(p, w, r); break;
      case ControlKind::kEdit: Edit(p, w, disabled, focused); break;
      case ControlKind::kButton:
        if (IsCheckBoxStyle(w.style)) {
          CheckBox(p, w, r, disabled, focused);
        } else {
          PushButton(p, w, r, disabled, focused);
        }
        break;
      case ControlKind::kCustom: break;
    }
    // Runs after the control has been drawn, so painted cells and children appear on top of it.
    Body(w, clip);
  }

  // A control looks disabled when it or a control around it is; a disabled
  // top-level window (under a message box) keeps its normal look.
  bool LooksDisabled(const Window& w) const {
    for (const Window* x = &w; x && x->child; x = t_.Find(x->parent))
      if (!x->enabled()) return true;
    return false;
  }

  void Static(const Painter& p, const Window& w, const CellRect& r) {
    const auto lines = Lines(w.text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int len = static_cast<int>(lines[i].size());
      int x = r.left;
      // Text of 5 in a width of 20 starts 7 cells in. Text wider than the control gets a negative
      // offset, and the clip cuts it at both ends; right-aligned text loses its beginning instead.
      if (w.style & style::kStaticCenter) x = r.left + (r.width() - len) / 2;
      if (w.style & style::kStaticRight) x = r.right - len;
      p.Text(x, r.top + static_cast<int>(i), lines[i], 0);
    }
  }

  void Edit(const Painter& p, const Window& w, bool disabled, bool focused) {
    const EditModel& e = *w.edit;
    const CellRect c = t_.ToCells(t_.ScreenClientRect(w.handle));
    const bool editable = !disabled && !e.options().read_only;
    // The fill shows the state where there is no text: dots for disabled, blanks for read-only,
    // underscores for an edit that takes input.
    const unsigned char fill = disabled ? '.' : (e.options().read_only ? ' ' : '_');
    const std::uint8_t base = editable ? cell_attr::kUnderline : (disabled ? cell_attr::kDim : 0);
    const std::size_t sel_start = e.selection_start(), sel_end = e.selection_end();
    auto attr_at = [&](std::size_t pos) -> std::uint8_t {
      // The selection excludes its end position and is shown only while the edit has the focus.
      return (focused && pos >= sel_start && pos < sel_end) ? cell_attr::kReverse : base;
    };
    if (!e.options().multi_line) {
      const std::string shown = e.Shown();
      const int off = e.TextOffset(c.width());
      for (int x = 0; x < c.width(); ++x) {
        // Maps a cell to a character: with first_column 3 and no offset, cell 2 shows character 5.
        // The value is signed because cells left of the offset can give a negative result; the x
        // >= off test keeps those from being used as an index.
        const long idx = static_cast<long>(e.first_column()) + x - off;
        if (x >= off && idx < static_cast<long>(shown.size())) {
          p.Put(c.left + x, c.top, static_cast<unsigned char>(shown[idx]),
                attr_at(static_cast<std::size_t>(idx)));
        } else {
          p.Put(c.left + x, c.top, fill, base);
        }
      }
      if (focused) {
        grid_.SetCaret(CaretColumn(c, off + static_cast<int>(e.caret() - e.first_column())),
                       c.top);
      }
    } else {
      const std::size_t count = e.LineCount();
      for (int y = 0; y < c.height(); ++y) {
        const std::size_t line = e.first_line() + static_cast<std::size_t>(y);
        // Blanks the full row first, so that the base attribute also covers the cells after the
        // end of the line and the rows below the last line.
        for (int x = 0; x < c.width(); ++x) p.Put(c.left + x, c.top + y, ' ', base);
        if (line >= count) continue;
        std::size_t s, end;
        e.LineBounds(line, s, end);
        for (int x = 0; x < c.width(); ++x) {
          // The position counts from the start of the whole text, as the selection bounds do. For
          // a line starting at 20 with first_column 3, cell 2 is position 25.
          const std::size_t pos = s + e.first_column() + static_cast<std::size_t>(x);
          if (pos >= end) break;
          const unsigned char ch =
              e.options().password ? '*' : static_cast<unsigned char>(e.text()[pos]);
          p.Put(c.left + x, c.top + y, ch, attr_at(pos));
        }
      }
      if (focused) {
        std::size_t line, column;
        // Turns the caret's text position into a line and column, from which the scrolled-off part
        // is then subtracted.
        e.Locate(e.caret(), line, column);
        grid_.SetCaret(CaretColumn(c, static_cast<int>(column - e.first_column())),
                       c.top + static_cast<int>(line - e.first_line()));
      }
    }
  }

  // The caret just past the last cell (a full or right-aligned edit) is
  // shown on the last cell, so that the terminal cursor never lands on
  // what lies beside the edit.
  static int CaretColumn(const CellRect& c, int offset) {
    // In a width of 10, offset 10 becomes 9. The outer max keeps the result at the left edge when
    // the width is 0.
    return c.left + std::max(0, std::min(offset, c.width() - 1));
  }

  void PushButton(const Painter& p, const Window& w, const CellRect& r, bool disabled,
                  bool focused) {
    const int width = r.width();
    if (width <= 0 || r.height() <= 0) return;
    char left, right;
    Brackets(disabled, focused, left, right);
    // Builds the whole row as one string so that the attribute covers the full width. For width 10
    // and "OK", inner is 8 and the label goes to 1 + (8 - 2) / 2 = 4, giving "[   OK   ]".
    std::string s(static_cast<std::size_t>(width), ' ');
    s.front() = left;
    if (width > 1) s.back() = right;
    // Only the first line of the text is used. The view points into w.text, so it stays valid
    // after the temporary vector is gone.
    std::string_view label = Lines(w.text).front();
    const int inner = width - 2;
    if (inner > 0) {
      if (static_cast<int>(label.size()) > inner) label = label.substr(0, inner);
      const int at = 1 + (inner - static_cast<int>(label.size())) / 2;
      s.replace(static_cast<std::size_t>(at), label.size(), label);
    }
    std::uint8_t attr = 0;
    if (focused) attr |= cell_attr::kReverse;
    if (disabled) attr |= cell_attr::kDim;
    if (w.style & style::kButtonDefault) attr |= cell_attr::kBold;
    // Uses the middle row, or the upper of the two middle rows when the height is even.
    p.Text(r.left, r.top + (r.height() - 1) / 2, s, attr);
  }

  void CheckBox(const Painter& p, const Window& w, const CellRect& r, bool disabled,
                bool focused) {
    char left, right;
    Brackets(disabled, focused, left, right);
    std::string box{left, w.checked ? 'x' : ' ', right};
    const int row = r.top + (r.height() - 1) / 2;
    const std::uint8_t attr = (focused ? cell_attr::kReverse : 0) | (disabled ? cell_attr::kDim : 0);
    p.Text(r.left, row, box, attr);
    // The label starts after the three cells of the box and one blank. Focus reverses the box
    // alone, while disabling dims both.
    if (!w.text.empty()) p.Text(r.left + 4, row, Lines(w.text).front(), disabled ? cell_attr::kDim : 0);
  }

  const MemoryWindowSystem& ws_;
  const WindowTree& t_;
  ScreenGrid& grid_;
};

}  // namespace

// Replaces the whole content of the grid and sets its size to that of the display, so nothing from
// an earlier frame remains.
void RenderWindows(const MemoryWindowSystem& windows, ScreenGrid& grid) {
  Renderer(windows, grid).Run();
}

}  // namespace vendalo
