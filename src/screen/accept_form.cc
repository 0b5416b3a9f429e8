/*
 * Runs modal entry forms: a field specification or a stored screen becomes a window, and the
 * answers are left as a quoted value list and a condition text in two elements of a string list.
 * RunAccept goes through Prepare, OpenWindow, Attach, the controls and defaults, RunModal and
 * Collect in that order, since each step uses what earlier ones made. While the loop runs,
 * AcceptAction handles the form's actions and tells the outcome through the last-key state word.
 * The grid geometry and the current window record are shared with the window below, so they are
 * put back at the end.
 */
#include "screen/accept_form.h"

#include <algorithm>
#include <cstring>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/stream_table.h"
#include "lang/evaluator.h"
#include "lang/operand_reader.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/window_system.h"
#include "screen/accept_spec.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/controls.h"
#include "screen/definition_file.h"
#include "screen/control_ids.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/field_help_hook.h"
#include "screen/field_values.h"
#include "screen/modal_loop.h"
#include "screen/open_window.h"
#include "screen/option_keywords.h"
#include "screen/screen_builder.h"
#include "screen/screen_loader.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

// This element outlives its form: the next RunAccept reads it as the previous values for fields
// that have no default of their own.
constexpr std::uint16_t kValueList = 7;   // string list 9 elements
constexpr std::uint16_t kCondition = 1;
constexpr std::uint16_t kAcceptSpecs = 32;
constexpr std::int32_t kAuxStatDefaults = 64;
constexpr std::uint8_t kClosing = 1;  // window record mode: the close is under way
constexpr std::uint16_t kMinColumns = 25;

// The last-key values that count as a confirmed form; with any other value nothing is collected.
// Of these, 32 is reported to the caller as 0.
bool ConfirmKey(std::int32_t key) { return key == 0 || key == 9 || key == 32; }

// Values of these types are trimmed by Collect and quoted in the condition, and their one-line
// field names end in "$" instead of "#".
bool IsTextType(char type) {
  return type == 'A' || type == 'B' || type == 'C' || type == 'D' || type == 'F' || type == 'P';
}

// Calls `fn(n, field)` for each field specification of the list; stops at
// the first code.  Copies made while parsing live until fn returns.
template <class Fn>
Code EachField(Runtime& rt, TextValue list, Fn fn) {
  const std::uint16_t count = TextTrim(list).empty() ? 0 : ListCount(list, ',');
  for (std::uint16_t n = 1; n <= count; ++n) {
    // The mark is per field, so the texts in `f` are gone once `fn` has returned. A callback that
    // needs one longer has to copy it to a place of its own.
    ResultMark mark(rt.results());
    AcceptField f;
    if (Code c = ParseAcceptField(rt, ListField(list, ',', n), n, &f)) return mark.Release(c);
    if (Code c = fn(n, f)) return mark.Release(c);
  }
  return rc::kOk;
}

struct Prepared {
  TextValue fields;   // views of the prepared accept specification (on the result stack)
  TextValue options;
  std::uint16_t count = 0;
  std::uint16_t field_column = 1;
  std::uint16_t screen = kNoScreenRecord;
};

// Where the label of field n goes and where its field starts.
void Place(const AcceptField& f, std::uint16_t n, std::uint16_t field_column, bool one_line,
           std::uint16_t* next_column, std::uint16_t* row, std::uint16_t* column,
           std::uint16_t* label_row, std::uint16_t* label_column) {
  *label_row = f.placed ? f.label_row : n;
  *label_column = f.placed ? f.label_column : 1;
  // On one line the fields follow each other with one column between them: a field of width 10 at
  // column 1 puts the next at 12. Otherwise a placed label at column 5 with 6 characters puts its
  // field at column 11, and an unplaced one uses the common field column.
  if (one_line) {
    *row = 1;
    *column = *next_column;
  } else {
    *row = *label_row;
    *column = f.placed ? static_cast<std::uint16_t>(f.label_column + f.shown.len) : field_column;
  }
  // An explicit row or column wins in both layouts, 0 meaning not given. It is applied before the
  // next column is worked out, so later fields on one line follow the moved field.
  if (f.row) *row = f.row;
  if (f.column) *column = f.column;
  *next_column = static_cast<std::uint16_t>(*column + f.width + 1);
}

