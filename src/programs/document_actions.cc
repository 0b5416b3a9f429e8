// The document actions of the three phases and the handler of the phase
// windows.
#include <string>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "platform/window_system.h"
#include "programs/document_program.h"
#include "programs/document_keywords.h"
#include "programs/document_line_screen.h"
#include "programs/document_line_table.h"
#include "programs/document_program_write.h"
#include "programs/field_program_call.h"
#include "programs/maintenance_action.h"
#include "programs/maintenance_state.h"
#include "programs/maintenance_status.h"
#include "report/device_spec.h"
#include "report/print_document.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/control_ids.h"
#include "screen/default_action_handler.h"
#include "screen/field_controls.h"
#include "screen/field_values.h"
#include "screen/field_windows.h"
#include "screen/key_table.h"
#include "screen/leave_check.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"

namespace vendalo {

namespace {

DocumentRun* RunOf(Runtime& rt) {
  WindowRecord rec;
  if (!ReadCurrentWindowRecord(rt, &rec) || rec.handler != DocumentActionHandler) return nullptr;
  return static_cast<DocumentRun*>(rec.hook_data);
}

bool CurrentScreen(Runtime& rt, WindowRecord* rec, ScreenRecord* s) {
  return ReadCurrentWindowRecord(rt, rec) && ReadScreen(rt, rec->screen, s);
}

// The text typed into the focused field, taken into its field.
Code TakeTyped(Runtime& rt) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  return ws ? TakeFieldValue(rt, ws->GetFocus()) : rc::kOk;
}

Code CheckAlarmLines(Runtime& rt) {
  ResultMark mark(rt.results());
  const TextValue item = rt.results().PushCopy(DocumentOption(rt, doc_kw::kAlarmLins));
  if (item.missing()) return mark.Release(item.code());
  return mark.Release(CheckLeaveItem(rt, item));
}

// The line table made from the lines screen: one column per field.
Code EnsureLines(Runtime& rt, DocumentRun& run) {
  if (LineTableExists(rt, run.table)) return rc::kOk;
  run.table = kNoLineTable;
  return CreateLineTableFromScreen(rt, CurrentWindowScreen(rt), &run.table);
}

// True when every field of the lines screen is blank.
bool ScreenBlank(Runtime& rt) {
  WindowRecord rec;
  ScreenRecord s;
  if (!CurrentScreen(rt, &rec, &s)) return true;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    ResultMark mark(rt.results());
    const TextValue v = FieldValue(rt, 0, n);
    if (v.present() && !TextTrim(v).empty()) return false;
  }
  return true;
}

// The values of line k, each cell trimmed, one per line of the text (blank
// cells beyond the lines in use).  Trimmed, a value stored again as the
// screen formats it (a quantity read as "10" shown as "     10") is the
// same value.
std::string LineValues(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  std::string out;
  if (!ReadLineTable(rt, table, &t)) return out;
  for (std::uint16_t i = 1; i <= t.column_count; ++i) {
    ResultMark mark(rt.results());
    const TextValue v = ReadCell(rt, table, line, i);
    if (v.present()) out += TextTrim(v).view();
    out += '\n';
  }
  return out;
}

// The screen fields stored into the current line; a blank screen on the
// line after the last adds no line.  A line that comes out other than it
// was marks the document changed; storing what the line held already (the
// user only walked through it) does not.
Code StoreLine(Runtime& rt, DocumentRun& run) {
  if (Code c = TakeTyped(rt)) return c;
  std::uint16_t line = CurrentLine(rt, run.table);
  if (line < 1) {
    line = 1;
    (void)SetCurrentLine(rt, run.table, line);
  }
  if (line > LinesInUse(rt, run.table) && ScreenBlank(rt)) return rc::kOk;
  const std::uint16_t in_use = LinesInUse(rt, run.table);
  const std::string before = LineValues(rt, run.table, line);
  if (Code c = StoreScreenInLine(rt, run.table, line)) return c;
  if (LinesInUse(rt, run.table) != in_use || LineValues(rt, run.table, line) != before)
    return MarkLineChanged(rt, run.table, line_changed::kUnsaved);
  return rc::kOk;
}

