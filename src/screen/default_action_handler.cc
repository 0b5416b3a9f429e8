/*
 * Carries out the generic moves between fields for the current window record. The action gives the
 * direction, FieldInEditOrder answers with a field number without moving anything, and MoveTo
 * makes that field current and focuses it. A leave check on the way can change the record, so a
 * copy read earlier must not be written back after a move. Branches that break share one exit,
 * where a result of 126 is reported.
 */
#include "screen/default_action_handler.h"

#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/field_controls.h"
#include "screen/leave_check.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kScrStatWrapped = 16;
constexpr std::uint8_t kLineFile = 4;

// A field's place in edit order: (edit order, number).
struct Place {
  // Edit order in the high 16 bits, number in the low 16: order 2, field 5 gives 0x20005.
  // Comparing keys sorts by edit order, and equal orders by field number.
  std::uint32_t key = 0;
  static Place Of(std::uint16_t edit_order, std::uint16_t n) {
    return Place{static_cast<std::uint32_t>(edit_order) << 16 | n};
  }
};

// Moves to field n and gives it the focus.
Code MoveTo(Runtime& rt, std::uint16_t n) {
  // The focus follows only a successful move, so a refused leave check leaves it where it was.
  Code r = SetCurrentField(rt, n);
  if (r) return r;
  (void)FocusField(rt, FieldControlId(n));
  return rc::kOk;
}

}  // namespace

std::uint16_t FieldInEditOrder(Runtime& rt, std::uint16_t current, bool forward,
                               bool* wrapped) {
  if (wrapped) *wrapped = false;
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return 0;
  WindowLinks& links = rt.store<WindowManager>().links();
  const std::uint16_t count = links.FieldCount(rt, rec.screen);
  std::uint16_t first_line = 0, last_line = 0;
  links.LineArea(rt, rec.screen, &first_line, &last_line);
  const bool has_lines = first_line != 0 && first_line <= last_line;
  const bool in_lines = has_lines && current >= first_line && current <= last_line;

  FieldFacts f;
  // A current of 0 gives key 0, which is below the key of any field, so a forward search then
  // finds the first one.
  const Place here = Place::Of(
      current && links.Field(rt, rec.screen, current, &f) ? f.edit_order : 0, current);
  std::uint16_t best = 0, extreme = 0;
  Place best_place, extreme_place;
  // With a count of 65535 the increment wraps to 0; the second test ends the loop there.
  for (std::uint16_t n = 1; n <= count && n != 0; ++n) {
    if (has_lines && (n >= first_line && n <= last_line) != in_lines) continue;
    if (!links.Field(rt, rec.screen, n, &f) || !IsEditable(f.edit_order)) continue;
    const Place p = Place::Of(f.edit_order, n);
    const bool beyond = forward ? p.key > here.key : p.key < here.key;
    if (beyond && (!best || (forward ? p.key < best_place.key : p.key > best_place.key))) {
      best = n;
      best_place = p;
    }
    // The first (forward) or last (backward) of all, for a wrap.
    if (!extreme || (forward ? p.key < extreme_place.key : p.key > extreme_place.key)) {
      extreme = n;
      extreme_place = p;
    }
  }
  // Only the line area wraps. If field 7 is its one editable field, a move from 7 finds nothing
  // beyond it and wraps to 7 itself.
  if (best || !in_lines) return best;
  if (extreme && wrapped) *wrapped = true;
  return extreme;
}

Code DefaultActionHandler(Runtime& rt, std::uint16_t act) {
  Code r;
  const std::uint16_t k = CurrentWindowRecord(rt);
  WindowRecord rec;
  const bool have = ReadCurrentWindowRecord(rt, &rec);
  switch (ActionOf(act)) {
    case action::kNextField:
    case action::kDown: {
      if (!have) return rc::kBadInputData;
      // Stored before the move, because SetCurrentField reads the record afresh and writes its own
      // copy.
      rec.work = 0;
      (void)WriteWindowRecord(rt, k, rec);
      bool wrapped = false;
      const std::uint16_t n = FieldInEditOrder(rt, rec.current_field, true, &wrapped);
      if (wrapped) (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatWrapped, true);
      if (n) {
        r = MoveTo(rt, n);
      } else {
        // With no field to move to, SetCurrentField is not called, so the leave check has to be
        // run here.
        r = LeaveCheck(rt, rec.current_field);
        if (r == rc::kOk) r = action_result::kFormCompleted;
      }
      break;
    }
    case action::kPreviousField:
    case action::kUp: {
      if (!have) return rc::kBadInputData;
      bool wrapped = false;
      const std::uint16_t n = FieldInEditOrder(rt, rec.current_field, false, &wrapped);
      if (wrapped) (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatWrapped, true);
      r = n ? MoveTo(rt, n) : rc::kOk;
      break;
    }
    case action::kJump: {
      if (!have) return rc::kBadInputData;
      if (rec.file != kLineFile) return action_result::kFormCompleted;
      // Field 0 lies outside any line area, so this search skips the area's fields and cannot
      // wrap.
      const std::uint16_t n = FieldInEditOrder(rt, 0, true);
      r = n ? MoveTo(rt, n) : rc::kOk;
      break;
    }
    case action::kTakeAgain: {
      if (!have || !rec.current_field) return rc::kOk;
      WindowSystem* ws = rt.store<WindowManager>().windows();
      const WindowHandle control =
          ws ? ws->GetControl(rec.window, FieldControlId(rec.current_field)) : kNoWindow;
      r = TakeFieldValue(rt, control);
      break;
    }
    case action::kFieldRejected:
      // Returns past the common exit, since reporting a rejection is what raises this action.
      return rc::kBadUserData;
    case action::kFieldFocused:
    case action::kFocusEntered:
    case action::kFocusLeft:
    case action::kActivated:
      return rc::kOk;
    default:
      return rc::kBadInputData;
  }
  if (r == rc::kBadUserData && rt.store<WindowManager>().shown_result != rc::kBadUserData)
    ReportRejection(rt, have ? rec.window : kNoWindow);
  return r;
}

}  // namespace vendalo
