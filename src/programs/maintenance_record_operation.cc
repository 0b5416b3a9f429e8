/*
 * Carries out the buttons and key searches of a maintenance window on its screen's data file. The
 * operations load copies of the window record and screen, work through the file's record buffer,
 * redraw with ShowFields and, except for the index switch, hand the next mode back for the caller
 * to store. They share the typed prefix in the MaintenanceStore: browsing from index search sets
 * it, later browses read it, and a new record, key seek, index switch or field search clears it.
 * File warnings are shown here and count as done, while errors return before the redraw.
 */
#include "programs/maintenance_record_operation.h"

#include <cstring>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/relation_operation.h"
#include "data/scans.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"
#include "programs/maintenance_bars.h"
#include "programs/maintenance_state.h"
#include "screen/accept_form.h"
#include "screen/control_ids.h"
#include "screen/field_values.h"
#include "screen/key_table.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kBrowseBits = 0x30;
constexpr std::uint16_t kStepNext = navflag::kNext | navflag::kReadNear;
constexpr std::uint16_t kStepPrevious = navflag::kPrevious | navflag::kReadNear;

// rec and screen are copies, so a change to them reaches the window only through
// WriteWindowRecord. state points into the store itself and may be null, which is why its uses are
// tested.
struct Context {
  WindowRecord rec;
  ScreenRecord screen;
  std::uint16_t record = kNoWindowRecord;
  MaintenanceWindow* state = nullptr;
};

bool Load(Runtime& rt, Context* c) {
  c->record = CurrentWindowRecord(rt);
  if (!ReadWindowRecord(rt, c->record, &c->rec) || !ReadScreen(rt, c->rec.screen, &c->screen))
    return false;
  // Creates the entry on first use. A full store does not make Load fail; the window then works
  // without a remembered prefix.
  c->state = rt.store<MaintenanceStore>().Find(c->rec.window, true);
  return true;
}

void SetPrefix(MaintenanceWindow* w, TextValue t) {
  if (!w) return;
  t = TextTrim(t);
  // The text is cut to the 64 bytes of the entry and has no terminator; prefix_length alone says
  // where it ends. Length 0 switches the prefix rule off.
  const std::uint16_t n = t.len < sizeof w->prefix ? t.len : sizeof w->prefix;
  if (n) std::memcpy(w->prefix, t.ptr, n);
  w->prefix_length = n;
}

// On failure *out still holds the missing value, from which RestoreKey takes its code.
bool KeyOf(Runtime& rt, std::uint16_t f, std::uint16_t k, int which, TextValue* out) {
  *out = KeyValue(rt, f, k, RecordView(rt, f, which));
  return out->present();
}

// True when the buffer's value of key k differs from the key as read.
bool KeyChanged(Runtime& rt, std::uint16_t f, std::uint16_t k) {
  ResultMark mark(rt.results());
  TextValue now, read;
  // A key that cannot be built from either half counts as unchanged.
  if (!KeyOf(rt, f, k, half::kCurrent, &now) || !KeyOf(rt, f, k, half::kSaved, &read))
    return false;
  return now.view() != read.view();
}

// Puts the key fields of key k back as the record was read.
Code RestoreKey(Runtime& rt, std::uint16_t f, std::uint16_t k) {
  ResultMark mark(rt.results());
  TextValue read;
  if (!KeyOf(rt, f, k, half::kSaved, &read)) return mark.Release(read.code());
  return mark.Release(SetKeyFields(rt, f, k, read));
}

bool BeginsWithPrefix(Runtime& rt, std::uint16_t f, std::uint16_t field, TextValue prefix) {
  ResultMark mark(rt.results());
  TextValue v = GetField(rt, f, field);
  if (v.missing()) return false;
  v = TextTrim(v, 1);
  // The length test comes first so that memcmp stays inside the field. Bytes are compared, so case
  // matters: prefix SM accepts SMITH but neither Smith nor S.
  return v.len >= prefix.len && std::memcmp(v.ptr, prefix.ptr, prefix.len) == 0;
}

