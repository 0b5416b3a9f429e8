/*
 * Keeps a maintenance window's mode, current field and visible state in step. ApplyModeRules
 * settles the mode and the field the cursor belongs on and stores both in the window record.
 * RefreshStatus reads that record and carries it to the button bar, the status texts, the field
 * controls and the focus, so it has to run after ApplyModeRules for the outcome to show.
 * FieldAllowed decides which fields a mode accepts, and ApplyModeRules relies on it when the
 * current field must be left.
 */
#include "programs/maintenance_status.h"

#include "core/catalog.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/open_files.h"
#include "platform/window_system.h"
#include "programs/maintenance_bars.h"
#include "programs/maintenance_state.h"
#include "screen/control_ids.h"
#include "screen/controls.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_links.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// A four-digit code stands for its message.
TextValue Expanded(Runtime& rt, TextValue t) {
  t = TextTrim(t);
  // "0000" stays plain text because its value is not above zero. The digit loop then refuses four
  // characters such as "12ab", whatever number TextInteger reads from them.
  if (t.len == 4 && TextInteger(t) > 0) {
    bool digits = true;
    for (std::uint16_t i = 0; i < 4; ++i) digits = digits && t.ptr[i] >= '0' && t.ptr[i] <= '9';
    if (digits) return CatalogMessage(rt, t);
  }
  return t;
}

// The bar is recognised by probing for buttons: kTop means bar 1, kDeleteDocument bar 2, neither
// bar 3. The order counts, as a window holding both buttons is taken for bar 1.
std::uint16_t BarOfWindow(WindowSystem& ws, WindowHandle window) {
  if (ws.GetControl(window, control_id::kBarButtons + button::kTop)) return 1;
  if (ws.GetControl(window, control_id::kBarButtons + button::kDeleteDocument)) return 2;
  return 3;
}

bool Editable(const ScreenRecord& s, std::uint16_t n) {
  const FieldRecord* f = s.Field(n);
  return f && IsEditable(f->edit_order);
}

void EnableFields(Runtime& rt, const WindowRecord& rec, const ScreenRecord& s) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return;
  const KeyFieldRange key = KeyFieldsOnScreen(rt, rec.index);
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    if (!Editable(s, n)) continue;
    const WindowHandle c = ws->GetControl(rec.window, FieldControlId(n));
    if (!c) continue;
    const bool in_key = key.Contains(n);
    // Index search enables the key fields and disables the rest; editing does the reverse. A new
    // record (mode 8) enables both groups, since bit 8 is set and the mode is not index search.
    const bool on = in_key ? (rec.mode == maint_mode::kIndexSearch || (rec.mode & 8))
                           : rec.mode != maint_mode::kIndexSearch;
    ws->Enable(c, on);
  }
}

}  // namespace

bool FieldAllowed(Runtime& rt, std::uint8_t mode, std::uint16_t n) {
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s)) return false;
  if (!Editable(s, n)) return false;
  const KeyFieldRange key = KeyFieldsOnScreen(rt, rec.index);
  switch (mode) {
    case maint_mode::kIndexSearch:
      return key.Contains(n);
    case 0:
    case 1:
    case maint_mode::kEditing:
      // Key 1 stays closed even while another index is current: if index 2 covers field 4 and key
      // 1 covers field 1, editing refuses both.
      return !key.Contains(n) && !KeyFieldsOnScreen(rt, 1).Contains(n);
    case maint_mode::kNewRecord:
      return true;
    default:
      return false;
  }
}

