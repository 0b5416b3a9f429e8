#include "programs/document_program_write.h"
#include "programs/document_program_records.h"

#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/relational_updates.h"
#include "data/save_phase.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "programs/document_program.h"
#include "programs/document_keywords.h"
#include "programs/document_line_table.h"
#include "report/line_writer.h"
#include "screen/option_keywords.h"

namespace vendalo {

namespace {

DocumentKeywords LinesKeywords(Runtime& rt, const DocumentRun& run) {
  return ReadDocumentKeywords(rt, TextValue::Of(run.lines_options));
}

bool KeyBegins(Runtime& rt, std::uint16_t f, const std::string& key) {
  ResultMark mark(rt.results());
  const TextValue k = CurrentKeyValue(rt, f, 1);
  return k.present() && k.view().substr(0, key.size()) == key;
}

// Line `line` of the table in the current record of the lines file: the
// document key at the start of key 1, every bound column in its field.
Code LineInRecord(Runtime& rt, const DocumentRun& run, std::uint16_t f, std::uint16_t line) {
  LineTable t;
  if (!ReadLineTable(rt, run.table, &t)) return rc::kInternalError;
  if (Code c = SetKeyFields(rt, f, 1, TextValue::Of(run.key)); c >= 128) return c;
  for (std::uint16_t i = 1; i <= t.column_count; ++i) {
    const std::uint16_t field = t.columns[i - 1].extra;
    if (!field) continue;
    ResultMark mark(rt.results());
    const TextValue cell = ReadCell(rt, run.table, line, i);
    if (cell.missing()) return mark.Release(cell.code());
    if (Code c = SetField(rt, f, field, TextTrim(cell)); c >= 128) return mark.Release(c);
  }
  return rc::kOk;
}

struct LineFill {
  const DocumentRun* run;
  TextValue expression;
};

Code FillFromLine(Runtime& rt, void* data, std::uint16_t f, std::uint16_t line) {
  const LineFill& fill = *static_cast<const LineFill*>(data);
  if (Code c = LineInRecord(rt, *fill.run, f, line)) return c;
  if (!fill.expression.empty()) {
    if (Code c = EvaluateForEffect(rt, fill.expression)) return c;
  }
  return rc::kOk;
}

// Deletes the document's line records, their relational updates undone.
Code DeleteOldLines(Runtime& rt, const DocumentRun& run, TextValue selection) {
  const std::uint16_t f = run.lines_file;
  for (std::uint32_t guard = 0; guard < 0xFFFF; ++guard) {
    ResultMark mark(rt.results());
    const Code found = Find(rt, f, 1, TextValue::Of(run.key), 0);
    if (found >= 128) return found;
    if (found != recstat::kPositioned || !KeyBegins(rt, f, run.key)) return rc::kOk;
    const Code c = SavePhase(rt, savebit::kDelete, f, selection, TextValue());
    if (c >= 128) return c;
    // Another program changed the line meanwhile: nothing more is written.
    if (c == recstat::kConcurrentChange) return rc::kPermissionDenied;
  }
  return rc::kLoopFailure;
}

// The header record: found again by the document key (the relational
// updates of the old lines may have rewritten it), given the header values
// and saved, or inserted when there is none.
Code WriteHeader(Runtime& rt, DocumentRun& run) {
  const std::uint16_t f = run.header_file;
  const DocumentKeywords kw = ReadDocumentKeywords(rt, TextValue::Of(run.header_options));
  const Code exists = ReadDocumentRecord(rt, f, TextValue::Of(run.key));
  if (exists >= 128) return exists;
  if (exists != 0) {
    if (Code c = NewDocumentRecord(rt, f)) return c;
  }
  for (const auto& [field, text] : run.header_values) {
    if (Code c = SetField(rt, f, field, TextTrim(TextValue::Of(text))); c >= 128) return c;
  }
  for (std::uint16_t h = 1; h <= kw.header_records; ++h) {
    (void)SetStateWord(rt, sysvar::kHNum, h);
    if (!kw.write_cab0.empty()) {
      if (Code c = EvaluateForEffect(rt, kw.write_cab0)) return c;
    }
  }
  const Code c = exists == 0 ? SaveRecordChanges(rt, f) : InsertRecord(rt, f);
  if (c >= 128) return c;
  if (Code k = KeepRecord(rt, f); k >= 128) return k;
  return rc::kOk;
}

}  // namespace

Code ReadRunLines(Runtime& rt, DocumentRun& run) {
  LineTable t;
  if (!ReadLineTable(rt, run.table, &t)) return rc::kInternalError;
  const std::uint16_t f = run.lines_file;
  if (!f || run.key.empty()) return rc::kOk;
  const std::uint16_t start = t.current_line < 1 ? 1 : t.current_line;
  std::uint16_t line = start;
  const DocumentKeywords kw = LinesKeywords(rt, run);
  Code status = Find(rt, f, 1, TextValue::Of(run.key), 0);
  if (status >= 128) return status;
  while (status == recstat::kPositioned && line <= t.max_lines && KeyBegins(rt, f, run.key)) {
    for (std::uint16_t i = 1; i <= t.column_count; ++i) {
      const std::uint16_t field = t.columns[i - 1].extra;
      if (!field) continue;
      ResultMark mark(rt.results());
      const TextValue v = GetField(rt, f, field);
      if (v.missing()) return mark.Release(v.code());
      if (Code c = WriteCell(rt, run.table, line, i, TextTrim(v))) return mark.Release(c);
    }
    (void)SetStateWord(rt, sysvar::kLNum, line);
    if (!kw.read_lins.empty()) {
      if (Code c = EvaluateForEffect(rt, kw.read_lins)) return c;
    }
    ++line;
    status = Navigate(rt, f, navflag::kNext);
    if (status >= 128) return status;
  }
  (void)SetCurrentLine(rt, run.table, start);
  (void)SetStateWord(rt, sysvar::kLNum, start);
  (void)SetStateWord(rt, sysvar::kIer, status);
  (void)ClearLineChanged(rt, run.table, line_changed::kUnsaved);
  return rc::kOk;
}

Code FitOverLines(Runtime& rt, DocumentRun& run, const FitForm& form) {
  if (!LineTableExists(rt, run.table) || !run.lines_file) return rc::kOk;
  if (!form.first.empty()) {
    if (Code c = EvaluateForEffect(rt, form.first)) return c;
  }
  if (form.each.empty()) return rc::kOk;
  const std::uint16_t f = run.lines_file;
  const std::uint16_t count = LinesInUse(rt, run.table);
  for (std::uint16_t n = 1; n <= count; ++n) {
    if (Code c = ClearRecord(rt, f, half::kBoth); c >= 128) return c;
    (void)SetStateWord(rt, sysvar::kLNum, n);
    if (Code c = LineInRecord(rt, run, f, n)) return c;
    if (Code c = EvaluateForEffect(rt, form.each)) return c;
  }
  return rc::kOk;
}

Code WriteRunDocument(Runtime& rt, DocumentRun& run) {
  if (!LineTableExists(rt, run.table)) return rc::kOk;
  if (Code c = TrimLines(rt, run.table)) return c;
  const std::uint16_t lf = run.lines_file;
  if (!run.header_file || !lf) return rc::kBadInputData;
  if (run.key.empty()) return rc::kBadUserData;
  ResultMark mark(rt.results());
  if (Code c = RefuseReadOnly(rt, run.header_file)) return mark.Release(c);
  if (Code c = RefuseReadOnly(rt, lf)) return mark.Release(c);
  const DocumentKeywords kw = LinesKeywords(rt, run);
  if (Code c = LoadUpdates(rt, lf, kw.write_lins.updates); c >= 128) return mark.Release(c);
  const TextValue selection = kw.write_lins.updates.empty()
                                  ? DefaultUpdateSelection(rt, lf)
                                  : rt.results().PushCopy(kw.write_lins.updates);
  if (selection.missing()) return mark.Release(selection.code());
  if (Code c = DeleteOldLines(rt, run, selection)) return mark.Release(c);
  if (Code c = WriteHeader(rt, run)) return mark.Release(c);
  LineFill fill{&run, kw.write_lins.expression};
  if (Code c = WriteDocumentLines(rt, lf, selection, 0, LinesInUse(rt, run.table), FillFromLine,
                                  &fill))
    return mark.Release(c);
  for (std::uint16_t f = 1; f <= FileCount(rt); ++f) {
    if (!IsFileOpen(rt, f)) continue;
    if (Code c = CommitDataFile(rt, f, 0); c >= 128) return mark.Release(c);
  }
  (void)ClearLineChanged(rt, run.table, line_changed::kUnsaved);
  return mark.Release(rc::kOk);
}

}  // namespace vendalo

namespace vendalo {

Code NewDocumentRecord(Runtime& rt, std::uint16_t f) {
  const Code c = Navigate(rt, f, navflag::kNew);
  return c >= 128 ? c : rc::kOk;
}

Code ReadDocumentRecord(Runtime& rt, std::uint16_t f, TextValue key) {
  ResultMark mark(rt.results());
  const std::string wanted(TextTrim(key).view());
  const Code c = FindAndRead(rt, f, 1, TextValue::Of(wanted), 0);
  if (c >= 128) return mark.Release(c);
  if (c != recstat::kPositioned) return mark.Release(1);
  if (Code r = ReadRecord(rt, f, CurrentRecordNumber(rt, f), 3); r >= 128) return mark.Release(r);
  const TextValue k = CurrentKeyValue(rt, f, 1);
  return mark.Release(k.present() && TextTrim(k).view() == wanted ? 0 : 1);
}

Code FindFirstDocumentLine(Runtime& rt, std::uint16_t f, TextValue key) {
  const Code c = Find(rt, f, 1, key, 0);
  return c >= 128 ? c : rc::kOk;
}

}  // namespace vendalo