// Steps 1 to 5 of BuildAcceptScreen; the prepared texts stay on the stack.
Code Prepare(Runtime& rt, TextValue spec, std::uint16_t flags, Prepared* p) {
  TextValue prepared = PrepareAcceptSpec(rt, spec);
  if (prepared.missing()) return prepared.code();
  SplitAcceptSpec(prepared, &p->fields, &p->options);
  p->count = TextTrim(p->fields).empty() ? 0 : ListCount(p->fields, ',');
  StringArea& sa = rt.strings();
  // The form's options lie on top of the definition stack while its fields are parsed and its
  // screen is built. The guard below takes them off again on each return after this one; if the
  // append fails there is nothing to pop.
  if (Code c = sa.Append(strlist::kDefinitionStack, p->options)) return c;
  struct Pop {
    StringArea& sa;
    ~Pop() { (void)sa.Pop(strlist::kDefinitionStack); }
  } pop{sa};

  const bool one_line = flags & accept_layout::kOneLine;
  std::uint16_t longest = 0;
  // A first pass over the labels is needed because all unplaced fields start in the same column,
  // right of the longest label: labels of 4 and 7 characters give column 8.
  Code c = EachField(rt, p->fields, [&](std::uint16_t, const AcceptField& f) {
    if (!f.placed) longest = std::max(longest, f.shown.len);
    return rc::kOk;
  });
  if (c) return SetErrorDetail(rt, c, spec);
  p->field_column = one_line ? 1 : static_cast<std::uint16_t>(std::max<int>(1, longest + 1));

  // The size is computed in 32 bits and checked, since PushBytes takes 16. A form without fields
  // still gets a small block, so that `records` points at something that was pushed.
  const std::uint32_t bytes = std::uint32_t{p->count} * sizeof(FieldRecord);
  if (bytes > 0xFFFF) return rc::kDataOutBound;
  TextValue array = rt.results().PushBytes(static_cast<std::uint16_t>(bytes ? bytes : 4), 0);
  if (array.missing()) return array.code();
  auto* records = reinterpret_cast<FieldRecord*>(rt.results().TopData());
  char name[9] = {};
  std::uint16_t name_len = 0;
  // The screen's name is made from the first letters of the labels, 8 at most. Three fields give 2
  // letters each, so "Name", "City" and "Zip" make "NaCiZi"; with more than eight fields each
  // gives one letter until the name is full.
  const std::uint16_t share = static_cast<std::uint16_t>(
      std::max<int>(1, p->count ? 8 / p->count : 8));
  std::uint16_t next = 1, right = 0, bottom = 0;
  c = EachField(rt, p->fields, [&](std::uint16_t n, const AcceptField& f) {
    FieldRecord r;
    std::uint16_t label_row = 0, label_column = 0;
    Place(f, n, p->field_column, one_line, &next, &r.row, &r.column, &label_row, &label_column);
    // A field without a type is shown as 'A' and marked read-only; the others are edited in the
    // order of the list.
    r.type = f.type ? f.type : 'A';
    r.shown_width = f.width;
    r.stored_width = f.stored_width;
    r.edit_order = f.type ? n : kReadOnlyField;
    if (f.file_field) {
      r.file = static_cast<std::uint8_t>(f.file);
      r.field = f.field;
    }
    std::memcpy(&records[n - 1], &r, sizeof r);
    right = std::max<std::uint16_t>(right, static_cast<std::uint16_t>(r.column + r.shown_width));
    bottom = std::max(bottom, r.row);
    for (std::uint16_t i = 0; i < share && i < f.shown.len && name_len < 8; ++i)
      name[name_len++] = f.shown[i];
    return rc::kOk;
  });
  if (c) return SetErrorDetail(rt, c, spec);

  // Step 5 before the build, so that edit widths fit the form's grid.  The
  // build leaves a field the room of the grid's columns less its column
  // and the column offset, so the rightmost field keeps its whole width
  // only when the offset is counted in as well.
  GridGeometries& g = rt.store<WindowManager>().geometry();
  // With a column offset of 2 and a grid of 80 columns, a right edge of 40 gives 42 columns, one
  // of 10 is raised to the minimum of 25, and one of 90 is held at 78.
  if (flags & accept_layout::kFitContents) {
    const GridGeometry& now = g.active();
    const int max_columns = std::max(1, now.columns - now.column_offset);
    const int columns =
        std::min<int>(std::max<int>(right + now.column_offset, kMinColumns), max_columns);
    g.SetOverrideSize(static_cast<std::uint16_t>(columns),
                      static_cast<std::uint16_t>(std::max<int>(1, bottom)));
  }
  ScreenBuild b;
  b.name = TextValue(name, name_len);
  b.options = p->options;
  b.fields = records;
  b.field_count = p->count;
  // For three fields, the first of a text type and the last not, this adds
  // BOUNDS$="_SCRF1$,_SCRF3#". The addition is used only when the options name neither BOUNDS$ nor
  // FD$ themselves.
  if (one_line && p->count) {
    // The fields are the line area.
    TextValue opts = TextFormat(rt, 0xFFFF, "%v%sBOUNDS$=\"_SCRF1%c,_SCRF%u%c\"", &p->options,
                                p->options.empty() ? "" : ":", IsTextType(records[0].type) ? '$' : '#',
                                static_cast<unsigned>(p->count),
                                IsTextType(records[p->count - 1].type) ? '$' : '#');
    if (opts.missing()) return opts.code();
    if (OptionValue(rt, p->options, kw::kBounds).empty() && OptionValue(rt, p->options, kw::kFd).empty())
      b.options = opts;
  }
  return BuildScreen(rt, b, &p->screen);
}

