#include "programs/maintenance_action.h"

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/relational_updates.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "programs/field_program_call.h"
#include "programs/maintenance_record_operation.h"
#include "programs/maintenance_state.h"
#include "programs/maintenance_status.h"
#include "programs/program_types.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/calculator_applets.h"
#include "screen/control_ids.h"
#include "screen/option_keywords.h"
#include "screen/default_action_handler.h"
#include "screen/field_values.h"
#include "screen/field_windows.h"
#include "screen/key_table.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// Room for the text of one key field control.
constexpr std::size_t kKeyTextCapacity = 384;

Code Cancel(Runtime& rt, std::uint8_t* mode) {
  WindowRecord rec;
  ScreenRecord s;
  if (!ReadCurrentWindowRecord(rt, &rec) || !ReadScreen(rt, rec.screen, &s))
    return rc::kBadInputData;
  *mode = rec.mode;
  const std::uint16_t f = s.file;
  if (rec.mode >= maint_mode::kEditing && f) {
    const bool changed =
        (s.creation_flags & maint_flag::kAlwaysAsk) || RecordChanged(rt, f);
    if (changed) {
      if (!YesNoQuestion(rt, CatalogMessage(rt, "0018"_tv))) return 1;
      if (Code c = UndoRecord(rt, f)) return c;
    }
  }
  if (!f || rec.mode <= 1 || (rec.mode == maint_mode::kIndexSearch && s.line_first == 0))
    return action_result::kCloseWindow;
  *mode = rec.mode >= maint_mode::kEditing ? maint_mode::kIndexSearch : 0;
  return rc::kOk;
}

// The window is done with its file: the relational update definitions its
// writes loaded (list 7 from the count the screen noted when it was built)
// are released.  This comes before the files are put back, because closing
// a file forgets where its definitions start and would leave them behind in
// list 7, to be loaded once more by the next window over the file.
Code EndOfUse(Runtime& rt, const WindowRecord& rec) {
  ScreenRecord s;
  if (!ReadScreen(rt, rec.screen, &s) || !s.file) return rc::kOk;
  return UnloadUpdates(rt, s.string_count);
}

Code CloseRequest(Runtime& rt) {
  WindowRecord rec;
  const std::uint16_t k = CurrentWindowRecord(rt);
  Code r = rc::kOk;
  if (ReadWindowRecord(rt, k, &rec)) {
    r = EndOfUse(rt, rec);
    // The files go back to how the program before this window had them,
    // even when the release failed: a snapshot left on the stack would keep
    // this window's files open under the caller.
    const Code restored = EndMaintenanceWindow(rt, rec.window);
    if (r == rc::kOk) r = restored;
    (void)RemoveWindowRecord(rt, k);
  }
  // A step that failed is shown; the window closes all the same.
  if (IsError(r)) (void)ReportCode(rt, r);
  return action_result::kLetClose;
}

// A key that commits nothing (F8 for Delete) leaves what was typed in the
// focused field outside the record buffer.  It is taken before a record
// operation, so that the operation's key check compares what the user sees
// with the record as read, and never deletes or rewrites a record that the
// form no longer shows.
Code TakeTypedValue(Runtime& rt) {
  if (IsCommitKey(GetStateWord(rt, sysvar::kLastKey))) return rc::kOk;  // taken already
  WindowSystem* ws = rt.store<WindowManager>().windows();
  return ws ? TakeFieldValue(rt, ws->GetFocus()) : rc::kOk;
}