// The read part's navigation with the prefix rule.
Code ReadWithPrefix(Runtime& rt, std::uint16_t f, std::uint16_t nav, TextValue prefix,
                    std::uint16_t field) {
  // The requested move is made before the prefix is looked at; without a prefix or a key field
  // that single move is the whole result.
  Code r = Navigate(rt, f, nav);
  if (prefix.empty() || !field) return r;
  const std::uint16_t move = nav & navflag::kMoveMask;
  // Bounds the loop if no record matches. With 3 records guard starts at 4, so at most 4 further
  // steps are made before kNotFound.
  std::uint32_t guard = DataRecordCount(rt, f) + 1;
  while (r == rc::kOk && !BeginsWithPrefix(rt, f, field, prefix)) {
    if (guard-- == 0) return recstat::kNotFound;
    std::uint16_t step;
    // With ADAMS, BROWN, SMITH and prefix SM, TOP reads ADAMS and two forward steps reach SMITH.
    // With SMITH, SNOW, BOT reads SNOW and one backward step does.
    if (move == navflag::kTop) {
      step = kStepNext;
    } else if (move == navflag::kBottom) {
      step = kStepPrevious;
    } else {
      if (CurrentKey(rt, f) == 1) return recstat::kEndOfFile;
      step = move == navflag::kPrevious ? kStepPrevious : kStepNext;
    }
    r = Navigate(rt, f, step);
    if (move == navflag::kTop || move == navflag::kBottom) nav = step;
  }
  return r;
}

Code ShowKeyFields(Runtime& rt, std::uint16_t index, std::uint16_t rule) {
  const KeyFieldRange key = KeyFieldsOnScreen(rt, index);
  // The redraw below covers the whole range, including other fields between the key fields: a key
  // on screen fields 2 and 5 also redraws 3 and 4.
  if (!key.low) return rc::kOk;
  return ShowFields(rt, rule, key.low, key.high);
}

}  // namespace

void ShowFileWarning(Runtime& rt, Code code) {
  // Codes outside the range are ignored silently, so callers can pass a result of 0 without
  // testing it.
  if (code < 1 || code > 121) return;
  ResultMark mark(rt.results());
  TextValue text = rt.results().PushCopy(
      TextTrim(ListField(CatalogMessage(rt, "0023"_tv), ',', code)));
  if (text.missing() || text.empty()) {
    (void)ReportCode(rt, code);
    return;
  }
  (void)ShowMessageBox(rt, text, TextValue(), box_type::kWarning);
}