// Whether the lines screen shows other values than the current line holds
// (a field typed and not stored yet); the blank line after the last holds
// nothing.  Columns beyond the screen's fields are computed, not typed.
bool LineScreenEdited(Runtime& rt, const DocumentRun& run) {
  WindowRecord rec;
  ScreenRecord s;
  LineTable t;
  if (!CurrentScreen(rt, &rec, &s) || !ReadLineTable(rt, run.table, &t)) return false;
  const std::uint16_t line = t.current_line;
  if (line < 1 || line > t.max_lines) return false;
  const std::uint16_t n = s.field_count < t.column_count ? s.field_count : t.column_count;
  for (std::uint16_t i = 1; i <= n; ++i) {
    ResultMark mark(rt.results());
    const TextValue shown = FieldValue(rt, 0, i);
    const TextValue held = ReadCell(rt, run.table, line, i);
    if (shown.missing() || held.missing()) continue;
    const TextValue cut = TextSub(shown, 0, t.columns[i - 1].width);
    if (TextTrim(cut).view() != TextTrim(held).view()) return true;
  }
  return false;
}

// The header fields shown, trimmed, one per line of the text.
std::string HeaderFieldsText(Runtime& rt) {
  WindowRecord rec;
  ScreenRecord s;
  std::string out;
  if (!CurrentScreen(rt, &rec, &s)) return out;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    ResultMark mark(rt.results());
    const TextValue v = FieldValue(rt, 0, n);
    if (v.present()) out += TextTrim(v).view();
    out += '\n';
  }
  return out;
}

// Whether the user changed the document since it was read or last saved:
// its lines (stored with other values, inserted or deleted), or what the
// phase's screen shows (typed and not stored yet).  Only a document with a
// line table has anything to lose.  What the focused field holds typed is
// taken into it first.
bool DocumentChanged(Runtime& rt, const DocumentRun& run) {
  if (!LineTableExists(rt, run.table)) return false;
  (void)TakeTyped(rt);
  if (LineTableChanged(rt, run.table) & line_changed::kUnsaved) return true;
  if (run.phase == 2) return LineScreenEdited(rt, run);
  if (run.phase == 1 && run.existing) return HeaderFieldsText(rt) != run.header_as_read;
  return false;
}

Code LookUpDocument(Runtime& rt, DocumentRun& run, std::uint16_t field);

// A blank line before the current one (LNINS$: condition,expression; empty,
// the line is inserted).  What the screen shows is stored first, so the
// line typed moves down with the others.  On the line after the last there
// is nothing to insert before: that line is blank already.  A full table
// refuses the insert rather than drop its last line.
Code InsertBeforeCurrent(Runtime& rt, DocumentRun& run) {
  if (Code c = StoreLine(rt, run)) return c;
  LineTable t;
  if (!ReadLineTable(rt, run.table, &t)) return rc::kInternalError;
  if (t.current_line < 1 || t.current_line > t.lines_in_use) return rc::kOk;
  if (t.lines_in_use >= t.max_lines && !IsLineBlank(rt, run.table, t.lines_in_use)) {
    TextValue detail = TextFormat(rt, 80, "The document holds at most %u lines",
                                  static_cast<unsigned>(t.max_lines));
    return SetErrorDetail(rt, rc::kDataOutBound, detail);
  }
  ResultMark mark(rt.results());
  const TextValue form = rt.results().PushCopy(DocumentOption(rt, doc_kw::kLnIns));
  if (form.missing()) return mark.Release(form.code());
  return mark.Release(InsertLineIf(rt, run.table, form));
}

// The text of the header's first key field as typed (trimmed).
std::string TypedKey(Runtime& rt) {
  const KeyFieldRange key = KeyFieldsOnScreen(rt, 1);
  if (!key.first) return {};
  ResultMark mark(rt.results());
  const TextValue v = FieldValue(rt, 0, key.first);
  return v.present() ? std::string(TextTrim(v).view()) : std::string();
}