// In index search the form may show another key than the record that is
// positioned (a window opens on its first record with the form empty; a
// typed key the user did not seek).  Before a delete there, the record
// buffer's key is made what the key fields show, even when the shown text
// did not change, so that the delete's key check refuses a record the user
// does not see ("Key Updated Canceled") instead of deleting it.
Code TakeShownKey(Runtime& rt, const WindowRecord& rec) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws) return rc::kOk;
  for (const std::uint16_t index : {rec.index, std::uint16_t{1}}) {
    const KeyFieldRange key = KeyFieldsOnScreen(rt, index);
    for (std::uint16_t n = key.low; key.low && n <= key.high; ++n) {
      const WindowHandle c = ws->GetControl(rec.window, FieldControlId(n));
      if (!c) continue;
      char text[kKeyTextCapacity];
      const std::size_t len = ws->GetText(c, text, sizeof text);
      const Code r = StoreField(rt, store_rule::kTyped | store_rule::kForce, n,
                                TextValue(text, static_cast<std::uint16_t>(len)));
      if (IsError(r)) return r;
    }
  }
  return rc::kOk;
}

bool IsFocusNotice(std::uint8_t a) {
  return a == action::kFieldFocused || a == action::kFocusLeft || a == action::kActivated;
}

}  // namespace

bool LinkedFieldEntered(Runtime& rt, const WindowRecord& rec) {
  ScreenRecord s;
  const FieldRecord* field = ReadScreen(rt, rec.screen, &s) ? s.Field(rec.current_field) : nullptr;
  if (!field || !(field->flags & field_flag::kLinked) ||
      GetStateWord(rt, sysvar::kLastKey) != key_code::kEnter)
    return false;
  ResultMark mark(rt.results());
  const TextValue v = FieldValue(rt, 0, rec.current_field);
  return v.present() && !TextTrim(v).empty();
}

Code OpenLinkedField(Runtime& rt, std::uint16_t n) {
  WindowRecord rec;
  ScreenRecord s;
  const std::uint16_t k = CurrentWindowRecord(rt);
  if (!ReadWindowRecord(rt, k, &rec) || !ReadScreen(rt, rec.screen, &s)) return rc::kOk;
  ResultMark mark(rt.results());
  const TextValue item = rt.results().PushCopy(TextUnquote(TextTrim(s.Item(n, item::kWindows))));
  const TextValue options = rt.results().PushCopy(s.options());
  if (item.missing() || options.missing()) return mark.Release(rc::kOutOfMemory);
  const std::uint16_t entries = ListCount(item, ';');
  // The last entry is the condition, unless it is a window itself: an item
  // of one entry, or a list that ends with an applet, has no test (a
  // window's name or arguments are none), so its first window opens.
  TextValue condition = entries > 1 ? TextTrim(ListField(item, ';', entries)) : TextValue();
  if (!AppletCommand(condition).empty()) condition = TextValue();
  const Code test = ConditionTest(rt, condition);
  if (IsError(test) || test >= rc::kUserCanceled) return mark.Release(test);
  if (test == 1) {
    rec.work = n;
    if (Code c = WriteWindowRecord(rt, k, rec)) return mark.Release(c);
    const TextValue first = TextTrim(TextUnquote(TextTrim(ListField(item, ';', 1))));
    Code r;
    if (!AppletCommand(first).empty()) {
      // An applet runs as F1 runs it (the field's first sub-window, after
      // the help choice when the screen has one) and hands its value back.
      const bool help = !TextTrim(OptionValue(rt, options, kw::kHelp)).empty();
      r = OpenFieldWindow(rt, n, help ? 2 : 1);
    } else {
      // A typed command runs as its type says; an entry without a type is
      // the arguments of a maintenance window, as in the field's window list.
      r = CallProgramFromField(rt, first, program_type::kMantMain);
    }
    return mark.Release(r < rc::kUserCanceled ? action_result::kFocusMoved : r);
  }
  const Code c = StoreField(rt, store_rule::kStoreAgain, n, TextValue());
  return mark.Release(c ? c : rc::kBadUserData);
}

