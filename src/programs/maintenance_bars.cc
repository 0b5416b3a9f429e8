/*
 * Builds the button row and the top-row status controls of a window, and later enables or disables
 * the buttons as the window's mode changes. AddBars picks one of three bars from its flags,
 * chooses the positions to show and creates the controls. ApplyDisableMasks keeps no handles from
 * that step: it finds each button again by the control number made from its button code. The
 * button table, the mask table and the comma-separated labels are all indexed by the same
 * position, so a change of order in one must be made in the others.
 */
#include "programs/maintenance_bars.h"

#include <algorithm>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/builtins_data.h"
#include "platform/window_system.h"
#include "screen/control_ids.h"
#include "screen/controls.h"
#include "screen/pixel_rules.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

using namespace button;

constexpr std::uint8_t kBars[3][kBarButtons] = {
    {kNew, kTop, kPrevious, kNext, kBottom, kFind, kSave, kDelete},
    {kNew, kFind, kSave, kInsert, kDelete, kImport, kDeleteDocument, kPrint},
    {kNew, kNextList, kBackList, kSave, kInsert, kDelete, kImport, kMode},
};
// The last position of bars 1 and 3 has no mask: it is never disabled.
constexpr std::uint16_t kMasks[3][kBarButtons] = {
    {0, 0, 0, 0, 0, 0x0004, 0x0FF4, 0},
    {0, 0x0038, 0x0007, 0x002F, 0x002F, 0x002F, 0x0007, 0},
    {0, 0x002F, 0x002F, 0x00FF, 0x002F, 0x002F, 0x0007, 0},
};
// Eight entries, one for each position of bar 1 in table order: "<<" is kTop, "?" is kFind, "[x]"
// is kSave and the last "X" is kDelete.
constexpr TextValue kSymbols = "/ / /,<<,<,>,>>,?,[x],X"_tv;
constexpr std::uint16_t kNarrowGrid = 30;
constexpr std::uint16_t kStatusButtonCells = 8;
constexpr std::uint16_t kLineStatusCells = 12;
// .butlabels: element 9 of the environment list.
constexpr std::uint16_t kButtonLabels = 9;

// The environment's own labels come first and serve whichever bar is asked for. The symbols
// replace the words only on bar 1, and only when the active geometry has 30 columns or fewer, so
// the geometry must be set for this window before the call.
TextValue BarLabels(Runtime& rt, std::uint16_t bar) {
  TextValue own = rt.strings().Get(strlist::kEnvironment, kButtonLabels);
  if (!TextTrim(own).empty()) return own;
  if (bar == 1 && ActiveGeometry(rt).columns <= kNarrowGrid) return kSymbols;
  return CatalogMessage(rt, bar == 1 ? "0028"_tv : bar == 2 ? "0029"_tv : "0030"_tv);
}

// Expects a window system to be present; AddBars has checked that before it calls. The control
// starts at pixel row 1 and is one cell high.
WindowHandle MakeTopRowControl(Runtime& rt, WindowHandle window, const char* cls,
                               std::uint32_t st, std::int32_t x, std::int32_t width,
                               std::uint16_t id) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  const CellSize cell = CurrentCellSize(rt);
  WindowSpec spec;
  spec.class_name = cls;
  spec.style = style::kChild | style::kVisible | st;
  spec.x = x;
  spec.y = 1;
  spec.width = width;
  spec.height = cell.height;
  spec.parent = window;
  spec.id = id;
  return ws->Create(spec);
}

}  // namespace

// The maintenance bit wins when both bits are set, and with neither the result is 3, so the value
// is a valid bar number for BarButton and BarMask.
std::uint16_t BarOf(std::uint16_t flags) {
  if (flags & bar_flag::kMaintenance) return 1;
  if (flags & bar_flag::kHeader) return 2;
  return 3;
}

std::uint8_t BarButton(std::uint16_t bar, std::uint16_t i) {
  if (bar < 1 || bar > 3 || i < 1 || i > kBarButtons) return 0;
  return kBars[bar - 1][i - 1];
}

// Outside the table the result is 0, which as a mask means enabled in every mode.
std::uint16_t BarMask(std::uint16_t bar, std::uint16_t i) {
  if (bar < 1 || bar > 3 || i < 1 || i > kBarButtons) return 0;
  return kMasks[bar - 1][i - 1];
}

// The range is tested before k - 1 is used as an index. Codes outside 1 to 18, such as 0 or the
// status button's 101, have no entry in the table.
std::uint16_t ButtonOperation(std::uint8_t k) {
  if (k >= 1 && k <= 18) return kLocateOperations[k - 1];
  return kNoRecordOperation;
}