// The number on the header against the one looked up: 0 to go on, 1 when
// an existing document was just read and shown, or the refusal.
Code CheckNumber(Runtime& rt, DocumentRun& run) {
  const std::string typed = TypedKey(rt);
  if (typed == run.looked_up) return rc::kOk;
  if (LineTableExists(rt, run.table) && LinesInUse(rt, run.table) == 0) FreeDocumentLines(rt, run);
  // Lines typed for one number are never saved under another, over
  // another document.
  if (LineTableExists(rt, run.table))
    return SetErrorDetail(rt, rc::kBadUserData,
                          "The number cannot change once lines are entered: Delete (F8) "
                          "starts a new document"_tv);
  // A number typed and not looked up yet: an existing document shows
  // first, so that going on edits it rather than writing over it.
  const KeyFieldRange key = KeyFieldsOnScreen(rt, 1);
  if (Code c = LookUpDocument(rt, run, key.first)) return c;
  return run.existing ? 1 : rc::kOk;
}

// The header fields bound to the header file put into its record, which
// the write stores as the header; the document key follows from it.
Code KeepHeader(Runtime& rt, DocumentRun& run) {
  WindowRecord rec;
  ScreenRecord s;
  if (!CurrentScreen(rt, &rec, &s)) return rc::kBadInputData;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    const FieldRecord* f = s.Field(n);
    if (!f->file || f->file != s.file || !f->field) continue;
    ResultMark mark(rt.results());
    const TextValue v = FieldValue(rt, 0, n);
    if (v.missing()) return v.code();
    if (Code c = SetField(rt, s.file, f->field, TextTrim(v)); c >= 128) return c;
  }
  run.key = DocumentKeyOf(rt, s.file);
  if (TextTrim(TextValue::Of(run.key)).empty())
    return SetErrorDetail(rt, rc::kBadUserData, "A document needs a number"_tv);
  return rc::kOk;
}

// A fresh header: a new record of the header file, the fields cleared.
Code NewHeader(Runtime& rt, DocumentRun& run) {
  FreeDocumentLines(rt, run);
  run.key.clear();
  run.looked_up.clear();
  run.existing = false;
  run.header_as_read.clear();
  if (run.header_file) {
    if (Code c = NewDocumentRecord(rt, run.header_file, TextValue(), nullptr)) return c;
  }
  const Code c = ShowFields(rt, store_rule::kClear, 1, 0xFFFF);
  return IsError(c) ? c : rc::kOk;
}

// The typed key of an existing document: its header is read and shown.
Code LookUpDocument(Runtime& rt, DocumentRun& run, std::uint16_t field) {
  if (LineTableExists(rt, run.table) || !run.header_file) return rc::kOk;
  WindowRecord rec;
  ScreenRecord s;
  if (!CurrentScreen(rt, &rec, &s)) return rc::kOk;
  const KeyFieldRange key = KeyFieldsOnScreen(rt, 1);
  if (!key.Contains(field)) return rc::kOk;
  ResultMark mark(rt.results());
  const TextValue typed = FieldValue(rt, 0, field);
  if (typed.missing() || TextTrim(typed).empty()) return mark.Release(rc::kOk);
  if (TextTrim(typed).view() == run.looked_up) return mark.Release(rc::kOk);
  run.looked_up = std::string(TextTrim(typed).view());
  const Code c = ReadDocumentByKey(rt, run, typed, &run.key);
  if (c >= 122) return mark.Release(c);
  run.existing = c == 0;
  if (!run.existing) return mark.Release(rc::kOk);
  const Code shown = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF);
  if (IsError(shown)) return mark.Release(shown);
  run.header_as_read = HeaderFieldsText(rt);
  return mark.Release(rc::kOk);
}