Code ButtonRecordOperation(Runtime& rt, std::uint8_t k, std::uint8_t* mode) {
  Context c;
  if (!Load(rt, &c)) return rc::kBadInputData;
  *mode = c.rec.mode;
  const std::uint16_t f = c.screen.file;
  if (!f) return rc::kOk;
  ResultMark mark(rt.results());
  const TextValue options = rt.results().PushCopy(c.screen.options());
  if (options.missing()) return mark.Release(options.code());
  // 1, 2
  if (k == button::kSave && LastStatus(rt, f) != recstat::kPositioned) k = button::kNew;
  // k itself was changed above, so a SVE carried out as NEW is also seen as NEW when the final
  // mode is chosen.
  std::uint16_t op = ButtonOperation(k);
  if (op == kNoRecordOperation) return mark.Release(rc::kOk);
  // Example: an operation of 0x0310 with VOIDMODE% 0x0100 becomes 0x0210. If no bit is left, op is
  // 0 and the button only redraws.
  op &= static_cast<std::uint16_t>(~OptionInteger(rt, options, kw::kVoidMode, 0));
  // 3
  const std::int32_t last_key = GetStateWord(rt, sysvar::kLastKey);
  const FieldRecord* field = c.screen.Field(c.rec.current_field);
  if ((last_key == key_code::kPageUp || last_key == key_code::kPageDown) && field &&
      (field->flags & field_flag::kUpdFields)) {
    (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatPaging, true);
    // The paging bit must be cleared again on the failing path too, so nothing may return between
    // the two ChangeStateBits calls.
    TextValue v = FieldValue(rt, 0, c.rec.current_field);
    Code r = v.missing() ? v.code()
                         : StoreField(rt, store_rule::kPaging | store_rule::kForce,
                                      c.rec.current_field, v);
    (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatPaging, false);
    return mark.Release(IsError(r) ? r : rc::kOk);
  }
  // 4
  if (k == button::kDelete) {
    if (!YesNoQuestion(rt, CatalogMessage(rt, "0025"_tv))) return mark.Release(rc::kOk);
  }
  // 5
  const bool browse = (op & kBrowseBits) != 0;
  const KeyFieldRange key = KeyFieldsOnScreen(rt, c.rec.index);
  TextValue prefix;
  bool key_put_back = false;
  if (browse && c.rec.mode == maint_mode::kIndexSearch) {
    ResultMark typed_mark(rt.results());
    if (key.first) {
      TextValue typed = TextTrim(FieldValue(rt, 0, key.first));
      // Compared with the key as read to tell typing from a value merely displayed. Typing SM over
      // ADAMS stores SM; an untouched key leaves the earlier prefix in force.
      TextValue read = TextTrim(GetField(rt, f, key.file_field, half::kSaved));
      if (typed.present() && read.present() && typed.view() != read.view())
        SetPrefix(c.state, typed);
    }
    // Searching is no editing: the record is left as it was read.
    op &= 0x00FF;
    if (LastStatus(rt, f) <= recstat::kNotFound) (void)UndoRecord(rt, f);
  }
  // Read outside the block above, so a browse from mode 3 goes on with the prefix typed earlier.
  if (c.state) prefix = rt.results().PushCopy(c.state->typed_prefix());
  // Only key 1 and the current index are compared: with index 3 current, a change confined to key
  // 2 goes on to the write.
  if (op >= 0x0100 && LastStatus(rt, f) <= recstat::kNotFound &&
      (KeyChanged(rt, f, 1) || KeyChanged(rt, f, c.rec.index))) {
    (void)ShowMessageBox(rt, CatalogMessage(rt, "0024"_tv), TextValue(), box_type::kInformation);
    if (Code r = RestoreKey(rt, f, c.rec.index); IsError(r)) return mark.Release(r);
    if (Code r = RestoreKey(rt, f, 1); IsError(r)) return mark.Release(r);
    op = 0;
    key_put_back = true;
  }
  // 6
  if (Code r = EvaluateOption(rt, kw::kRelOpt, 1)) return mark.Release(r);
  // 7
  Code result = rc::kOk;
  if (op >= 0x0100) {
    result = RunRecordOperation(rt, f, op & 0xFF00);
    if (IsError(result)) return mark.Release(result);
    // The commit and SAVED$ follow only a write that succeeded; a refused one comes here as a
    // warning code and goes to the reread below.
    if (result == rc::kOk) {
      result = CommitDataFile(rt, f, rc::kOk);
      if (result == rc::kOk) result = EvaluateOption(rt, kw::kSaved, 0);
      if (IsError(result)) return mark.Release(result);
    }
  }
  // The navigation byte is not carried out after a refused write, so the window stays on the
  // record concerned.
  if (result >= recstat::kBadKey && result < rc::kUserCanceled) {
    // A refused write (repeated key, a change made meanwhile by another
    // program): the form shows the record as it now stands in the file.
    const std::uint32_t r = CurrentRecordNumber(rt, f);
    if (LastStatus(rt, f) == recstat::kPositioned && r != kNoRecord) {
      if (Code c = ReadRecord(rt, f, r, 3); IsError(c)) return mark.Release(c);
    }
  } else if (result < rc::kUserCanceled) {
    const std::uint16_t nav = op & 0x00FF;
    // Nothing was asked of the file, so the status of its last operation stands in as the result.
    if (op == 0) {
      result = LastStatus(rt, f);
    } else if (nav) {
      // The prefix binds browsing only; other moves get an empty one and take the record they
      // reach.
      result = ReadWithPrefix(rt, f, nav, browse ? prefix : TextValue(), key.file_field);
      if (IsError(result)) return mark.Release(result);
      (void)SetStateWord(rt, sysvar::kIer, result);
    } else {
      (void)SetStateWord(rt, sysvar::kIer, 0);
    }
  }
  if ((op & navflag::kNew) && result < rc::kUserCanceled) {
    if (Code r = EvaluateOption(rt, kw::kSet, 2)) result = r;
    if (c.state) c.state->prefix_length = 0;
  }
  // Result 3 from NEW, for instance, becomes 0 and shows no warning, while the same 3 from a
  // browse is shown.
  if (result >= 1 && result <= 4 && !browse) result = rc::kOk;
  // 8
  if (IsError(result)) return mark.Release(result);
  ShowFileWarning(rt, result);
  // 9
  const bool found = result == rc::kOk && (browse || key_put_back);
  if (Code r = ShowFields(rt, found ? store_rule::kBrowse : store_rule::kClear, 1, 0xFFFF);
      IsError(r))
    return mark.Release(r);
  // 10
  if (found && browse) *mode = maint_mode::kEditing;
  else if (k == button::kNew) *mode = maint_mode::kNewRecord;
  else *mode = maint_mode::kIndexSearch;
  return mark.Release(rc::kOk);
}

Code SwitchToNextIndex(Runtime& rt) {
  Context c;
  if (!Load(rt, &c)) return rc::kBadInputData;
  if (c.state) c.state->prefix_length = 0;
  const std::uint16_t f = c.screen.file;
  if (!f) return rc::kOk;
  const std::uint16_t keys = KeyCount(rt, f);
  if (keys == 0) return rc::kOk;
  // With 3 keys, 2 becomes 3 and 3 becomes 1; an index above the key count also comes back to 1.
  c.rec.index = static_cast<std::uint16_t>(c.rec.index >= keys ? 1 : c.rec.index + 1);
  // The file is switched before the window record is written, so a failure leaves the window on
  // its old index.
  if (Code r = SetCurrentKey(rt, f, c.rec.index)) return r;
  const KeyFieldRange key = KeyFieldsOnScreen(rt, c.rec.index);
  if (key.first) c.rec.current_field = key.first;
  return WriteWindowRecord(rt, c.record, c.rec);
}

