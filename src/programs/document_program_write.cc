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
#include "programs/document_program_keywords.h"
#include "report/line_writer.h"
#include "screen/option_keywords.h"

namespace vendalo {

namespace {

TextValue LinesOption(Runtime& rt, const DocumentRun& run, std::uint16_t n) {
  return TextTrim(OptionValue(rt, TextValue::Of(run.lines_options), n));
}

TextValue HeaderOption(Runtime& rt, const DocumentRun& run, std::uint16_t n) {
  return TextTrim(OptionValue(rt, TextValue::Of(run.header_options), n));
}

bool KeyBegins(Runtime& rt, std::uint16_t f, const std::string& key) {
  ResultMark mark(rt.results());
  const TextValue k = CurrentKeyValue(rt, f, 1);
  return k.present() && k.view().substr(0, key.size()) == key;
}

// The cells of line `line` put into the current record of the lines file.
Code FillFromLine(Runtime& rt, void* data, std::uint16_t f, std::uint16_t line) {
  DocumentRun& run = *static_cast<DocumentRun*>(data);
  for (std::uint16_t i = 1; i <= run.lines->column_count(); ++i) {
    const std::uint16_t field = run.lines->column(i).file_field;
    if (!field) continue;
    const std::string cell = run.lines->Cell(line, i);
    if (Code c = SetField(rt, f, field, TextTrim(TextValue::Of(cell))); c >= 128) return c;
  }
  const TextValue each = LinesOption(rt, run, doc_kw::kWriteLins);
  if (!each.empty()) {
    if (Code c = EvaluateForEffect(rt, each)) return c;
  }
  return rc::kOk;
}

// Deletes the document's line records, their relational updates undone.
Code DeleteOldLines(Runtime& rt, const DocumentRun& run, TextValue selection) {
  const std::uint16_t f = run.lines_file;
  for (int guard = 0; guard < 0xFFFF; ++guard) {
    ResultMark mark(rt.results());
    const Code found = Find(rt, f, 1, TextValue::Of(run.key), 0);
    if (found >= 128) return found;
    if (found != recstat::kPositioned || !KeyBegins(rt, f, run.key)) return rc::kOk;
    const Code c = SavePhase(rt, savebit::kDelete, f, selection, TextValue());
    if (c >= 128 || c == recstat::kConcurrentChange) return c >= 128 ? c : rc::kPermissionDenied;
  }
  return rc::kLoopFailure;
}

// The header record: found again by the document key (the relational
// updates of the old lines may have rewritten it), given the header values
// and inserted or saved.
Code WriteHeader(Runtime& rt, DocumentRun& run) {
  const std::uint16_t f = run.header_file;
  const Code found = Find(rt, f, 1, TextValue::Of(run.key), 0);
  if (found >= 128) return found;
  const bool exists = found == recstat::kPositioned && [&] {
    ResultMark mark(rt.results());
    const TextValue k = CurrentKeyValue(rt, f, 1);
    return k.present() && TextTrim(k).view() == TextTrim(TextValue::Of(run.key)).view();
  }();
  if (!exists) {
    if (Code c = Navigate(rt, f, navflag::kNew); c >= 128) return c;
  }
  for (const auto& [field, text] : run.header_values) {
    if (Code c = SetField(rt, f, field, TextTrim(TextValue::Of(text))); c >= 128) return c;
  }
  const std::int32_t count = [&] {
    ResultMark mark(rt.results());
    const std::int32_t n = TextInteger(HeaderOption(rt, run, doc_kw::kNumCab));
    return n > 0 ? n : 1;
  }();
  const TextValue write = HeaderOption(rt, run, doc_kw::kWriteCab0);
  for (std::int32_t h = 1; h <= count; ++h) {
    (void)SetStateWord(rt, sysvar::kHNum, h);
    if (!write.empty()) {
      if (Code c = EvaluateForEffect(rt, write)) return c;
    }
  }
  const Code c = exists ? SaveRecordChanges(rt, f) : InsertRecord(rt, f);
  if (c >= 128) return c;
  if (Code k = KeepRecord(rt, f); k >= 128) return k;
  return rc::kOk;
}

}  // namespace

Code ReadDocumentLines(Runtime& rt, DocumentRun& run) {
  DocumentLines& lines = *run.lines;
  const std::uint16_t f = run.lines_file;
  if (!f || run.key.empty()) return rc::kOk;
  if (lines.current < 1) lines.current = 1;
  const std::uint16_t start = lines.current;
  std::uint16_t line = start;
  Code status = Find(rt, f, 1, TextValue::Of(run.key), 0);
  if (status >= 128) return status;
  const TextValue each = LinesOption(rt, run, doc_kw::kReadLins);
  while (status == recstat::kPositioned && line <= lines.max_lines() && KeyBegins(rt, f, run.key)) {
    for (std::uint16_t i = 1; i <= lines.column_count(); ++i) {
      const std::uint16_t field = lines.column(i).file_field;
      if (!field) continue;
      ResultMark mark(rt.results());
      const TextValue v = GetField(rt, f, field);
      if (v.missing()) return v.code();
      if (Code c = lines.SetCell(rt, line, i, TextTrim(v).view())) return c;
    }
    (void)SetStateWord(rt, sysvar::kLNum, line);
    if (!each.empty()) {
      if (Code c = EvaluateForEffect(rt, each)) return c;
    }
    ++line;
    status = Navigate(rt, f, navflag::kNext);
    if (status >= 128) return status;
  }
  lines.current = start;
  (void)SetStateWord(rt, sysvar::kLNum, start);
  (void)SetStateWord(rt, sysvar::kIer, status);
  (void)SetStateWord(rt, sysvar::kLLst, lines.in_use());
  lines.ClearChanged(2);
  return rc::kOk;
}

Code EvaluateOverLines(Runtime& rt, DocumentRun& run, TextValue expression) {
  if (expression.empty() || !run.lines || !run.lines_file) return rc::kOk;
  const std::uint16_t f = run.lines_file;
  for (std::uint16_t n = 1; n <= run.lines->in_use(); ++n) {
    ResultMark mark(rt.results());
    if (Code c = ClearRecord(rt, f, half::kBoth); c >= 128) return c;
    (void)SetStateWord(rt, sysvar::kLNum, n);
    for (std::uint16_t i = 1; i <= run.lines->column_count(); ++i) {
      const std::uint16_t field = run.lines->column(i).file_field;
      if (!field) continue;
      const std::string cell = run.lines->Cell(n, i);
      if (Code c = SetField(rt, f, field, TextTrim(TextValue::Of(cell))); c >= 128) return c;
    }
    if (Code c = EvaluateForEffect(rt, expression)) return c;
  }
  return rc::kOk;
}

Code WriteDocument(Runtime& rt, DocumentRun& run) {
  if (!run.lines) return rc::kOk;
  DocumentLines& lines = *run.lines;
  lines.TrimBlank(rt);
  const std::uint16_t lf = run.lines_file;
  if (!run.header_file || !lf) return rc::kBadInputData;
  if (run.key.empty()) return rc::kBadUserData;
  ResultMark mark(rt.results());
  if (Code c = RefuseReadOnly(rt, run.header_file)) return mark.Release(c);
  if (Code c = RefuseReadOnly(rt, lf)) return mark.Release(c);
  if (Code c = LoadUpdates(rt, lf, TextValue()); c >= 128) return mark.Release(c);
  const TextValue selection = DefaultUpdateSelection(rt, lf);
  if (selection.missing()) return mark.Release(selection.code());
  if (Code c = DeleteOldLines(rt, run, selection)) return mark.Release(c);
  if (Code c = WriteHeader(rt, run)) return mark.Release(c);
  if (Code c = WriteDocumentLines(rt, lf, selection, 0, lines.in_use(), FillFromLine, &run))
    return mark.Release(c);
  for (std::uint16_t f = 1; f <= FileCount(rt); ++f) {
    if (!IsFileOpen(rt, f)) continue;
    if (Code c = CommitDataFile(rt, f, 0); c >= 128) return mark.Release(c);
  }
  lines.ClearChanged(2);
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