// DEVICE$ of a document is a device specification: the name, then the
// options after " /" ("\\My Documents\\invoice.txt /LP:0").  A report's
// DEVICE$ writes the options after commas and the report turns them into
// " /"; copied into a document that form would print into a file named
// with the options in it ("invoice.txt,LP:0").  It is refused instead,
// naming the value.  A serial port keeps its settings after commas in its
// name (COM1:9600,8,N,1), so its name may hold them.
Code CheckDocumentDevice(Runtime& rt, TextValue device) {
  const TextValue name = DeviceSpecName(device);
  if (TextFindChar(name, 0, ',', Scan::kPlain) == kNone) return rc::kOk;
  if (DeviceKindOf(name, false, false) & device_kind::kSerial) return rc::kOk;
  ClearErrorRecord(rt);
  (void)RecordError(rt, 1, module::kDevices, rc::kSyntaxError, 0);
  ResultMark mark(rt.results());
  const TextValue meant = TextReplace(rt, device, ","_tv, " /"_tv, Scan::kPlain);
  const TextValue detail = TextFormat(
      rt, 900, "DEVICE$ %v: a document's device takes its options after \" /\", not commas (%v)",
      &device, &meant);
  return mark.Release(SetErrorDetail(rt, rc::kSyntaxError, detail));
}

Code PrintTheDocument(Runtime& rt, DocumentRun& run, const DocumentKeywords& kw) {
  ResultMark mark(rt.results());
  const TextValue doc = rt.results().PushCopy(TextTrim(TextUnquote(kw.doc)));
  if (doc.missing()) return mark.Release(doc.code());
  if (doc.empty()) return mark.Release(rc::kOk);
  const TextValue settings = rt.results().PushCopy(TextUnquote(kw.doc_sets));
  // DEVICE$ (a report keyword): where the document prints, a device
  // specification (options after " /"); empty: PRN$.
  TextValue device = rt.results().PushCopy(TextTrim(TextUnquote(DocumentOption(rt, kw::kDevice))));
  if (device.missing()) return mark.Release(device.code());
  if (Code c = CheckDocumentDevice(rt, device)) {
    // Printing again cannot help: the definition names the device.
    (void)ReportCode(rt, c);
    return mark.Release(c);
  }
  if (device.empty()) {
    device = EvaluateAsText(rt, "PRN$"_tv);
    if (device.missing()) device = TextValue();
  }
  for (;;) {
    ResultMark attempt(rt.results());
    if (Code f = PositionOnFirstLine(rt, run.lines_file, TextValue::Of(run.key)))
      return mark.Release(f);
    // The question shows this attempt's error only.
    ClearErrorRecord(rt);
    (void)SetErrorDetail(rt, rc::kOk, TextValue());
    PrintRequest request;
    request.device_spec = device;
    request.document = doc;
    request.settings = settings;
    request.key_text = TextValue::Of(run.key);
    request.key_given = true;
    const Code c = PrintDocument(rt, request);
    if (c < 122 || c == rc::kUserCanceled) return mark.Release(rc::kOk);
    // The document is stored by now: a printer that fails is offered
    // again until it prints or the user gives up.
    const TextValue text = MessageOfCode(rt, c);
    if (ShowMessageBox(rt, text, TextValue(), box_type::kRetryCancel) == kBoxCancelAnswer)
      return mark.Release(c);
  }
}

Code PhaseOne(Runtime& rt, DocumentRun& run, std::uint16_t action) {
  switch (action) {
    case doc_action::kEnter: {
      if (GetStateWord(rt, sysvar::kUser01) == doc_action::kBack) {
        const Code c = ShowFields(rt, store_rule::kShowAll, 1, 0xFFFF);
        if (IsError(c)) return c;
      } else if (Code c = NewHeader(rt, run)) {
        return c;
      }
      ShowLineStatus(rt, run);
      return rc::kOk;
    }
    case doc_action::kBack:
      if (DocumentChanged(rt, run) && !YesNoQuestion(rt, CatalogMessage(rt, "0018"_tv))) return 1;
      FreeDocumentLines(rt, run);
      return rc::kOk;
    case doc_action::kForward: {
      if (Code c = TakeTyped(rt)) return c;
      if (Code c = CheckNumber(rt, run)) return c;
      if (Code c = CheckAlarmLines(rt)) return c;
      return KeepHeader(rt, run);
    }
    case doc_action::kNewOrDelete: {
      if (DocumentChanged(rt, run) && !YesNoQuestion(rt, CatalogMessage(rt, "0018"_tv))) return 1;
      if (Code c = NewHeader(rt, run)) return c;
      (void)SetStateWord(rt, sysvar::kUser01, 0);
      if (Code c = PhaseOne(rt, run, doc_action::kEnter)) return c;
      (void)SetCurrentField(rt, 1);
      return 1;
    }
    default:
      return rc::kOk;
  }
}