// Step 6: the use count, the window record and the labels.
Code Attach(Runtime& rt, const Prepared& p, std::uint16_t flags, WindowHandle window,
            std::uint16_t* record) {
  ScreenRecord s;
  if (!ReadScreen(rt, p.screen, &s)) return rc::kInternalError;
  // The use is counted before the window record exists; when the record cannot be created,
  // ReleaseScreenUse takes the count back.
  ++s.use_count;
  if (Code c = WriteScreen(rt, p.screen, s)) return c;
  WindowRecordSpec spec;
  spec.screen = p.screen;
  spec.window = window;
  spec.values_size = s.values_size;
  if (Code c = CreateWindowRecord(rt, spec, record)) {
    (void)ReleaseScreenUse(rt, p.screen);
    return c;
  }
  if (flags & accept_layout::kOneLine) return rc::kOk;
  std::uint16_t next = 1;
  return EachField(rt, p.fields, [&](std::uint16_t n, const AcceptField& f) {
    std::uint16_t row = 0, column = 0, label_row = 0, label_column = 0;
    Place(f, n, p.field_column, false, &next, &row, &column, &label_row, &label_column);
    if (window && !f.shown.empty()) (void)CreateLabel(rt, window, label_row, label_column, f.shown);
    return rc::kOk;
  });
}

// The result of the closing actions.
Code Closing(Runtime& rt, bool close_request) {
  // Marks the record as closing before the window goes, so that an action arriving during the
  // close does not run the confirm or cancel steps a second time. A close request from the window
  // is let through; otherwise the result asks for the window to be closed.
  WindowRecord rec;
  const std::uint16_t k = CurrentWindowRecord(rt);
  if (ReadWindowRecord(rt, k, &rec)) {
    rec.mode = kClosing;
    (void)WriteWindowRecord(rt, k, rec);
  }
  return close_request ? action_result::kLetClose
                       : static_cast<Code>(action_result::kCloseWindow | 16);
}

TextValue CurrentOptions(Runtime& rt) {
  ScreenRecord s;
  return ReadScreen(rt, CurrentWindowScreen(rt), &s) ? rt.results().PushCopy(s.options())
                                                     : TextValue();
}

Code Confirm(Runtime& rt) {
  ResultMark mark(rt.results());
  (void)SetStateWord(rt, sysvar::kLastKey, 0);
  TextValue options = CurrentOptions(rt);
  // Confirming runs in this order: the last key becomes 0, the fields are backed up with the
  // ONCONFIRM text, WRITE$ is evaluated, and then the form is closed. A failure returns before
  // Closing, so the record is not marked and the form can be confirmed again.
  if (Code c = ScreenBackup(rt, OptionValue(rt, options, kw::kOnConfirm), true); IsError(c))
    return mark.Release(c);
  // WRITE$ keeps what the confirmed form computed (the applets' totals).
  if (Code c = EvaluateOption(rt, kw::kWrite, 0)) return mark.Release(c);
  return mark.Release(Closing(rt, false));
}

// After a value was entered into field `left`, the fields computed from
// others are shown again from their ASSIGN$ items: the ones the per-variable
// key of `left` lists (its FD$ name followed by "$", as _SUM#$="_TOT#"), in
// that order; without such a key every field with an ASSIGN$ item, unless
// `left` is one of them (what was typed into a computed field is kept, not
// computed over).  So a running total grows once per entry.
Code ShowComputedFields(Runtime& rt, std::uint16_t left) {
  ResultMark mark(rt.results());
  ScreenRecord s;
  if (!ReadScreen(rt, CurrentWindowScreen(rt), &s)) return mark.Release(rc::kOk);
  // With no known field just left, all fields with an ASSIGN$ item are shown again.
  const FieldRecord* f = left ? s.Field(left) : nullptr;
  if (!f) return mark.Release(ShowFields(rt, store_rule::kAssigned, 1, 0xFFFF));
  TextValue options = rt.results().PushCopy(s.options());
  const TextValue name = TextTrim(s.Item(left, item::kFd));
  TextValue key = TextFormat(rt, 0xFFFF, "%v$", &name);
  if (options.missing() || key.missing()) return mark.Release(rc::kOutOfMemory);
  const ParamSpan span = ParamFind(rt, options, key, ParamForm::kNormal);
  // Without a key for this field, a computed field that was just typed into stops the refresh, so
  // that the typed value stays.
  if (span.code != 0 || span.start == 0xFFFF) {
    if (f->flags & field_flag::kAssigned) return mark.Release(rc::kOk);
    return mark.Release(ShowFields(rt, store_rule::kAssigned, 1, 0xFFFF));
  }
  const TextValue names = TextUnquote(TextTrim(TextSub(options, span.start, span.length)));
  const TextValue fd = OptionValue(rt, options, kw::kFd);
  const std::uint16_t count = names.empty() ? 0 : ListCount(names, ',');
  for (std::uint16_t i = 1; i <= count; ++i) {
    // A name's position in FD$ is its field number: with FD$ "_SUM#,_TOT#" the name "_TOT#" gives
    // 2 and just field 2 is shown. Names that FD$ does not hold are passed over.
    const std::uint16_t m = ListFind(fd, TextTrim(ListField(names, ',', i)), ',');
    if (!m) continue;
    if (Code c = ShowFields(rt, store_rule::kAssigned, m, m); IsError(c)) return mark.Release(c);
  }
  return mark.Release(rc::kOk);
}