// When a control cannot be made, those created before it stay in the window. The caller gets rid
// of them by destroying the window, as MaintenanceMain does.
Code AddBars(Runtime& rt, WindowHandle window, std::uint16_t flags, TextValue positions) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  if (!ws || !window) return rc::kWindowsControlError;
  ResultMark mark(rt.results());
  const std::uint16_t bar = BarOf(flags);
  const TextValue labels = rt.results().PushCopy(BarLabels(rt, bar));
  if (labels.missing()) return mark.Release(labels.code());
  bool chosen[kBarButtons] = {};
  std::uint16_t count = 0;
  if (TextTrim(positions).empty()) {
    std::fill(std::begin(chosen), std::end(chosen), true);
    count = kBarButtons;
  } else {
    for (std::uint16_t i = 1; i <= ListCount(positions, ','); ++i) {
      const std::int32_t p = TextInteger(TextTrim(ListField(positions, ',', i)));
      // Positions out of range and repeated ones are skipped, so that count equals the buttons
      // really made: "3,3,9" gives one button. The button width depends on this count.
      if (p >= 1 && p <= kBarButtons && !chosen[p - 1]) {
        chosen[p - 1] = true;
        ++count;
      }
    }
  }
  const GridGeometry& g = ActiveGeometry(rt);
  const CellSize cell = CurrentCellSize(rt);
  const std::int32_t grid = ColumnsWidth(g, cell, 0xFFFF);
  // A list without a valid position leaves count at 0; the row is then left out and nothing is
  // divided by 0.
  if (count) {
    const std::int32_t width = grid / count;
    // Half of the pixels lost in the division go to the left. With a grid of 645 pixels and 8
    // buttons the width is 80, 5 pixels remain and the first button starts at 3.
    std::int32_t x = 1 + (grid - width * count) / 2;
    for (std::uint16_t i = 1; i <= kBarButtons; ++i) {
      if (!chosen[i - 1]) continue;
      const std::uint8_t k = BarButton(bar, i);
      // The label is taken by bar position, not by the running number of the button, so a bar cut
      // down to 3,4,8 still shows labels 3, 4 and 8.
      const TextValue label = TextTrim(ListField(labels, ',', i));
      if (!CreateButton(rt, window, x, width, label, control_id::kBarButtons + k))
        return mark.Release(rc::kWindowsControlError);
      x += width;
    }
  }
  std::int32_t status_x = 1;
  if (flags & bar_flag::kStatusButton) {
    const std::int32_t width = ColumnsWidth(g, cell, kStatusButtonCells);
    if (!MakeTopRowControl(rt, window, "BUTTON", style::kTabStop, 1, width,
                           control_id::kStatusButton))
      return mark.Release(rc::kWindowsControlError);
    status_x += width + cell.width;  // a blank between the button and the line
  }
  // With both status controls the line-status edit 1480 takes the top
  // row's last cells and the status line 1481 the rest.  It is one row
  // high, so it has no scroll bars (they would cover its text).
  std::int32_t status_end = grid;
  if ((flags & bar_flag::kStatusEdit) && (flags & bar_flag::kStatusLine)) {
    const std::int32_t width = ColumnsWidth(g, cell, kLineStatusCells);
    // On a narrow grid the edit is pushed right so that the status line keeps at least one cell.
    // With a grid of 640, 12 cells measuring 96 pixels and status_x at 73, the edit starts at 544
    // and the line gets 471 pixels.
    status_end = std::max<std::int32_t>(status_x + cell.width, grid - width);
    const Rect r{status_end, 1, std::max<std::int32_t>(cell.width, grid - status_end),
                 cell.height};
    if (!CreateEditControl(rt, window,
                           edit_flag::kReadOnly | edit_flag::kDisabled, control_id::kStatusEdit,
                           r))
      return mark.Release(rc::kWindowsControlError);
  }
  if (flags & (bar_flag::kStatusEdit | bar_flag::kStatusLine)) {
    // With both flags the edit was made above, so the status line is made here. Alone, the edit
    // comes through this branch and is multi-line as well.
    const std::uint16_t id = (flags & bar_flag::kStatusLine) ? control_id::kStatusLine
                                                              : control_id::kStatusEdit;
    const std::uint16_t edit = (flags & bar_flag::kStatusLine)
                                   ? edit_flag::kReadOnly
                                   : edit_flag::kReadOnly | edit_flag::kDisabled |
                                         edit_flag::kMultiLine;
    const Rect r{status_x, 1, std::max<std::int32_t>(cell.width, status_end - status_x),
                 cell.height};
    const WindowHandle c = CreateEditControl(rt, window, edit, id, r);
    if (!c) return mark.Release(rc::kWindowsControlError);
  }
  return mark.Release(rc::kOk);
}

void ApplyDisableMasks(Runtime& rt, WindowHandle window, std::uint16_t bar, std::uint8_t mode,
                       const std::uint16_t* forced) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws || !window) return;
  for (std::uint16_t i = 1; i <= kBarButtons; ++i) {
    const WindowHandle b = ws->GetControl(window, control_id::kBarButtons + BarButton(bar, i));
    if (!b) continue;
    // A forced mask of 0 means "use the table", so it cannot be used to keep a button enabled; a
    // mask with only unused mode bits does that.
    const std::uint16_t mask = forced && forced[i - 1] ? forced[i - 1] : BarMask(bar, i);
    // Bit m stands for mode m: 0x002F has bits 0, 1, 2, 3 and 5, so the button is disabled in
    // those modes and enabled in mode 4. The masks hold 16 bits, hence modes from 16 up disable
    // nothing.
    const bool disabled = mode < 16 && (mask >> mode & 1);
    ws->Enable(b, !disabled);
  }
}

}  // namespace vendalo