Code MaintenanceAction(Runtime& rt, std::uint16_t act) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec)) return rc::kBadInputData;
  const std::uint8_t a = ActionOf(act);
  std::uint8_t mode = maint_mode::kDerive;
  std::uint16_t from = rec.current_field, to = rec.current_field;
  Code r = rc::kOk;
  switch (a) {
    case action::kFieldCommand:
      r = OpenLinkedField(rt, rec.current_field);
      break;
    case action::kHelp: {
      // The current field's sub-windows (a calculator, a look-up, the help
      // page); a value handed back reaches the field by the preload step.
      // The status refresh gives the focus back to the field afterwards.
      // A sub-window that stays open has the keys until it closes; this
      // window is refreshed once it is active again.
      bool stays_open = false;
      r = FieldHelpAction(rt, &stays_open);
      if (stays_open) return r;
      break;
    }
    case action::kPosted:
    case action::kScanComplete:
      return rc::kOk;
    case action::kEscape:
      // What was typed into the focused field counts as changed data.
      r = TakeTypedValue(rt);
      if (r == rc::kOk) r = Cancel(rt, &mode);
      if (r == rc::kOk) {
        if (Code c = ShowFields(rt, store_rule::kClear, 1, 0xFFFF); IsError(c)) return c;
      }
      break;
    case action::kButton: {
      const std::uint8_t k = ArgumentOf(act);
      if (k == button::kFind) {
        r = SearchByFields(rt, &mode);
      } else if (k == button::kStatus) {
        if (rec.mode != maint_mode::kIndexSearch) return rc::kOk;
        r = SwitchToNextIndex(rt);
        if (r == rc::kOk) r = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF);
        mode = maint_mode::kIndexSearch;
      } else {
        r = TakeTypedValue(rt);
        if (r == rc::kOk && k == button::kDelete && rec.mode == maint_mode::kIndexSearch)
          r = TakeShownKey(rt, rec);
        if (r == rc::kOk) r = ButtonRecordOperation(rt, k, &mode);
      }
      break;
    }
    case 27:
      r = SwitchToNextIndex(rt);
      mode = maint_mode::kIndexSearch;
      break;
    case action::kCloseRequest:
      return CloseRequest(rt);
    case action::kFieldRejected:
      return rc::kBadUserData;
    case 41:
      r = SeekTypedKey(rt, &mode);
      break;
    case 42:
      r = ButtonRecordOperation(rt, button::kSave, &mode);
      break;
    case action::kFocusEntered: {
      const Code c = PreloadField(rt);
      return IsError(c) ? c : rc::kOk;
    }
    default: {
      if (a == action::kNextField && LinkedFieldEntered(rt, rec)) {
        r = OpenLinkedField(rt, rec.current_field);
        // A sub-window that stays open (a maintenance window) hands its
        // value back when this window is active again.  One that is done
        // already (an applet) has handed it back: the Enter goes on as a
        // move to the next field, so that the form does not offer the
        // same window again.
        if (r != action_result::kFocusMoved ||
            rt.store<WindowManager>().stack().Top() != rec.window)
          break;
        if (!ReadCurrentWindowRecord(rt, &rec)) return rc::kBadInputData;
        from = to = rec.current_field;
      }
      r = DefaultActionHandler(rt, act);
      if (r == rc::kBadInputData) r = rc::kOk;
      if (r == action_result::kFormCompleted) {
        r = rc::kOk;
        to = 0xFFFF;
      } else {
        WindowRecord now;
        if (ReadCurrentWindowRecord(rt, &now)) to = now.current_field;
      }
      if (IsFocusNotice(a)) return r;
      break;
    }
  }
  if (r != rc::kOk) return r;
  ApplyModeRules(rt, mode, from, to);
  return RefreshStatus(rt, maint_mode::kDerive);
}

std::uint16_t MaintenanceNextAction(Runtime&, std::uint8_t mode_before, std::uint8_t mode_after,
                                    std::uint16_t act) {
  if (mode_after == maint_mode::kIndexSearch && act == action::kPreviousField) return 27;
  if (mode_after == maint_mode::kEditing && mode_before == maint_mode::kIndexSearch &&
      act < 256 && act != 41)
    return 41;
  if ((mode_after == maint_mode::kSaved || mode_after == 14) && act != 42) return 42;
  return kNoNextAction;
}

}  // namespace vendalo