// The cancel text is evaluated before the record is marked as closing. If it gives a code other
// than 0, that code is returned and the form is not closed.
Code Cancel(Runtime& rt, bool close_request) {
  ResultMark mark(rt.results());
  TextValue options = CurrentOptions(rt);
  const TextValue on_cancel = OptionValue(rt, options, kw::kOnCancel);
  if (!TextTrim(on_cancel).empty()) {
    if (Code c = EvaluateForEffect(rt, on_cancel)) return mark.Release(c);
  }
  return mark.Release(Closing(rt, close_request));
}

// The handler that both form runners install. Once the record is marked as closing, the OK button,
// a close request and Escape just repeat the closing result; before that they run Confirm or
// Cancel.
Code AcceptAction(Runtime& rt, std::uint16_t act) {
  WindowRecord rec;
  const bool closing = ReadCurrentWindowRecord(rt, &rec) && rec.mode == kClosing;
  switch (ActionOf(act)) {
    case action::kHelp: {
      // The field's help, when the help program registered it.
      const FieldHelp help = RegisteredFieldHelp(rt);
      return help ? help(rt, CurrentWindowRecord(rt)) : rc::kOk;
    }
    case action::kButton:
      if (ArgumentOf(act) == button::kOk) return closing ? Closing(rt, false) : Confirm(rt);
      return rc::kOk;
    case action::kCloseRequest:
      if (closing) return action_result::kLetClose;
      // The last key may still be one that counts as confirming, and RunAccept would then collect
      // the values of a closed form. It is replaced by 3; another key is kept.
      if (!ConfirmKey(GetStateWord(rt, sysvar::kLastKey)))
        (void)SetStateWord(rt, sysvar::kLastKey, 3);
      return Cancel(rt, true);
    case action::kEscape:
      return closing ? Closing(rt, false) : Cancel(rt, false);
    case action::kFieldRejected:
      return rc::kBadUserData;
    case action::kFocusEntered: {
      const Code c = PreloadField(rt);
      return IsError(c) ? c : rc::kOk;
    }
    default: {
      // Noted before the default handler runs, because that handler may move to another field and
      // the refresh is about the one just left.
      const std::uint16_t left = rec.current_field;
      Code r = DefaultActionHandler(rt, act);
      const std::uint8_t a = ActionOf(act);
      if (a == action::kNextField || a == action::kPreviousField || a == action::kDown ||
          a == action::kUp || r == action_result::kFormCompleted) {
        if (Code c = ShowComputedFields(rt, left); IsError(c)) return c;
      }
      // Completing the form through its fields has the same effect as the OK button, after the
      // computed fields have been refreshed. Bad input is turned into 0 here, so the loop goes on
      // with the form open.
      if (r == action_result::kFormCompleted) return Confirm(rt);
      if (r == rc::kBadInputData) return rc::kOk;
      return r;
    }
  }
}

// Collecting the values of the form's window record (current).
AcceptResult Collect(Runtime& rt, TextValue fields, std::int32_t last_key) {
  AcceptResult out;
  out.last_key = last_key;
  // A form that was not confirmed stores nothing, so the list elements keep the values of an
  // earlier form, ready as defaults for the next one.
  out.code = ConfirmKey(last_key) ? rc::kOk : rc::kUserCanceled;
  if (out.code) return out;
  ResultMark mark(rt.results());
  TextValue values = rt.results().PushCopy(TextValue());
  TextValue condition = rt.results().PushCopy(TextValue());
  const std::uint16_t count = TextTrim(fields).empty() ? 0 : ListCount(fields, ',');
  for (std::uint16_t n = 1; n <= count && out.code == rc::kOk; ++n) {
    out.code = [&]() -> Code {
      AcceptField f;
      if (Code c = ParseAcceptField(rt, ListField(fields, ',', n), n, &f)) return c;
      TextValue target = f.target.empty() ? f.label : f.target;
      FirstOperandInfo first = FirstOperand(rt, target);
      if (first.text.missing()) return first.status ? first.status : first.text.code();
      TextValue value = FieldValue(rt, 0, n);
      if (value.missing()) return value.code();
      const bool text = IsTextType(f.type ? f.type : 'A');
      if (text) value = TextTrim(value, 2);
      // A target that is just a variable receives the value. One with a comparison, such as
      // QTY#>=, is not assigned but adds to the condition. An assignee given in the specification
      // takes the value in either case.
      const bool bare = (first.operand.kind & kind::kVariable) && first.operand.op == op::kNone &&
                        first.operand.at_end;
      if (!f.assignee.empty()) {
        if (Code c = AssignFromText(rt, f.assignee, value, false); IsError(c)) return c;
      } else if (bare) {
        if (Code c = AssignFromText(rt, target, value, false); IsError(c)) return c;
      }
      TextValue quoted = TextFormat(rt, 0xFFFF, "'%v'", &value);
      if (quoted.missing()) return quoted.code();
      values = values.empty() ? quoted : TextJoin(rt, values, ","_tv, quoted);
      if (values.missing()) return values.code();
      // With target QTY#>= and value 5 the part is QTY#>=5; for a text type the value is put in
      // single quotes. Parts are joined with "&&". A blank value adds no part, so an empty field
      // sets no limit.
      const bool comparison = first.operand.op != op::kNone && first.operand.op != op::kAssign;
      if (comparison && !TextTrim(value).empty()) {
        TextValue v = text ? TextFormat(rt, 0xFFFF, "'%v'", &value) : TextTrim(value, 1);
        if (v.missing()) return v.code();
        TextValue part = rt.results().PushConcat(target, v);
        if (part.missing()) return part.code();
        condition = condition.empty() ? part : TextJoin(rt, condition, "&&"_tv, part);
        if (condition.missing()) return condition.code();
      }
      return rc::kOk;
    }();
    // Only the two texts being built stay on the stack from field to field.
    if (out.code == rc::kOk) out.code = rt.results().KeepTexts(mark.mark(), {&values, &condition});
  }
  if (out.code == rc::kOk) {
    // The elements are replaced only when all fields have been read, so a failure halfway leaves
    // the earlier list whole. Both are set even if the first fails, and the first code is the one
    // kept.
    StringArea& sa = rt.strings();
    if (Code c = sa.Set(strlist::kMisc, kValueList, values)) out.code = c;
    if (Code c = sa.Set(strlist::kMisc, kCondition, condition); c && !out.code) out.code = c;
    if (out.last_key == 32) out.last_key = 0;
  }
  return out;
}

