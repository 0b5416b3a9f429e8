// The windows of the in-memory window system: one record per window, the
// parent/child tree, the z-order of top-level windows, and the geometry that
// maps pixels to grid cells.
//
// Invariants:
// - every live window is in `windows_`; a control is in its parent's
//   `children` (creation order), a top-level window in `z_order_` (bottom
//   first, top-most-styled windows after all others);
// - a removed window is no longer found by handle but its record lives on
//   in the graveyard until CollectGarbage, so that a procedure that
//   destroyed its own window can still return through it;
// - handles grow from 1 and are never reused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/edit_control.h"
#include "platform/window_types.h"

namespace vendalo {

enum class ControlKind : std::uint8_t { kCustom, kStatic, kEdit, kButton };

struct ScrollInfo {
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t pos = 0;
};

// Cell of the thumb within a scroll bar track of `track` cells.
inline int ScrollThumb(const ScrollInfo& s, int track) {
  if (track <= 1 || s.max <= s.min) return 0;
  const long long k =
      static_cast<long long>(s.pos - s.min) * (track - 1) / (static_cast<long long>(s.max) - s.min);
  return k < 0 ? 0 : (k >= track ? track - 1 : static_cast<int>(k));
}

// Attributes of a grid cell (also used by painted cells).
namespace cell_attr {
inline constexpr std::uint8_t kReverse = 1u << 0;
inline constexpr std::uint8_t kUnderline = 1u << 1;
inline constexpr std::uint8_t kBold = 1u << 2;
inline constexpr std::uint8_t kDim = 1u << 3;
inline constexpr std::uint8_t kShade = 1u << 4;  // grey fill of a notice
}  // namespace cell_attr

// What a window painted, one cell per grid cell of its client area.
struct PaintedCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0;
  bool painted = false;
};
struct Canvas {
  int columns = 0;
  int rows = 0;
  std::vector<PaintedCell> cells;
  void Reset(int c, int r) {
    columns = c;
    rows = r;
    cells.assign(static_cast<std::size_t>(c > 0 && r > 0 ? c * r : 0), PaintedCell{});
  }
  PaintedCell* at(int c, int r) {
    if (c < 0 || r < 0 || c >= columns || r >= rows) return nullptr;
    return &cells[static_cast<std::size_t>(r * columns + c)];
  }
  const PaintedCell* at(int c, int r) const {
    return const_cast<Canvas*>(this)->at(c, r);
  }
};

struct Window {
  WindowHandle handle = kNoWindow;
  WindowHandle parent = kNoWindow;  // control: container; top-level: owner
  bool child = false;
  ControlKind kind = ControlKind::kCustom;
  std::string class_name;
  WindowProc proc;
  std::uint32_t style = 0;
  std::uint16_t id = 0;
  Rect rect;         // control: relative to the parent's client area
  Rect normal_rect;  // top-level: the rectangle before maximising
  bool maximized = false;
  std::string text;  // not used by edits (see `edit`)
  FontHandle font = kSystemFont;
  bool checked = false;
  bool pressed = false;  // button: mouse went down on it
  bool invalid = false;  // waits for kMsgPaint
  bool dying = false;    // Destroy is under way
  WindowHandle last_focus = kNoWindow;  // top-level: focus to give back
  std::vector<WindowHandle> children;
  ScrollInfo hscroll;
  ScrollInfo vscroll;
  std::unique_ptr<EditModel> edit;  // "EDIT" windows only
  Canvas canvas;

  bool visible() const { return (style & style::kVisible) != 0; }
  bool enabled() const { return (style & style::kDisabled) == 0; }
};

// A rectangle of grid cells: columns [left, right), rows [top, bottom).
struct CellRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right > left ? right - left : 0; }
  int height() const { return bottom > top ? bottom - top : 0; }
  bool Contains(int c, int r) const { return c >= left && c < right && r >= top && r < bottom; }
  CellRect Intersect(const CellRect& o) const;
};

class WindowTree {
 public:
  WindowTree();

  // ---- Records ----
  Window* Find(WindowHandle h);
  const Window* Find(WindowHandle h) const;
  // Takes the record, gives it the next handle and links it in.
  Window& Add(std::unique_ptr<Window> window);
  // Unlinks the window and its children (their records go to the graveyard).
  void Remove(WindowHandle h);
  void CollectGarbage() { graveyard_.clear(); }
  std::size_t size() const { return windows_.size(); }
  template <class F>
  void ForEach(F f) {
    for (auto& [h, w] : windows_) f(*w);
  }

  // ---- Order ----
  const std::vector<WindowHandle>& z_order() const { return z_order_; }
  // Moves a top-level window to the top of its layer (also after its
  // kTopMost bit changed).
  void Raise(WindowHandle h);

  // ---- Relations ----
  WindowHandle TopLevelOf(WindowHandle h) const;
  bool IsInside(WindowHandle h, WindowHandle ancestor) const;  // h itself counts
  bool EffectivelyEnabled(WindowHandle h) const;               // with its ancestors
  bool EffectivelyVisible(WindowHandle h) const;
  // Tab stops inside a top-level window, in tree order: visible, enabled
  // controls with kTabStop.
  std::vector<WindowHandle> TabStops(WindowHandle top) const;
  // The top-level windows owned by h.
  std::vector<WindowHandle> OwnedBy(WindowHandle h) const;

  // ---- Geometry ----
  int cell_width() const { return cell_width_; }
  int cell_height() const { return cell_height_; }
  void set_cell(int w, int h) {
    cell_width_ = w > 0 ? w : 1;
    cell_height_ = h > 0 ? h : 1;
  }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  void set_cells(int c, int r) {
    columns_ = c > 0 ? c : 1;
    rows_ = r > 0 ? r : 1;
  }
  Rect DisplayRect() const { return Rect{0, 0, columns_ * cell_width_, rows_ * cell_height_}; }

  // The window's rectangle in display pixels.
  Rect ScreenRect(WindowHandle h) const;
  // The client area in display pixels (title row and scroll bars removed).
  Rect ScreenClientRect(WindowHandle h) const;
  // Pixels to cells: each edge goes to the nearest cell boundary.
  CellRect ToCells(const Rect& px) const;
  int ToCellX(std::int32_t px) const;
  int ToCellY(std::int32_t px) const;
  // The deepest visible window at a cell (0 for none) and, for a top-level
  // window's own area, which part was hit.
  enum class Part : std::uint8_t { kNone, kClient, kCaption, kFrame, kVScroll, kHScroll };
  WindowHandle HitTest(int column, int row, Part& part) const;

 private:
  WindowHandle HitChild(WindowHandle parent, int column, int row) const;

  std::unordered_map<WindowHandle, std::unique_ptr<Window>> windows_;
  std::vector<std::unique_ptr<Window>> graveyard_;
  std::vector<WindowHandle> z_order_;
  WindowHandle next_handle_ = 1;
  int cell_width_ = 9;
  int cell_height_ = 26;
  int columns_ = 80;
  int rows_ = 25;
};

}  // namespace vendalo
