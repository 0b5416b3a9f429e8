/*
 * Turns a request in grid cells into a pixel rectangle, then into a window on the stack. The size
 * is worked out first because centring needs it, and the limits to the display come after the
 * placing because they correct its result. The stack and the window below are touched only once
 * creation has succeeded, so an earlier failure leaves both as they were.
 */
#include "screen/open_window.h"

#include <algorithm>

#include "core/error_record.h"
#include "core/message_boxes.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/pixel_rules.h"
#include "screen/window_kinds.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kCascadeX = 100;
constexpr std::int32_t kCascadeY = 60;
constexpr std::int32_t kEdgeMargin = 24;
constexpr std::int32_t kScrStatCascadeFirst = 8;

// Step 3.
void Place(Runtime& rt, WindowSystem& ws, const OpenWindowArgs& a, CellSize cell,
           const Rect& area, Rect& r) {
  // Reads the width and height already in r and fills in only x and y. The corner may still lie
  // outside the display; the caller corrects that.
  WindowManager& wm = rt.store<WindowManager>();
  const WindowHandle top = wm.stack().Top();
  const WindowHandle focus = ws.GetFocus();
  if (a.column != 0xFFFF && a.row != 0xFFFF) {
    // Column 0 counts as column 1, so both give the left edge of the area. With a cell width of 9,
    // column 11 lies 90 pixels to its right.
    r.x = area.x + (a.column ? a.column - 1 : 0) * cell.width;
    r.y = area.y + (a.row ? a.row - 1 : 0) * cell.height;
  } else if (top == kNoWindow) {
    r.x = area.x + std::max<std::int32_t>(0, (area.width - r.width) / 2);
    r.y = area.y + std::max<std::int32_t>(0, (area.height - r.height) / 2);
    if (TestStateBits(rt, sysvar::kScrStat, kScrStatCascadeFirst)) {
      r.x += kCascadeX;
      r.y += kCascadeY;
    }
  } else if ((a.flags & open_flag::kBesideFocus) && focus != kNoWindow &&
             ws.GetControlId(focus) != 0) {
    // A focus whose control id is 0 does not get here and falls through to the cascade below.
    const Rect c = ws.GetWindowRect(focus);
    r.x = c.x + c.width;
    r.y = c.y;
    // Limits only the y position. With the window on top at y = 100, _WMAXROW 20 and a cell height
    // of 26, the new window starts at 620 at the lowest.
    const std::int32_t max_row = GetStateWord(rt, sysvar::kWMaxRow);
    if (max_row != 0)
      r.y = std::min(r.y, ws.GetWindowRect(top).y + max_row * cell.height);
  } else {
    const Rect t = ws.GetWindowRect(top);
    r.x = t.x + kCascadeX;
    r.y = t.y + kCascadeY;
  }
}

}  // namespace

WindowHandle OpenWindow(Runtime& rt, const OpenWindowArgs& a) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowClass cls;
  if (WindowClassOf(rt, a.kind, a.class_name, &cls) != rc::kOk) {
    (void)RecordError(rt, 1, module::kScreens, rc::kBadInputData, 0);
    return kNoWindow;
  }
  WindowSystem* ws = wm.windows();
  if (!ws) return kNoWindow;
  wm.SyncGridCell();

  // Step 2: the grid the client area must hold.
  const GridGeometry& g = wm.geometry().active();
  const CellSize cell = CurrentCellSize(rt);
  const std::int32_t grid_width = a.columns == 0xFFFF
                                      ? ColumnsWidth(g, cell, kGridEnd)
                                      : (a.columns + std::int32_t{g.column_offset}) * cell.width;
  // The sum stops at 65534 because 65535 would make RowsHeight measure the full grid instead.
  const std::int32_t grid_height =
      a.rows == 0xFFFF
          ? RowsHeight(g, cell, kGridEnd)
          : RowsHeight(g, cell,
                       static_cast<std::uint16_t>(std::min<std::int32_t>(
                           0xFFFE, a.rows + std::int32_t{g.row_offset} + g.bottom_rows)));
  const std::int32_t title_height = cell.height;
  Rect r{0, 0, grid_width, grid_height + title_height};

  // Steps 3 and 4.
  const Rect area = ws->WorkArea();
  Place(rt, *ws, a, cell, area, r);
  std::uint32_t st = WindowStyleOf(cls.style_index);
  // Both sizes are cut before the corner is checked, since the corner's correction uses the final
  // width and height. grid_width and grid_height keep the uncut values for the scroll ranges.
  if (r.width > area.width) {
    st |= style::kHScroll;
    r.width = area.width;
  }
  if (r.height > area.height) {
    st |= style::kVScroll;
    r.height = area.height;
  }
  // On a display 1920 wide starting at 0, a window 800 wide at x = 1200 would end at 2000, so it
  // moves to 1920 - 800 - 24 = 1096.
  if (r.x + r.width > area.x + area.width) r.x = area.x + area.width - r.width - kEdgeMargin;
  if (r.y + r.height > area.y + area.height) r.y = area.y + area.height - r.height - kEdgeMargin;
  // A window as wide as the display comes out of the correction at -24; this brings it back to the
  // edge.
  r.x = std::max(r.x, area.x);
  r.y = std::max(r.y, area.y);

  // Step 5.
  const std::string_view name = cls.name.view();
  // The role matters only at the first registration: a class that exists keeps the procedure it
  // was registered with.
  if (!ws->ClassExists(name) && ws->RegisterClass(name, WindowProcedureFor(rt, a.role)) != rc::kOk)
    return kNoWindow;
  // Must be read before the push, after which the new window is the one on top.
  const WindowHandle below = wm.stack().Top();
  WindowSpec spec;
  spec.class_name = name;
  spec.text = a.title.view();
  spec.style = st;
  spec.x = r.x;
  spec.y = r.y;
  spec.width = r.width;
  spec.height = r.height;
  spec.parent = below;
  const WindowHandle w = ws->Create(spec);
  if (!w) return kNoWindow;
  if (!wm.stack().Push(w, ShowModeOfKind(a.kind))) {
    ws->Destroy(w);
    return kNoWindow;
  }
  if (st & (style::kHScroll | style::kVScroll)) {
    // The range needs the real client area, which can be measured only once the window exists.
    const Rect client = ws->GetClientRect(w);
    if (st & style::kHScroll)
      ws->SetScrollRange(w, ScrollBar::kHorizontal, 0, std::max(0, grid_width - client.width));
    if (st & style::kVScroll)
      ws->SetScrollRange(w, ScrollBar::kVertical, 0, std::max(0, grid_height - client.height));
  }
  // Comes after the last failure exit, so a failed open never leaves the window below disabled.
  if (below != kNoWindow) ws->Enable(below, false);
  if (wm.stack().count() == 1) rt.store<MessageBoxes>().set_main_window(true);
  return w;
}

}  // namespace vendalo