// Batch mode: the next line of the input file is the value list.
bool BatchInput(Runtime& rt, AcceptResult* out) {
  // The state word must be the number of an open file; otherwise the answer is false and the form
  // is shown. The end of the input counts as a canceled form. A line read is stored as it stands,
  // without parsing, and the condition is emptied so that none remains from an earlier form.
  const std::int32_t in = GetStateWord(rt, sysvar::kInHnd);
  StreamTable& streams = rt.store<StreamTable>();
  if (in < StreamTable::kFirstFile || in >= StreamTable::kEntries ||
      !streams.file(static_cast<std::uint16_t>(in)))
    return false;
  ResultMark mark(rt.results());
  TextValue line = streams.ReadLine(static_cast<std::uint16_t>(in));
  out->last_key = 0;
  if (line.missing()) {
    out->code = rc::kUserCanceled;
    return true;
  }
  out->code = rt.strings().Set(strlist::kMisc, kValueList, line);
  if (!out->code) out->code = rt.strings().Set(strlist::kMisc, kCondition, TextValue());
  return true;
}

// Once the form is gone and `below` is on top again: the focus goes back to
// `focused` when that is `below` or one of its controls.  Giving it to
// `below` itself would take it from the control the window's activation
// focused, and the keys typed next would reach no field or menu entry.
void GiveFocusBack(Runtime& rt, WindowHandle below, WindowHandle focused) {
  WindowManager& wm = rt.store<WindowManager>();
  WindowSystem* ws = wm.windows();
  // Nothing is done when another window has come on top, so the focus is not pulled away from it.
  if (!ws || !below || wm.stack().Top() != below) return;
  if (focused && ws->IsWindow(focused) && (focused == below || ws->GetParent(focused) == below)) {
    (void)ws->SetFocus(focused);
  } else if (ws->GetFocus() != below && ws->GetParent(ws->GetFocus()) != below) {
    (void)ws->SetFocus(below);
  }
}

// Once the form's window record is removed: no record is current, so the
// record of `below` becomes current again; else the actions of that window
// (the menu entry chosen next) would go to no handler.
void BelowIsCurrentAgain(Runtime& rt, WindowHandle below) {
  WindowManager& wm = rt.store<WindowManager>();
  if (!below || CurrentWindowRecord(rt) != kNoWindowRecord) return;
  // The stack entry holds a record number, which is checked against the present count before it is
  // used.
  const StackEntry* e = wm.stack().Find(below);
  if (e && e->record != kNoRecord && e->record < WindowRecordCount(rt))
    (void)MakeWindowRecordCurrent(rt, e->record);
}

void Finish(Runtime& rt, AcceptResult* out) {
  // Takes the texts from the string list and not from the result stack, so it can be called after
  // the form's mark has been released, as the form runners do.
  out->values = rt.strings().Get(strlist::kMisc, kValueList);
  out->condition = rt.strings().Get(strlist::kMisc, kCondition);
}

}  // namespace

Code AcceptActionHandler(Runtime& rt, std::uint16_t action) { return AcceptAction(rt, action); }

// Builds into the window now on top and opens none itself; without a window the labels are left
// out. It does not create the controls, set a handler or run a loop, which stay with the caller.
// `screen` may be null and is written only on success.
Code BuildAcceptScreen(Runtime& rt, TextValue spec, std::uint16_t layout_flags,
                       std::uint16_t* screen) {
  ResultMark mark(rt.results());
  Prepared p;
  if (Code c = Prepare(rt, spec, layout_flags, &p)) return mark.Release(c);
  std::uint16_t record = 0;
  if (Code c = Attach(rt, p, layout_flags, rt.store<WindowManager>().stack().Top(), &record))
    return mark.Release(c);
  if (screen) *screen = p.screen;
  return mark.Release(rc::kOk);
}