Code PhaseTwo(Runtime& rt, DocumentRun& run, std::uint16_t action) {
  if (Code c = EnsureLines(rt, run)) return c;
  const std::uint16_t table = run.table;
  const std::uint16_t current = CurrentLine(rt, table);
  switch (action) {
    case doc_action::kEnter:
      if (current == 0) (void)SetCurrentLine(rt, table, 1);
      if (LinesInUse(rt, table) == 0 && run.existing) return ReadRunLines(rt, run);
      return rc::kOk;
    case doc_action::kBack:
      if (Code c = StoreLine(rt, run)) return c;
      if (current > 0) (void)SetCurrentLine(rt, table, static_cast<std::uint16_t>(current - 1));
      return rc::kOk;
    case doc_action::kForward: {
      if (Code c = TakeTyped(rt)) return c;
      if (Code c = CheckAlarmLines(rt)) return c;
      if (Code c = StoreLine(rt, run)) return c;
      if (GetStateWord(rt, sysvar::kLastKey) == key_code::kDown || !run.from_enter)
        return rc::kOk;
      LineTable t;
      if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
      if (t.current_line > t.lines_in_use) return rc::kOk;  // a blank line stays the next one
      if (t.current_line >= t.max_lines) {
        // The table is full: the line stays; the user goes on to the summary.
        TextValue detail = TextFormat(rt, 80, "The document holds at most %u lines",
                                      static_cast<unsigned>(t.max_lines));
        return SetErrorDetail(rt, rc::kDataOutBound, detail);
      }
      return SetCurrentLine(rt, table, static_cast<std::uint16_t>(t.current_line + 1));
    }
    case doc_action::kNewOrDelete: {
      // LNDEL$ (condition,expression) may refuse the delete or add to it;
      // empty, the line goes.
      if (current >= 1 && current <= LinesInUse(rt, table)) {
        ResultMark mark(rt.results());
        const TextValue form = rt.results().PushCopy(DocumentOption(rt, doc_kw::kLnDel));
        if (form.missing()) return mark.Release(form.code());
        if (Code c = DeleteLineIf(rt, table, form)) return mark.Release(c);
        (void)mark.Release(rc::kOk);
      }
      const std::uint16_t in_use = LinesInUse(rt, table);
      if (CurrentLine(rt, table) > in_use)
        (void)SetCurrentLine(rt, table, in_use ? in_use : 1);
      return rc::kOk;
    }
    case doc_action::kInsertLine:
      return InsertBeforeCurrent(rt, run);
    default:
      return rc::kOk;
  }
}

Code PhaseThree(Runtime& rt, DocumentRun& run, std::uint16_t action) {
  ResultMark mark(rt.results());
  const DocumentKeywords kw = ReadDocumentKeywords(rt, DocumentOption(rt, 0));
  switch (action) {
    case doc_action::kEnter: {
      if (!LineTableExists(rt, run.table)) return mark.Release(rc::kOk);
      (void)SetCurrentLine(rt, run.table, kSummaryLine);
      if (Code c = FitOverLines(rt, run, kw.fit)) return mark.Release(c);
      const Code c = ShowFields(rt, store_rule::kAssigned, 1, 0xFFFF);
      return mark.Release(IsError(c) ? c : rc::kOk);
    }
    case doc_action::kForward: {
      // All or nothing: a refused write leaves the files and the lines as
      // they were, and the summary stays for another try.
      if (Code c = WriteRunDocument(rt, run, kw)) return mark.Release(c);
      if (!kw.write.empty()) {
        if (Code c = EvaluateForEffect(rt, kw.write)) return mark.Release(c);
      }
      Code printed = rc::kOk;
      if (GetStateWord(rt, sysvar::kLastKey) != key_code::kDown)
        printed = PrintTheDocument(rt, run, kw);
      FreeDocumentLines(rt, run);
      // A print given up is not a failed save: the document is stored.
      return mark.Release(printed >= 128 ? rc::kOk : printed);
    }
    default:
      return mark.Release(rc::kOk);
  }
}

