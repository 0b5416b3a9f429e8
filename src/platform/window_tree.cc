// Window records, their tree and z-order, and pixel-to-cell geometry.
#include "platform/window_tree.h"

#include <algorithm>

namespace vendalo {

namespace {

// Floor division that also rounds negative values down.
int FloorDiv(std::int64_t a, std::int64_t b) {
  // Division truncates toward zero, so the quotient steps down only when a remainder is left and
  // the signs differ: -5 / 9 gives 0 with remainder -5 and becomes -1, while -9 / 9 stays -1.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

bool TopMost(const Window& w) { return (w.style & style::kTopMost) != 0; }

}  // namespace

CellRect CellRect::Intersect(const CellRect& o) const {
  CellRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
             std::min(bottom, o.bottom)};
  // Rectangles that don't overlap come out inverted and are collapsed to empty: columns [0, 5) and
  // [8, 12) give left 8 and right 5, so right becomes 8.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

WindowTree::WindowTree() = default;

Window* WindowTree::Find(WindowHandle h) {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : it->second.get();
}

const Window* WindowTree::Find(WindowHandle h) const {
  auto it = windows_.find(h);
  return it == windows_.end() ? nullptr : it->second.get();
}

// The `child` flag, not the kChild style bit, decides which list gets the handle, so it must be
// set before the call, as must `parent`. The returned reference stays good when the map grows,
// because the record itself is on the heap.
Window& WindowTree::Add(std::unique_ptr<Window> window) {
  window->handle = next_handle_++;
  Window& w = *window;
  windows_.emplace(w.handle, std::move(window));
  if (w.child) {
    if (Window* p = Find(w.parent)) p->children.push_back(w.handle);
  } else {
    z_order_.push_back(w.handle);
    Raise(w.handle);
  }
  return w;
}

void WindowTree::Remove(WindowHandle h) {
  Window* w = Find(h);
  if (!w) return;
  // A copy is needed because each recursive Remove erases its own handle from `w->children`.
  std::vector<WindowHandle> kids = w->children;
  for (WindowHandle c : kids) Remove(c);
  if (w->child) {
    if (Window* p = Find(w->parent)) {
      auto& v = p->children;
      v.erase(std::remove(v.begin(), v.end(), h), v.end());
    }
  } else {
    z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), h), z_order_.end());
  }
  auto it = windows_.find(h);
  // The record must be moved out before the map entry is erased, or erasing would destroy it at
  // once.
  graveyard_.push_back(std::move(it->second));
  windows_.erase(it);
}

void WindowTree::Raise(WindowHandle h) {
  Window* w = Find(h);
  if (!w || w->child) return;
  // Taking the handle out first keeps it unique in the list and stops its old place from
  // influencing the search below. With 5 top-most, raising 1 in [1, 2, 5] gives [2, 5] and then
  // [2, 1, 5].
  z_order_.erase(std::remove(z_order_.begin(), z_order_.end(), h), z_order_.end());
  if (TopMost(*w)) {
    z_order_.push_back(h);
    return;
  }
  // Below the first top-most window.
  auto pos = std::find_if(z_order_.begin(), z_order_.end(), [this](WindowHandle o) {
    const Window* ow = Find(o);
    return ow && TopMost(*ow);
  });
  z_order_.insert(pos, h);
}

WindowHandle WindowTree::TopLevelOf(WindowHandle h) const {
  const Window* w = Find(h);
  while (w && w->child) w = Find(w->parent);
  return w ? w->handle : kNoWindow;
}

// The climb ends at the first top-level window. Its `parent` is an owner, so an owned window does
// not count as inside its owner.
bool WindowTree::IsInside(WindowHandle h, WindowHandle ancestor) const {
  if (ancestor == kNoWindow) return false;
  const Window* w = Find(h);
  while (w) {
    if (w->handle == ancestor) return true;
    if (!w->child) return false;
    w = Find(w->parent);
  }
  return false;
}

// A disabled owner does not affect the result, since the walk stops at the top-level window.
bool WindowTree::EffectivelyEnabled(WindowHandle h) const {
  const Window* w = Find(h);
  if (!w) return false;
  while (w) {
    if (!w->enabled()) return false;
    if (!w->child) return true;
    w = Find(w->parent);
  }
  return true;
}

bool WindowTree::EffectivelyVisible(WindowHandle h) const {
  const Window* w = Find(h);
  if (!w) return false;
  while (w) {
    if (!w->visible()) return false;
    if (!w->child) return true;
    w = Find(w->parent);
  }
  return true;
}