AcceptResult RunAccept(Runtime& rt, TextValue title, TextValue spec, bool collect) {
  AcceptResult out;
  WindowManager& wm = rt.store<WindowManager>();
  // Both have to be read before OpenWindow, which changes the top window and may move the focus.
  const WindowHandle below = wm.stack().Top();
  // The control of the window below that has the focus (a field, a menu
  // entry) gets it back when the form ends.
  const WindowHandle focused = wm.windows() ? wm.windows()->GetFocus() : kNoWindow;
  const std::int32_t edited = GetStateWord(rt, sysvar::kCurEdFld);
  // Comes before any window, record or geometry is touched, so this return has nothing to undo.
  if (BatchInput(rt, &out)) {
    Finish(rt, &out);
    return out;
  }
  ResultMark mark(rt.results());
  TextValue spec_copy = rt.results().PushCopy(spec);
  TextValue title_copy = title.missing() ? TextValue() : rt.results().PushCopy(title);
  if (spec_copy.missing() || title_copy.missing()) {
    out.code = spec_copy.missing() ? spec_copy.code() : title_copy.code();
    Finish(rt, &out);
    return out;
  }
  // The whole geometry is kept because the lines below and Prepare change the window manager's own
  // copy. Each return after this point has to put it back.
  const GridGeometries saved = wm.geometry();
  wm.geometry().SetOverrideSize(kKeepValue, kKeepValue);
  wm.geometry().SetLayout(2, 1, 2, kKeepValue);
  std::uint16_t record = kNoWindowRecord;
  WindowHandle window = kNoWindow;
  // Undoes whatever has been made so far; `window` and `record` still hold their "none" values
  // until those steps succeed. The record of the window below is made current only after this
  // form's record is removed, as BelowIsCurrentAgain does nothing while one is current.
  auto fail = [&](Code c) {
    if (window && wm.windows()) wm.windows()->Destroy(window);
    if (record != kNoWindowRecord) (void)RemoveWindowRecord(rt, record);
    BelowIsCurrentAgain(rt, below);
    wm.geometry() = saved;
    (void)SetStateWord(rt, sysvar::kCurEdFld, edited);
    out.code = c;
    (void)mark.Release(rc::kOk);
    Finish(rt, &out);
    return out;
  };
  Prepared p;
  if (Code c = Prepare(rt, spec_copy, accept_layout::kFitContents, &p)) return fail(c);
  OpenWindowArgs a;
  a.kind = 5;
  a.role = WindowRole::kAccept;
  a.flags = open_flag::kBesideFocus;
  a.title = title_copy;
  // These sizes are the ones Prepare has just fitted to the fields, so the arguments can be filled
  // in only after it.
  a.columns = wm.geometry().active().columns;
  a.rows = wm.geometry().active().rows;
  window = OpenWindow(rt, a);
  if (!window) {
    ScreenRecord s;
    // Attach has not run, so the new screen has no user yet. Its count is raised to 1 and released
    // at once, which sends it through the ordinary release.
    if (ReadScreen(rt, p.screen, &s) && s.use_count == 0) {
      ++s.use_count;
      (void)WriteScreen(rt, p.screen, s);
      (void)ReleaseScreenUse(rt, p.screen);
    }
    return fail(rc::kWindowsControlError);
  }
  if (Code c = Attach(rt, p, 0, window, &record)) return fail(c);
  if (Code c = CreateScreenControls(rt, 0)) return fail(c);
  // The defaults: part 4, else the same element of the previous values.
  {
    // A copy of the list as it was before the form: with previous values 'Smith','5' an empty
    // default of field 2 becomes 5. The state bit is on just while the defaults are stored and is
    // cleared before the code is checked, so a failure does not leave it set.
    ResultMark defaults(rt.results());
    TextValue previous = rt.results().PushCopy(rt.strings().Get(strlist::kMisc, kValueList));
    (void)ChangeStateBits(rt, sysvar::kAuxStat, kAuxStatDefaults, true);
    Code c = EachField(rt, p.fields, [&](std::uint16_t n, const AcceptField& f) {
      TextValue v = f.default_text;
      if (v.empty()) v = TextTrim(TextUnquote(TextTrim(ListField(previous, ',', n))));
      const Code r = StoreField(rt, store_rule::kForce, n, v);
      return IsError(r) ? r : rc::kOk;
    });
    (void)ChangeStateBits(rt, sysvar::kAuxStat, kAuxStatDefaults, false);
    if (c) return fail(c);
  }
  if (Code c = SetActionHandler(rt, AcceptAction, nullptr, nullptr)) return fail(c);
  (void)CreateOkButton(rt, window);
  (void)SetStateWord(rt, sysvar::kLastKey, 4);
  ShowTop(rt, show_top::kShow);
  // A result of 0 means no field to edit, and then no field is made current.
  if (const std::uint16_t first = FieldInEditOrder(rt, 0, true)) {
    (void)SetCurrentField(rt, first);
    (void)FocusField(rt, FieldControlId(first));
  }
  (void)RunModal(rt, window);
  GiveFocusBack(rt, below, focused);
  wm.geometry() = saved;
  // How the form ended is read from the last key, not from RunModal. The word was set to 4 before
  // the loop, which does not confirm; Confirm sets it to 0. The form's record must be current
  // again before Collect, which reads the fields of the current record.
  const std::int32_t last_key = GetStateWord(rt, sysvar::kLastKey);
  (void)MakeWindowRecordCurrent(rt, record);
  // Whatever `collect` says, values are stored only after a confirming key; Collect itself answers
  // the others with the canceled code.
  if (collect || ConfirmKey(last_key)) {
    out = Collect(rt, p.fields, last_key);
  } else {
    out.code = rc::kUserCanceled;
    out.last_key = last_key;
  }
  // The dialog is gone when its loop ended; a window left over is closed.
  WindowRecord rec;
  // The window is destroyed only if its record still names it and it is on top; after a normal end
  // of the loop it is already gone.
  if (ReadWindowRecord(rt, record, &rec) && rec.window && wm.windows() &&
      wm.stack().Top() == rec.window)
    wm.windows()->Destroy(rec.window);
  (void)RemoveWindowRecord(rt, record);
  BelowIsCurrentAgain(rt, below);
  (void)SetStateWord(rt, sysvar::kCurEdFld, edited);
  (void)mark.Release(rc::kOk);
  Finish(rt, &out);
  return out;
}

