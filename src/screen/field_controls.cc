#include "screen/field_controls.h"

#include <algorithm>
#include <string_view>

#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/controls.h"
#include "screen/field_procedures.h"
#include "screen/leave_check.h"
#include "screen/pixel_rules.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kAuxStatCheckBoxes = 0x10;
constexpr std::int32_t kCompatSystemControls = 0x200;
constexpr std::int32_t kMinimumFieldWidth = 15;
constexpr std::uint16_t kCheckBoxCells = 4;
constexpr std::uint16_t kLastEditOrder = 80;
constexpr std::size_t kShownCapacity = 384;  // longer texts are always set

bool RightAligned(char type) {
  return type == 'N' || type == 'L' || (type >= '1' && type <= '9');
}

// Without a window record only _CUREDFLD is set and the result is 0. After a refusal _CUREDFLD
// holds n while the record still holds the old field.
Code SetCurrent(Runtime& rt, std::uint16_t n, bool check) {
  const std::uint16_t k = CurrentWindowRecord(rt);
  WindowRecord rec;
  Code r = rc::kOk;
  if (k != kNoWindowRecord && ReadWindowRecord(rt, k, &rec)) {
    const std::uint16_t m = rec.current_field;
    // Field numbers are compared here, not edit orders: a move from 3 to 9 runs the check of 3, a
    // move from 9 to 3 runs none, whichever action asked for it.
    if (check && m > 0 && m < n) {
      r = LeaveCheck(rt, m);
      if (r == rc::kBadUserData) ReportRejection(rt, rec.window);
    }
    // The check may have changed the record; write the move into it as
    // it is now.
    if (r == rc::kOk && ReadWindowRecord(rt, k, &rec)) {
      rec.current_field = n;
      (void)WriteWindowRecord(rt, k, rec);
    }
  }
  (void)SetStateWord(rt, sysvar::kCurEdFld, n);
  return r;
}

Code Select(Runtime& rt, std::uint16_t id, bool check) {
  WindowRecord rec;
  const bool have = ReadCurrentWindowRecord(rt, &rec);
  const std::uint16_t current = have ? rec.current_field : 0;
  std::uint16_t n = FieldOfControl(id);
  if (n > kLastEditOrder) n = std::max<std::uint16_t>(current, 1);
  Code r = rc::kOk;
  // Selecting the field that is already current runs no leave check and leaves _CUREDFLD alone.
  if (n != current) r = SetCurrent(rt, n, check);
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (ws && have) {
    if (const WindowHandle c = ws->GetControl(rec.window, FieldControlId(n)))
      ws->SetSelection(c, 0, 0xFFFF);
  }
  return r;
}

}  // namespace

WindowHandle CreateFieldControl(Runtime& rt, const FieldControlSpec& field) {
  if (field.edit_order == kHiddenField) return kNoWindow;
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  const WindowHandle parent = wm.stack().Top();
  if (!ws || !parent) return kNoWindow;
  const GridGeometry& g = wm.geometry().active();
  const CellSize cell = CurrentCellSize(rt);
  const bool check_box =
      field.type == 'L' && TestStateBits(rt, sysvar::kAuxStat, kAuxStatCheckBoxes);
  const bool system_behaviour = TestStateBits(rt, sysvar::kCompat, kCompatSystemControls);

  WindowSpec spec;
  // The quarter is a whole-number division: with cells 10 wide, a column at 101 puts the control
  // at 99, and one at 2 gives 0, which is raised to 1.
  spec.x = std::max<std::int32_t>(1, ColumnX(g, cell, field.column) - cell.width / 4);
  spec.y = RowY(g, cell, field.row);
  spec.height = cell.height;
  spec.parent = parent;
  spec.id = FieldControlId(field.number);
  spec.style = style::kChild | style::kVisible | style::kTabStop;
  if (check_box) {
    spec.class_name = "BUTTON";
    spec.width = ColumnsWidth(g, cell, kCheckBoxCells);
    // With the field procedure the procedure toggles the box; with the
    // system behaviour the box toggles itself.
    spec.style |= system_behaviour ? style::kButtonAutoCheck : style::kButtonCheckBox;
  } else {
    spec.class_name = "EDIT";
    spec.width = std::max(kMinimumFieldWidth, ColumnsWidth(g, cell, field.shown_width));
    spec.style |= style::kSunken | style::kEditAutoScroll;
    // Field numbers start at 1, so an editing start of 0 matches no field.
    if (field.edit_order == kReadOnlyField || field.number == field.editing_start)
      spec.style |= style::kEditReadOnly;
    if (field.type == 'P') spec.style |= style::kEditPassword;
    if (RightAligned(field.type)) spec.style |= style::kEditRight;
  }
  const WindowHandle control = ws->Create(spec);
  if (!control) return kNoWindow;
  // The length limit and the grid font concern edits only; a check box keeps the font it was
  // created with.
  if (!check_box) {
    ws->SetEditLimit(control, field.shown_width);
    (void)SetControlFont(rt, control, font_mode::kCurrent);
  }
  // Installed last, so messages caused by creating and setting up the control still go to its
  // system procedure and raise no actions.
  if (!system_behaviour) {
    if (check_box) {
      InstallCheckBoxFieldProcedure(rt, control, field.shown_width);
    } else {
      InstallEditFieldProcedure(rt, control);
    }
  }
  return control;
}

bool SetFieldText(Runtime& rt, std::uint16_t n, TextValue text, std::uint16_t check_flags) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  WindowRecord rec;
  if (!ws || !ReadCurrentWindowRecord(rt, &rec)) return false;
  const WindowHandle c = ws->GetControl(rec.window, FieldControlId(n));
  if (!c) return false;
  // A control that shows the text already is left alone: setting it again
  // would drop the selection that focusing the field made, and what the
  // user types next would no longer replace the value.
  char now[kShownCapacity];
  const std::size_t len = ws->GetText(c, now, sizeof now);
  if (len >= sizeof now || std::string_view(now, len) != text.view()) ws->SetText(c, text.view());
  if (check_flags & 0x10) ws->SetCheck(c, (check_flags & 1) != 0);
  return true;
}

std::uint16_t FocusField(Runtime& rt, std::uint16_t id) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  WindowRecord rec;
  if (!ws || !ReadCurrentWindowRecord(rt, &rec)) return 0;
  const WindowHandle c = ws->GetControl(rec.window, id);
  if (!c) return 0;
  // Read just before SetFocus, because the focus message can run a handler that opens or closes
  // windows before SetFocus returns.
  const std::uint16_t before = CurrentWindowRecord(rt);
  ws->SetFocus(c);
  return CurrentWindowRecord(rt) != before ? action_result::kFocusMoved : 0;
}

Code SelectField(Runtime& rt, std::uint16_t id) { return Select(rt, id, true); }

Code SelectFieldChecked(Runtime& rt, std::uint16_t id) { return Select(rt, id, false); }

Code SetCurrentField(Runtime& rt, std::uint16_t n) { return SetCurrent(rt, n, true); }

}  // namespace vendalo
