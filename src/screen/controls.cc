/*
 * Creates the child controls of a window, placing labels and buttons by the active grid geometry
 * and the current cell size, and edit controls at a rectangle the caller supplies. The creators
 * build on MakeControl and return kNoWindow when there is no window system; labels and edit
 * controls then get the current font through SetControlFont. A repeated identifier is handled
 * differently: a label is replaced, the Ok button is kept, and other controls are created without
 * a lookup.
 */
#include "screen/controls.h"

#include <algorithm>

#include "platform/window_system.h"
#include "screen/control_ids.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kOkCells = 14;
constexpr TextValue kOkLabel = "Ok"_tv;

// Holds a reference to the geometry, not a copy, so it is meant for use within one call.
struct Layout {
  const GridGeometry& g;
  CellSize cell;
};

Layout LayoutOf(Runtime& rt) {
  return Layout{rt.store<WindowManager>().geometry().active(), CurrentCellSize(rt)};
}

WindowHandle MakeControl(WindowSystem& ws, std::string_view cls, TextValue text,
                         std::uint32_t st, const Rect& r, WindowHandle parent, std::uint16_t id) {
  WindowSpec spec;
  spec.class_name = cls;
  spec.text = text.view();
  spec.style = style::kChild | style::kVisible | st;
  spec.x = r.x;
  spec.y = r.y;
  spec.width = r.width;
  spec.height = r.height;
  spec.parent = parent;
  spec.id = id;
  return ws.Create(spec);
}

}  // namespace

WindowHandle CreateLabel(Runtime& rt, WindowHandle window, std::uint16_t row,
                         std::uint16_t column, TextValue text) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return kNoWindow;
  const Layout l = LayoutOf(rt);
  // Row 2, column 5 of an 80-column grid gives 4000 + 160 + 5 = 4165. An earlier label there is
  // destroyed first, or two controls would share the identifier.
  const std::uint16_t id = LabelControlId(row, column, l.g.columns);
  if (const WindowHandle old = ws->GetControl(window, id)) ws->Destroy(old);
  const Rect r{ColumnX(l.g, l.cell, column), RowY(l.g, l.cell, row),
               text.size() * l.cell.width, l.cell.height};
  const WindowHandle label = MakeControl(*ws, "STATIC", text, 0, r, window, id);
  if (label) (void)SetControlFont(rt, label, font_mode::kCurrent);
  return label;
}

WindowHandle CreateButton(Runtime& rt, WindowHandle window, std::int32_t x, std::int32_t width,
                          TextValue text, std::uint16_t id) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return kNoWindow;
  const Layout l = LayoutOf(rt);
  // With 3 bottom rows this is 2; with none the guard stops the unsigned value from wrapping to
  // 65535.
  const std::uint16_t from_bottom =
      l.g.bottom_rows ? static_cast<std::uint16_t>(l.g.bottom_rows - 1) : 0;
  const Rect r{x, BottomRowY(l.g, l.cell, from_bottom), width, RowsHeight(l.g, l.cell, 1)};
  return MakeControl(*ws, "BUTTON", text, style::kTabStop, r, window, id);
}

WindowHandle CreateOkButton(Runtime& rt, WindowHandle window) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return kNoWindow;
  if (const WindowHandle old = ws->GetControl(window, control_id::kOkButton)) return old;
  const Layout l = LayoutOf(rt);
  const std::int32_t width = ColumnsWidth(l.g, l.cell, kOkCells);
  const std::int32_t grid = ColumnsWidth(l.g, l.cell, kGridEnd);
  // Centred on the grid, not on the client area: a grid of 640 pixels and a button of 112 give x =
  // 264. A button wider than the grid starts at 0.
  const std::int32_t x = std::max<std::int32_t>(0, (grid - width) / 2);
  const Rect r{x, BottomRowY(l.g, l.cell, 0), width, RowsHeight(l.g, l.cell, 1)};
  return MakeControl(*ws, "BUTTON", kOkLabel, style::kTabStop, r, window, control_id::kOkButton);
}

WindowHandle CreateEditControl(Runtime& rt, WindowHandle window, std::uint16_t flags,
                               std::uint16_t id, const Rect& rect) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return kNoWindow;
  std::uint32_t st = style::kSunken | style::kTabStop;
  if (flags & edit_flag::kDisabled) st |= style::kDisabled;
  WindowHandle c;
  // A check box takes only the disabled and font flags; multi-line, number and read-only have no
  // effect on it.
  if (flags & edit_flag::kCheckBox) {
    c = MakeControl(*ws, "BUTTON", TextValue(), st | style::kButtonAutoCheck, rect, window, id);
  } else {
    st |= style::kEditAutoScroll;
    if (flags & edit_flag::kMultiLine)
      st |= style::kEditMultiLine | style::kEditWantReturn | style::kHScroll | style::kVScroll;
    if (flags & edit_flag::kNumber) st |= style::kEditNumber | style::kEditRight;
    if (flags & edit_flag::kReadOnly) st |= style::kEditReadOnly;
    c = MakeControl(*ws, "EDIT", TextValue(), st, rect, window, id);
  }
  if (c && !(flags & edit_flag::kKeepFont)) (void)SetControlFont(rt, c, font_mode::kCurrent);
  return c;
}

Code SetControlFont(Runtime& rt, WindowHandle control, std::uint16_t mode) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  switch (mode) {
    case font_mode::kSystem:
      if (ws) ws->SetFont(control, kSystemFont);
      return rc::kOk;
    case font_mode::kCurrent:
      if (ws) {
        const FontHandle f = wm.fonts().TopFont(*ws);
        // Without a font on offer the control keeps the one it has, and the call still succeeds.
        if (f != kNoFont) ws->SetFont(control, f);
      }
      return rc::kOk;
    default:
      return rc::kBadInputData;
  }
}

// Looks the control up in the window on top, whichever window that is at the time; false tells the
// caller that the text was not set.
bool SetTopWindowText(Runtime& rt, std::uint16_t id, TextValue text) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  const WindowHandle top = wm.stack().Top();
  if (!ws || !top) return false;
  const WindowHandle c = ws->GetControl(top, id);
  return c && ws->SetText(c, text.view());
}

}  // namespace vendalo
