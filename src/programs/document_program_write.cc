/*
 * Joins the state of a run to the document store: it takes the line table, the document key and
 * the option texts kept in DocumentRun, turns the texts into keywords and passes them on. Without
 * a line table, calculating and writing succeed with nothing done.
 */
#include "programs/document_program_write.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "programs/document_keywords.h"
#include "programs/document_line_table.h"
#include "programs/document_program.h"
#include "programs/document_store.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"

namespace vendalo {

Code ReadRunLines(Runtime& rt, DocumentRun& run) {
  // A new document has no key yet; it has no stored lines to read, and that is no error.
  if (run.key.empty()) return rc::kOk;
  const DocumentKeywords kw = ReadDocumentKeywords(rt, TextValue::Of(run.lines_options));
  const Code c = ReadDocumentLines(rt, run.table, TextValue::Of(run.key), kw.read_lins);
  return c >= 128 ? c : rc::kOk;
}

Code FitOverLines(Runtime& rt, DocumentRun& run, const FitForm& form) {
  if (!LineTableExists(rt, run.table)) return rc::kOk;
  return ApplyOverLines(rt, run.table, TextValue::Of(run.key), form);
}

Code WriteRunDocument(Runtime& rt, DocumentRun& run, const DocumentKeywords& summary) {
  if (!LineTableExists(rt, run.table)) return rc::kOk;
  // Unlike in reading, a missing key is an error here, since the lines could not be filed under
  // any document.
  if (run.key.empty()) return rc::kBadUserData;
  // The header's keywords say how the header records are written, the
  // lines screen's how the lines are, the summary's what follows.
  DocumentKeywords kw = summary;
  const DocumentKeywords header = ReadDocumentKeywords(rt, TextValue::Of(run.header_options));
  kw.header_records = header.header_records;
  kw.write_cab0 = header.write_cab0;
  kw.write_cabs = header.write_cabs;
  kw.has_write_cabs = header.has_write_cabs;
  kw.write_lins = ReadDocumentKeywords(rt, TextValue::Of(run.lines_options)).write_lins;
  return WriteDocument(rt, run.header_file, run.table, TextValue::Of(run.key), kw);
}

std::string DocumentKeyOf(Runtime& rt, std::uint16_t header_file) {
  ResultMark mark(rt.results());
  const TextValue k = DocumentKey(rt, header_file);
  return k.present() ? k.str() : std::string();
}

Code NewDocumentRecord(Runtime& rt, std::uint16_t f, TextValue typed, std::string* key) {
  if (Code c = Navigate(rt, f, navflag::kNew); c >= 128) return c;
  if (!TextTrim(typed).empty()) {
    if (Code c = SetKeyFields(rt, f, 1, typed); c >= 128) return c;
  }
  if (key) *key = DocumentKeyOf(rt, f);
  return rc::kOk;
}

Code ReadDocumentByKey(Runtime& rt, DocumentRun& run, TextValue typed, std::string* key) {
  const std::uint16_t f = run.header_file;
  std::string wanted;
  // Passing the typed text through a blank record gives it its stored form. This replaces the
  // current header record even when no document is found.
  if (Code c = NewDocumentRecord(rt, f, typed, &wanted)) return c;
  const DocumentKeywords kw = ReadDocumentKeywords(rt, TextValue::Of(run.header_options));
  const Code r = ReadDocumentHeader(rt, f, TextValue::Of(wanted), kw.read_cabs);
  if (r >= 122) return r;
  // Being positioned does not prove a match, so the whole document key is compared as well.
  if (r == recstat::kPositioned && DocumentKeyOf(rt, f) == wanted) {
    *key = wanted;
    return rc::kOk;
  }
  // None: a new document under the typed key.
  if (Code c = NewDocumentRecord(rt, f, typed, key)) return c;
  // 1 is an answer and not a failure: the buffer now holds a blank record under the typed key.
  return 1;
}

Code PositionOnFirstLine(Runtime& rt, std::uint16_t lines_file, TextValue key) {
  (void)SetCurrentFile(rt, lines_file);
  const Code c = Find(rt, lines_file, 1, key, 0);
  return c >= 128 ? c : rc::kOk;
}

}  // namespace vendalo