std::vector<WindowHandle> WindowTree::TabStops(WindowHandle top) const {
  std::vector<WindowHandle> out;
  const Window* t = Find(top);
  if (!t) return out;
  // Depth-first, children in creation order.
  std::vector<WindowHandle> stack(t->children.rbegin(), t->children.rend());
  while (!stack.empty()) {
    WindowHandle h = stack.back();
    stack.pop_back();
    const Window* w = Find(h);
    // Skipping here also drops the whole subtree, because its children are never pushed.
    if (!w || !w->visible() || !w->enabled()) continue;
    if (w->style & style::kTabStop) out.push_back(h);
    // Pushed in reverse so that the first child is popped first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

std::vector<WindowHandle> WindowTree::OwnedBy(WindowHandle h) const {
  std::vector<WindowHandle> out;
  // Scanning the z-order leaves out controls, whose `parent` means container, and yields the owned
  // windows bottom first.
  for (WindowHandle z : z_order_) {
    const Window* w = Find(z);
    if (w && w->parent == h && z != h) out.push_back(z);
  }
  return out;
}

Rect WindowTree::ScreenRect(WindowHandle h) const {
  const Window* w = Find(h);
  if (!w) return Rect{};
  if (!w->child) return w->rect;
  // Recurses with ScreenClientRect up the parent chain until a top-level window supplies display
  // coordinates.
  Rect pc = ScreenClientRect(w->parent);
  return Rect{pc.x + w->rect.x, pc.y + w->rect.y, w->rect.width, w->rect.height};
}

Rect WindowTree::ScreenClientRect(WindowHandle h) const {
  const Window* w = Find(h);
  if (!w) return Rect{};
  Rect r = ScreenRect(h);
  if (!w->child && (w->style & style::kCaption)) {
    r.y += cell_height_;
    r.height -= cell_height_;
  }
  if (w->style & style::kVScroll) r.width -= cell_width_;
  if (w->style & style::kHScroll) r.height -= cell_height_;
  // A window smaller than its title row or bars gets an empty client area: height 20 less a
  // 26-pixel title row is -6, which becomes 0.
  if (r.width < 0) r.width = 0;
  if (r.height < 0) r.height = 0;
  return r;
}

int WindowTree::ToCellX(std::int32_t px) const {
  // Adding half a cell before flooring rounds to the nearest boundary. With width 9, pixel 4 gives
  // 8 / 9 = 0 and pixel 5 gives 9 / 9 = 1. The 64-bit sum cannot overflow near the ends of the
  // pixel range.
  return FloorDiv(static_cast<std::int64_t>(px) + cell_width_ / 2, cell_width_);
}

int WindowTree::ToCellY(std::int32_t px) const {
  return FloorDiv(static_cast<std::int64_t>(px) + cell_height_ / 2, cell_height_);
}

CellRect WindowTree::ToCells(const Rect& px) const {
  // Edges are rounded, not sizes, so rectangles that share a pixel edge also share a cell edge. A
  // narrow one can vanish: at cell width 9, x 5 and width 8 give columns [1, 1).
  return CellRect{ToCellX(px.x), ToCellY(px.y), ToCellX(px.x + px.width),
                  ToCellY(px.y + px.height)};
}

WindowHandle WindowTree::HitChild(WindowHandle parent, int column, int row) const {
  const Window* p = Find(parent);
  if (!p) return kNoWindow;
  CellRect client = ToCells(ScreenClientRect(parent));
  // Clips children to the parent's client area. It also makes a hit on a control's own scroll bar
  // return the control, as the recursive call finds nothing there.
  if (!client.Contains(column, row)) return kNoWindow;
  // Later children are drawn over earlier ones.
  for (auto it = p->children.rbegin(); it != p->children.rend(); ++it) {
    const Window* c = Find(*it);
    // Only visibility counts; a disabled control is still hit.
    if (!c || !c->visible()) continue;
    if (ToCells(ScreenRect(*it)).Contains(column, row)) {
      WindowHandle deeper = HitChild(*it, column, row);
      return deeper ? deeper : *it;
    }
  }
  return kNoWindow;
}

WindowHandle WindowTree::HitTest(int column, int row, Part& part) const {
  part = Part::kNone;
  // The list is bottom first, so the reverse walk meets the uppermost window first.
  for (auto it = z_order_.rbegin(); it != z_order_.rend(); ++it) {
    const Window* w = Find(*it);
    if (!w || !w->visible()) continue;
    CellRect r = ToCells(w->rect);
    if (!r.Contains(column, row)) {
      // The frame lies outside the rectangle: one column on each side and one row below, none
      // above. For columns [10, 20) it occupies columns 9 and 20.
      if ((w->style & style::kBorder) && column >= r.left - 1 && column <= r.right &&
          row >= r.top && row <= r.bottom) {
        part = Part::kFrame;
        return *it;
      }
      continue;
    }
    CellRect client = ToCells(ScreenClientRect(*it));
    if (client.Contains(column, row)) {
      // The part stays kClient even when a control inside is returned.
      part = Part::kClient;
      WindowHandle c = HitChild(*it, column, row);
      return c ? c : *it;
    }
    // The order settles shared corners: the title row wins over the vertical bar, and the vertical
    // bar wins over the horizontal one.
    if ((w->style & style::kCaption) && row == r.top) {
      part = Part::kCaption;
    } else if ((w->style & style::kVScroll) && column >= client.right) {
      part = Part::kVScroll;
    } else if ((w->style & style::kHScroll) && row >= client.bottom) {
      part = Part::kHScroll;
    } else {
      part = Part::kFrame;
    }
    return *it;
  }
  return kNoWindow;
}

}  // namespace vendalo