std::uint8_t ApplyModeRules(Runtime& rt, std::uint8_t requested, std::uint16_t from,
                            std::uint16_t to) {
  WindowRecord rec;
  const std::uint16_t k = CurrentWindowRecord(rt);
  if (!ReadWindowRecord(rt, k, &rec)) return 0;
  const std::uint8_t old = rec.mode;
  std::uint8_t mode = requested;
  if (requested == maint_mode::kDerive) {
    if (to == 0xFFFF) {
      // Every old mode except index search ends in kSaved here, not only editing and a new record.
      mode = old == maint_mode::kIndexSearch ? maint_mode::kEditing : maint_mode::kSaved;
    } else if (old == maint_mode::kIndexSearch) {
      mode = KeyFieldsOnScreen(rt, rec.index).Contains(to) ? old : maint_mode::kEditing;
    } else {
      mode = old;
    }
  }
  // A request for mode 0 or 1 does not end editing: with old mode 3 the result is 3, with old mode
  // 2 it is the requested mode.
  if ((mode == 0 || mode == 1) && old == maint_mode::kEditing) mode = maint_mode::kEditing;
  rec.mode = mode;
  (void)WriteWindowRecord(rt, k, rec);
  const bool has_set = mode <= maint_mode::kEditing || mode == maint_mode::kNewRecord;
  // Modes without a field set, such as kSaved, leave here with the mode stored and the current
  // field untouched.
  if (!has_set) return mode;
  std::uint16_t field = rec.current_field;
  // Only the local copy is cleared, which makes the search below start at the beginning of the
  // edit order. A window already in new-record mode keeps its field.
  if (mode == maint_mode::kNewRecord && old != maint_mode::kNewRecord) field = 0;
  if (!field || !FieldAllowed(rt, mode, field)) {
    std::uint16_t target = 0;
    // With `from` 5 and a refused current field 3, the cursor returns to 5 if the mode allows it.
    // The direction is judged by field numbers, not by edit order; 0 and 0xFFFF name no field to
    // return to.
    if (field && from && from != 0xFFFF && field < from && FieldAllowed(rt, mode, from)) {
      target = from;  // a move backwards onto a field the mode refuses
    } else {
      // The first allowed field after the current one, else from the start.
      for (std::uint16_t n = field ? FieldInEditOrder(rt, field, true) : 0; n && !target;
           n = FieldInEditOrder(rt, n, true))
        if (FieldAllowed(rt, mode, n)) target = n;
      // Runs only when nothing after the current field was allowed. If this pass fails too, target
      // stays 0 and the stored field is kept.
      for (std::uint16_t n = FieldInEditOrder(rt, 0, true); n && !target;
           n = FieldInEditOrder(rt, n, true))
        if (FieldAllowed(rt, mode, n)) target = n;
    }
    if (target) {
      ReadWindowRecord(rt, k, &rec);
      rec.current_field = target;
      (void)WriteWindowRecord(rt, k, rec);
    }
  }
  return mode;
}

Code RefreshStatus(Runtime& rt, std::uint8_t mode, TextValue extra) {
  WindowRecord rec;
  const std::uint16_t k = CurrentWindowRecord(rt);
  if (!ReadWindowRecord(rt, k, &rec)) return rc::kBadInputData;
  if (mode != maint_mode::kDerive) {
    rec.mode = mode;
    if (Code c = WriteWindowRecord(rt, k, rec)) return c;
  }
  ScreenRecord s;
  if (!ReadScreen(rt, rec.screen, &s)) return rc::kBadInputData;
  WindowSystem* ws = rt.store<WindowManager>().windows();
  // Having no window system is not an error: the mode is already stored, and there is nothing to
  // display.
  if (!ws) return rc::kOk;
  ResultMark mark(rt.results());
  const TextValue options = rt.results().PushCopy(s.options());
  const std::uint16_t bar = BarOfWindow(*ws, rec.window);
  std::uint16_t forced[kBarButtons] = {};
  if (bar == 2) {
    // Bit n of a mask stands for mode n, so these eight bits cover modes 0 to 7 and leave out a
    // new record, mode 8.
    constexpr std::uint16_t kAll = 0x00FF;
    if (TextTrim(OptionValue(rt, options, kw::kFastFind)).empty()) forced[1] = kAll;
    if (TextTrim(OptionValue(rt, options, kw::kLoadImport)).empty()) forced[5] = kAll;
    if (TextTrim(OptionValue(rt, options, kw::kDoc)).empty()) forced[7] = kAll;
    if (s.file && LastStatus(rt, s.file) == 2) forced[2] = forced[6] = kAll;
  }
  ApplyDisableMasks(rt, rec.window, bar, rec.mode, forced);
  if (s.line_first == 0) {
    TextValue t = TextFormat(rt, 0xFFFF, "[ %u ]", static_cast<unsigned>(rec.index));
    if (t.present()) (void)SetTopWindowText(rt, control_id::kStatusButton, t);
  }
  {
    TextValue parts[3] = {ModeText(rt, rec.mode), Expanded(rt, extra),
                          Expanded(rt, OptionValue(rt, options, kw::kStatMsg))};
    TextValue line = rt.results().PushCopy(TextValue());
    for (TextValue p : parts) {
      p = TextTrim(p);
      if (p.empty() || line.missing()) continue;
      // Empty parts add no separator: "Edit", "" and "Ready" give "Edit  Ready".
      line = line.empty() ? rt.results().PushCopy(p) : TextJoin(rt, line, "  "_tv, p);
    }
    if (line.present()) (void)SetTopWindowText(rt, control_id::kStatusLine, line);
  }
  if ((s.creation_flags & maint_flag::kFileMaintenance) && s.line_first == 0)
    EnableFields(rt, rec, s);
  if (rec.current_field) {
    const WindowHandle c = ws->GetControl(rec.window, FieldControlId(rec.current_field));
    // The field is entered anew: its whole text is selected, so what the
    // user types next replaces the value just shown instead of being
    // put in front of it (showing a value moves the caret to the start).
    if (c && ws->GetFocus() != c) (void)FocusField(rt, FieldControlId(rec.current_field));
    // The focus is asked for again because FocusField's result is dropped; the selection is set
    // only if the control really holds the focus.
    if (c && ws->GetFocus() == c) ws->SetSelection(c, 0, 0xFFFF);
  }
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
