// ScreenGrid: the character grid both front ends show — the terminal draws
// it cell by cell, the headless front end writes it out as text.  Cells
// hold Latin-1 characters and a few attributes (cell_attr in
// window_tree.h); the caret is the cell where the terminal cursor goes.
//
// How windows look (so that a text dump shows every state):
//   top-level window   title row "= Title =====" when active, "- Title ---"
//                      otherwise; with a frame, '|' beside it and a
//                      "+----+" row below it, in the cells just outside
//   STATIC             its text
//   EDIT               its text ('*' per character for a password) in its
//                      cells, the rest '_' when it can be typed in, blank
//                      when read-only, '.' when disabled; right-aligned
//                      text that fits ends at the right edge
//   push button        "[ Label ]" centred in its cells; "> Label <" with
//                      the focus, "( Label )" when disabled
//   check box          "[x] Text" / "[ ] Text"; brackets as for buttons
//   scroll bar         '^' '.'... '#' ... 'v' (vertical), '<' '#' '>' (horizontal)
// The caret is shown in the focused edit; elsewhere it is hidden.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vendalo {

class MemoryWindowSystem;

struct GridCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0;
  bool operator==(const GridCell&) const = default;
};

class ScreenGrid {
 public:
  ScreenGrid() = default;
  ScreenGrid(int columns, int rows) { Reset(columns, rows); }

  // Blank cells, no caret.
  void Reset(int columns, int rows);
  int columns() const { return columns_; }
  int rows() const { return rows_; }

  // Cells outside the grid are ignored.
  void Set(int column, int row, std::uint8_t ch, std::uint8_t attr);
  const GridCell& at(int column, int row) const;

  void SetCaret(int column, int row) {
    caret_visible_ = true;
    caret_column_ = column;
    caret_row_ = row;
  }
  void HideCaret() { caret_visible_ = false; }
  bool caret_visible() const { return caret_visible_; }
  int caret_column() const { return caret_column_; }
  int caret_row() const { return caret_row_; }

  // One row as Latin-1, trailing blanks removed.
  std::string RowLatin1(int row) const;
  // The whole grid as UTF-8: every row (trailing blanks removed) followed by
  // a line feed.
  std::string ToText() const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  std::vector<GridCell> cells_;
  bool caret_visible_ = false;
  int caret_column_ = 0;
  int caret_row_ = 0;
};

// Draws the visible windows of the window system, bottom to top.
void RenderWindows(const MemoryWindowSystem& windows, ScreenGrid& grid);

}  // namespace vendalo