Code SeekTypedKey(Runtime& rt, std::uint8_t* mode) {
  Context c;
  if (!Load(rt, &c)) return rc::kBadInputData;
  *mode = maint_mode::kIndexSearch;
  const std::uint16_t f = c.screen.file;
  if (!f) return rc::kOk;
  if (c.state) c.state->prefix_length = 0;
  ResultMark mark(rt.results());
  TextValue text = CurrentKeyValue(rt, f, c.rec.index);
  if (text.missing()) return mark.Release(text.code());
  text = TextTrim(text, 2);
  if (TextTrim(text).empty()) {
    // The switch writes its own copy of the window record; c still holds the old index and must
    // not be used or written after it.
    if (Code r = SwitchToNextIndex(rt)) return mark.Release(r);
    return mark.Release(ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF));
  }
  // Copied before Find because the typed key is needed again when the search fails.
  text = rt.results().PushCopy(text);
  Code r = Find(rt, f, c.rec.index, text, 0);
  if (IsError(r)) return mark.Release(r);
  (void)SetStateWord(rt, sysvar::kIer, r);
  if (r != rc::kOk) {
    ShowFileWarning(rt, r);
    // The typed key stays in the buffer, so the user can correct it.
    if (Code s = SetKeyFields(rt, f, c.rec.index, text); IsError(s)) return mark.Release(s);
    return mark.Release(ShowKeyFields(rt, c.rec.index, store_rule::kTyped));
  }
  *mode = maint_mode::kEditing;
  return mark.Release(ShowFields(rt, store_rule::kTyped, 1, 0xFFFF));
}

Code SearchByFields(Runtime& rt, std::uint8_t* mode) {
  Context c;
  if (!Load(rt, &c)) return rc::kBadInputData;
  *mode = c.rec.mode;
  const std::uint16_t f = c.screen.file;
  if (!f) return rc::kOk;
  ResultMark mark(rt.results());
  TextValue spec = rt.results().PushCopy(TextValue());
  const std::uint16_t fields = FieldCount(rt, f);
  for (std::uint16_t j = 1; j <= fields && spec.present(); ++j) {
    FieldEntry e;
    // A field whose entry cannot be read is left out of the form.
    if (!GetFieldEntry(rt, f, j, &e)) continue;
    TextValue name = FieldName(rt, f, j);
    const char type[2] = {e.type == ' ' ? 'A' : e.type, 0};
    // A field NAME with blank type and width 20 gives 'NAME:':'A20':NAME{}==, and the entries are
    // joined by commas.
    TextValue one = TextFormat(rt, 0xFFFF, "'%v:':'%s%u':%v{}==", &name, type,
                               static_cast<unsigned>(e.width), &name);
    spec = spec.empty() ? one : TextJoin(rt, spec, ","_tv, one);
  }
  if (spec.missing()) return mark.Release(spec.code());
  // This window's record is made current again straight after the form, before any return, since
  // ShowFields takes no window argument.
  const AcceptResult a = RunAccept(rt, CatalogMessage(rt, "0096"_tv), spec, false);
  (void)MakeWindowRecordCurrent(rt, c.record);
  // Leaving the form by another key than Enter is no error: 0 is returned and the mode stays as it
  // was.
  if (a.code || a.last_key != key_code::kEnter) return mark.Release(IsError(a.code) ? a.code : 0);
  TextValue condition = rt.results().PushCopy(a.condition);
  if (condition.missing()) return mark.Release(condition.code());
  if (c.state) c.state->prefix_length = 0;
  // Starting from TOP makes the search independent of the record on display. A warning here skips
  // the scan and is handled as nothing found.
  Code r = Navigate(rt, f, navflag::kTop);
  if (r == rc::kOk) r = Scan(rt, f, navflag::kNext, condition, TextValue());
  if (IsError(r)) return mark.Release(r);
  if (r != rc::kOk) {
    (void)Navigate(rt, f, navflag::kNew);
    ShowFileWarning(rt, r);
    return mark.Release(ShowFields(rt, store_rule::kClear, 1, 0xFFFF));
  }
  *mode = maint_mode::kEditing;
  return mark.Release(ShowFields(rt, store_rule::kBrowse, 1, 0xFFFF));
}

}  // namespace vendalo