// Works like RunAccept, but the fields come from a stored screen and their first values from that
// screen's own items. There is no batch input and no condition, and variables are not assigned
// here; the caller gets the value list.
AcceptResult RunScreenForm(Runtime& rt, TextValue title, TextValue name, std::uint16_t section) {
  AcceptResult out;
  WindowManager& wm = rt.store<WindowManager>();
  const WindowHandle below = wm.stack().Top();
  const WindowHandle focused = wm.windows() ? wm.windows()->GetFocus() : kNoWindow;
  ResultMark mark(rt.results());
  TextValue name_copy = rt.results().PushCopy(name);
  TextValue title_copy = title.missing() ? TextValue() : rt.results().PushCopy(title);
  const GridGeometries saved = wm.geometry();
  WindowHandle window = kNoWindow;
  std::uint16_t record = kNoWindowRecord;
  // Used for success as well as failure: code 0 leaves out.code as it was set. The window is
  // destroyed only while it is still on top, since the modal loop may have closed it.
  auto done = [&](Code c) {
    if (window && wm.windows() && wm.stack().Top() == window) wm.windows()->Destroy(window);
    if (record != kNoWindowRecord) (void)RemoveWindowRecord(rt, record);
    BelowIsCurrentAgain(rt, below);
    wm.geometry() = saved;
    if (c) out.code = c;
    (void)mark.Release(rc::kOk);
    Finish(rt, &out);
    return out;
  };
  if (name_copy.missing() || title_copy.missing()) return done(rc::kOutOfMemory);
  // The size first: the window is opened before the screen's labels.
  if (Code c = PushScreenOptions(rt, name_copy, section)) return done(c);
  TextValue options = rt.results().PushCopy(rt.strings().Top(strlist::kDefinitionStack));
  (void)rt.strings().Pop(strlist::kDefinitionStack);
  if (options.missing()) return done(options.code());
  wm.geometry().SetOverrideSize(kKeepValue, kKeepValue);
  ApplyScreenSize(rt, options, 0, 0);
  wm.geometry().SetLayout(2, 1, 2, kKeepValue);
  OpenWindowArgs a;
  a.kind = 5;
  a.role = WindowRole::kAccept;
  a.flags = open_flag::kBesideFocus;
  a.title = title_copy.empty() ? name_copy : title_copy;
  a.columns = wm.geometry().active().columns;
  a.rows = wm.geometry().active().rows;
  window = OpenWindow(rt, a);
  if (!window) return done(rc::kWindowsControlError);
  LoadScreenArgs load;
  load.name = name_copy;
  load.section = section;
  std::uint16_t screen = kNoScreenRecord;
  if (Code c = LoadScreen(rt, load, &screen)) return done(c);
  // The record is known only from here on; `done` removes it on each later return.
  record = CurrentWindowRecord(rt);
  if (Code c = CreateScreenControls(rt, 0)) return done(c);
  if (Code c = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF); IsError(c)) return done(c);
  if (Code c = SetActionHandler(rt, AcceptAction, nullptr, nullptr)) return done(c);
  (void)CreateOkButton(rt, window);
  (void)SetStateWord(rt, sysvar::kLastKey, 4);
  ShowTop(rt, show_top::kShow);
  if (const std::uint16_t first = FieldInEditOrder(rt, 0, true)) {
    (void)SetCurrentField(rt, first);
    (void)FocusField(rt, FieldControlId(first));
  }
  (void)RunModal(rt, window);
  GiveFocusBack(rt, below, focused);
  out.last_key = GetStateWord(rt, sysvar::kLastKey);
  (void)MakeWindowRecordCurrent(rt, record);
  if (!ConfirmKey(out.last_key)) return done(rc::kUserCanceled);
  ScreenRecord s;
  if (!ReadScreen(rt, screen, &s)) return done(rc::kInternalError);
  ResultMark collect(rt.results());
  // Only the position of this mark is used, for KeepTexts to drop each field's temporaries while
  // the growing list is kept. The release itself is left to `done`, through the outer mark.
  collect.Disarm();
  TextValue values = rt.results().PushCopy(TextValue());
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    TextValue v = FieldValue(rt, 0, n);
    if (v.missing()) return done(v.code());
    const FieldRecord* f = s.Field(n);
    if (IsTextType(f->type)) v = TextTrim(v, 2);
    TextValue quoted = TextFormat(rt, 0xFFFF, "'%v'", &v);
    if (quoted.missing()) return done(quoted.code());
    values = values.empty() ? quoted : TextJoin(rt, values, ","_tv, quoted);
    if (values.missing()) return done(values.code());
    if (Code c = rt.results().KeepTexts(collect.mark(), {&values})) return done(c);
  }
  if (Code c = rt.strings().Set(strlist::kMisc, kValueList, values)) return done(c);
  if (Code c = rt.strings().Set(strlist::kMisc, kCondition, TextValue())) return done(c);
  out.code = rc::kOk;
  if (out.last_key == 32) out.last_key = 0;
  return done(rc::kOk);
}