// Esc: back one phase; changes not saved are lost only when the user says
// so.  An order re-opened and left as it was goes without the question.
Code Cancel(Runtime& rt, DocumentRun& run) {
  if (run.phase <= 2 && DocumentChanged(rt, run)) {
    if (!YesNoQuestion(rt, CatalogMessage(rt, "0018"_tv))) return rc::kOk;
    FreeDocumentLines(rt, run);
  }
  (void)SetStateWord(rt, sysvar::kUser01, 0);
  (void)SetStateWord(rt, sysvar::kLastKey, key_code::kEsc);
  return action_result::kCloseWindow;
}

Code CloseRequest(Runtime& rt) {
  const std::uint16_t k = CurrentWindowRecord(rt);
  WindowRecord rec;
  if (ReadWindowRecord(rt, k, &rec)) (void)RemoveWindowRecord(rt, k);
  return action_result::kLetClose;
}

// The records the fields of a line just loaded look up (PERFORM$: the
// line's item) are read again, so that a value computed from them when the
// line is changed (the price) is that line's and not the line's shown
// before.
Code LookUpLoadedLine(Runtime& rt) {
  WindowRecord rec;
  ScreenRecord s;
  if (!CurrentScreen(rt, &rec, &s)) return rc::kOk;
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    const FieldRecord* f = s.Field(n);
    if (!f || !(f->flags & field_flag::kPerform)) continue;
    ResultMark mark(rt.results());
    const TextValue v = FieldValue(rt, 0, n);
    if (v.missing()) return mark.Release(v.code());
    if (TextTrim(v).empty()) continue;
    const Code c = StoreField(rt, store_rule::kForce | field_flag::kPerform, n, v);
    if (IsError(c)) return mark.Release(c);
  }
  return rc::kOk;
}

// Whether button k stands for a document action of the phase: 5 forward
// and 3 back everywhere, 10 a new document (header) or the line deleted
// (lines), 9 a line inserted (lines).  Any other button (a key such as F6
// or F5 dispatches one) does nothing: run as a document action it would
// count as a step back or reopen the phase on a fresh header.
bool PhaseButton(std::uint16_t phase, std::uint8_t k) {
  switch (k) {
    case doc_action::kForward:
    case doc_action::kBack: return true;
    case doc_action::kNewOrDelete: return phase <= 2;
    case doc_action::kInsertLine: return phase == 2;
    default: return false;
  }
}

// Button k runs the phase's document action; forward and back then close
// the phase window, a new document, a deleted or an inserted line stay in
// it.  The button's record operation (the maintenance window's action for
// it) is not tried first: a phase window carries out none.  Browsing
// (Prev., Next) would move the header file off the document being edited
// and keep the phases from ever changing; a save, insert or delete of the
// header record alone would write half a document, which only the summary
// writes, header and lines together (docs/DOCUMENT_PROGRAM.md).
Code Button(Runtime& rt, DocumentRun& run, std::uint8_t k) {
  if (!PhaseButton(run.phase, k)) return rc::kOk;
  run.from_enter = false;
  const Code r = DocumentAction(rt, run, k);
  if (r == rc::kOk && (k == doc_action::kForward || k == doc_action::kBack))
    return action_result::kCloseWindow;
  return r == 1 ? rc::kOk : r;
}

}  // namespace