// The handler runs after a canceled form too and must look at the last key it is given. Its code
// replaces the form's. During the call the specification is on top of string list 32, and the
// result texts are read again afterwards because the handler may have changed them.
AcceptResult RunAcceptWith(Runtime& rt, TextValue title, TextValue spec, AcceptHandler handler) {
  AcceptResult out = RunAccept(rt, title, spec, false);
  if ((out.code == rc::kOk || out.code == rc::kUserCanceled) && handler) {
    StringArea& sa = rt.strings();
    if (Code c = sa.Append(kAcceptSpecs, spec)) {
      out.code = c;
    } else {
      out.code = handler(rt, out.last_key);
      (void)sa.Pop(kAcceptSpecs);
    }
    Finish(rt, &out);
  }
  return out;
}

Code AcceptFlags(Runtime& rt, TextValue title, TextValue items, std::uint16_t word) {
  const std::uint16_t count = TextTrim(items).empty() ? 0 : ListCount(items, ',');
  if (count == 0) return rc::kUserCanceled;
  ResultMark mark(rt.results());
  const std::int32_t bits = GetStateWord(rt, word);
  TextValue spec = rt.results().PushCopy(TextValue());
  for (std::uint16_t i = 1; i <= count; ++i) {
    TextValue item = TextTrim(ListField(items, ',', i));
    const char* on = (bits >> (i - 1)) & 1 ? "1" : "0";
    // Makes one field per item with its bit as the default: with the word at 5 and the items A, B
    // and C, the defaults are 1, 0 and 1.
    TextValue one = TextFormat(rt, 0xFFFF, "'%v:':'L1'::%s", &item, on);
    if (one.missing()) return mark.Release(one.code());
    spec = TextJoin(rt, spec, ","_tv, one);
    if (spec.missing()) return mark.Release(spec.code());
  }
  AcceptResult r = RunAccept(rt, title, spec, true);
  if (r.code) return mark.Release(r.code);
  TextValue values = rt.results().PushCopy(r.values);
  std::int32_t now = bits;
  for (std::uint16_t i = 1; i <= count && i <= 16; ++i) {
    // Starts from the old word and changes only the bits that have an item, 16 at most. Answering
    // 1 for B in a word of 5 gives 7, and bits beyond the list stay as they were.
    const bool set = TextInteger(TextUnquote(ListField(values, ',', i))) != 0;
    now = set ? (now | (1 << (i - 1))) : (now & ~(1 << (i - 1)));
  }
  return mark.Release(SetStateWord(rt, word, now));
}

// A `routine` other than 0 is used in place of the definition's ACCEPT_PRC%. It is looked up only
// after the form was confirmed, so a wrong number shows up after the entry. An empty value list
// ends with 0 and calls no routine.
Code RunAcceptDefinition(Runtime& rt, TextValue definition, std::int32_t routine,
                         AcceptRoutineLookup lookup) {
  ResultMark mark(rt.results());
  TextValue options = rt.results().PushCopy(definition);
  if (options.missing()) return mark.Release(options.code());
  const TextValue spec = OptionValue(rt, options, kw::kAcBound);
  if (TextTrim(spec).empty()) return mark.Release(SetErrorDetail(rt, rc::kBadInputData, "ACBOUND$"_tv));
  AcceptResult r = RunAccept(rt, OptionValue(rt, options, kw::kWinName), spec, true);
  if (r.code) return mark.Release(r.code);
  if (r.values.empty()) return mark.Release(rc::kOk);
  const std::int32_t number = routine ? routine : OptionInteger(rt, options, kw::kAcceptPrc);
  AcceptRoutine fn = number && lookup ? lookup(rt, number) : nullptr;
  if (!fn) return mark.Release(SetErrorDetail(rt, rc::kBadInputData, "ACCEPT_PRC%"_tv));
  // The routine gets copies because it may run a form of its own, which would replace the two list
  // elements while it still uses these texts.
  TextValue values = rt.results().PushCopy(r.values);
  TextValue condition = rt.results().PushCopy(r.condition);
  if (values.missing() || condition.missing()) return mark.Release(rc::kOutOfMemory);
  return mark.Release(fn(rt, r.last_key, values, condition));
}

}  // namespace vendalo