Code DocumentAction(Runtime& rt, DocumentRun& run, std::uint16_t action) {
  Code r = rc::kOk;
  switch (run.phase) {
    case 1: r = PhaseOne(rt, run, action); break;
    case 2: r = PhaseTwo(rt, run, action); break;
    default: r = PhaseThree(rt, run, action); break;
  }
  (void)SetStateWord(rt, sysvar::kUser01, r == rc::kOk ? action : 0);
  if (run.phase == 2 && r <= 121 && LineTableExists(rt, run.table)) {
    LineTable t;
    if (ReadLineTable(rt, run.table, &t) && t.current_line >= 1 &&
        t.current_line <= t.max_lines && GetStateWord(rt, sysvar::kLastKey) != key_code::kDown) {
      if (Code c = LoadLineIntoScreen(rt, run.table, t.current_line)) return c;
      if (Code c = LookUpLoadedLine(rt); IsError(c)) return c;
      (void)SetCurrentField(rt, 1);
    }
  }
  if (run.phase == 2) ShowLineStatus(rt, run);
  return r;
}

Code DocumentActionHandler(Runtime& rt, std::uint16_t act) {
  DocumentRun* run = RunOf(rt);
  if (!run) return DefaultActionHandler(rt, act);
  // The program runs inside the dispatch of the menu entry that started
  // it, so the dispatch depth never comes back to 0 between the user's
  // actions: without this an error shown once (a full table) would never
  // be shown again while the program runs.  A user's action starts with
  // nothing shown yet.
  WindowManager& wm = rt.store<WindowManager>();
  if (wm.dispatch_depth <= run->dispatch_depth + 1) wm.shown_result = 0;
  const std::uint8_t a = ActionOf(act);
  WindowRecord before;
  (void)ReadCurrentWindowRecord(rt, &before);
  Code r = rc::kOk;
  switch (a) {
    case action::kFieldCommand:
      r = OpenLinkedField(rt, before.current_field);
      break;
    case action::kHelp: {
      bool stays_open = false;
      r = FieldHelpAction(rt, &stays_open);
      if (stays_open) return r;
      break;
    }
    case action::kEscape:
      return Cancel(rt, *run);
    case action::kPosted:
    case action::kScanComplete:
      return rc::kOk;
    case action::kButton:
      r = Button(rt, *run, ArgumentOf(act));
      break;
    case action::kCloseRequest:
      return CloseRequest(rt);
    case action::kFieldRejected:
      return rc::kBadUserData;
    case action::kFocusEntered: {
      const Code c = PreloadField(rt);
      return IsError(c) ? c : rc::kOk;
    }
    default: {
      // Enter on a field linked to a sub-window (its WINDOWS$ item) that
      // holds a value runs the field's program, as in a maintenance window.
      if (a == action::kNextField && LinkedFieldEntered(rt, before)) {
        r = OpenLinkedField(rt, before.current_field);
        // An applet that is done already has handed its value back: the
        // Enter goes on as a move to the next field.
        if (r != action_result::kFocusMoved ||
            rt.store<WindowManager>().stack().Top() != before.window)
          return r;
      }
      r = DefaultActionHandler(rt, act);
      if (r == action_result::kFormCompleted) {
        run->from_enter = true;
        r = DocumentAction(rt, *run, doc_action::kForward);
        run->from_enter = false;
        if (r == 1) r = rc::kOk;
        // In the header and the summary the last field confirmed moves on.
        if (r == rc::kOk && run->phase != 2) return action_result::kCloseWindow;
      } else if (r == rc::kBadInputData) {
        r = rc::kOk;
      } else if (r == rc::kOk && run->phase == 1 &&
                 (a == action::kNextField || a == action::kDown)) {
        r = LookUpDocument(rt, *run, before.current_field);
      }
      if (a == action::kFieldFocused || a == action::kFocusLeft || a == action::kActivated)
        return r;
      break;
    }
  }
  if (r == rc::kOk) {
    (void)RefreshStatus(rt, maint_mode::kDerive);
    ShowLineStatus(rt, *run);
  }
  return r;
}

}  // namespace vendalo
