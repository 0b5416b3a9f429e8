// Reading and writing a header-and-lines document.
#include "programs/document_store.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
#include "programs/document_line_table.h"
#include "programs/document_write_log.h"
#include "report/line_writer.h"

namespace vendalo {

namespace {

// Gives 0 for a file without a line number field, so the caller can append that many blanks
// without asking first.
std::uint16_t NLineWidth(Runtime& rt, std::uint16_t f) {
  const std::uint16_t j = LineField(rt, f);
  FieldEntry e;
  return j != kNoField && GetFieldEntry(rt, f, j, &e) ? e.width : 0;
}

// Whether key 1 of the current record of f begins with `key`.
bool KeyBegins(Runtime& rt, std::uint16_t f, const std::string& key) {
  // Compares stored bytes, so the key must have its full stored width: an unpadded "12" would also
  // match "123". An empty key matches every record.
  ResultMark mark(rt.results());
  TextValue now = CurrentKeyValue(rt, f, 1);
  return now.present() && now.size() >= key.size() &&
         std::memcmp(now.data(), key.data(), key.size()) == 0;
}

// Lays `key` over key 1 of f's current record: its bytes fill the key's
// segments in order (the stored form, as the header's key was cut).
Code LayKey(Runtime& rt, std::uint16_t f, const std::string& key) {
  KeyDescriptor kd;
  if (Code c = KeySegmentsOf(rt, f, 1, &kd)) return c;
  ResultMark mark(rt.results());
  TextValue record = rt.results().PushCopy(RecordView(rt, f, half::kCurrent));
  if (record.missing()) return mark.Release(record.code());
  // Points into the copy just pushed. Another push before this call would make it point at a
  // different result.
  char* bytes = rt.results().TopData();
  std::size_t used = 0;
  for (std::uint16_t s = 0; s < kd.segment_count && used < key.size(); ++s) {
    const KeySegment& seg = kd.segment[s];
    if (seg.start >= record.size()) break;
    // With segments of 4 and 6 bytes, a key of 7 puts 4 bytes into the first and 3 into the
    // second; the last 3 bytes of the second stay as they were. The next bound keeps the copy
    // inside the record.
    std::size_t n = std::min<std::size_t>(seg.length, key.size() - used);
    n = std::min<std::size_t>(n, record.size() - seg.start);
    std::memcpy(bytes + seg.start, key.data() + used, n);
    used += n;
  }
  return mark.Release(SetRecord(rt, f, half::kCurrent, record));
}

Code SetNumberField(Runtime& rt, std::uint16_t f, std::uint16_t j, std::uint32_t n) {
  char digits[16];
  const std::string s = std::to_string(n);
  // A 32-bit number has at most 10 digits, so the buffer holds it. No terminator is needed, as the
  // length is passed along.
  std::memcpy(digits, s.data(), s.size());
  return SetField(rt, f, j, TextValue(digits, static_cast<std::uint16_t>(s.size())));
}

// The columns of line `line` into the lines record (no clearing, no N_LINE).
Code FillColumns(Runtime& rt, std::uint16_t table, const LineTable& t, std::uint16_t line,
                 const std::string& key) {
  // The key goes in before the columns, so a column that fills a key field has the last word.
  if (Code c = LayKey(rt, t.file, key)) return c;
  for (std::uint16_t i = 1; i <= t.column_count; ++i) {
    // extra is the number of the file field the column fills; 0 marks a column that exists only in
    // the table.
    if (t.columns[i - 1].extra == 0) continue;
    ResultMark mark(rt.results());
    TextValue cell = ReadCell(rt, table, line, i);
    if (cell.missing()) return mark.Release(cell.code());
    if (Code c = SetField(rt, t.file, t.columns[i - 1].extra, cell)) return mark.Release(c);
  }
  return rc::kOk;
}

// Carries the arguments of FillForWriter through the line writer's untyped pointer. WriteLines
// reuses one instance and changes only the line, so it must stay alive during each writer call.
struct LineFill {
  std::uint16_t table;
  LineTable t;
  std::string key;
  std::string expression;
  std::uint16_t line;
};

Code FillForWriter(Runtime& rt, void* data, std::uint16_t, std::uint16_t) {
  auto* fill = static_cast<LineFill*>(data);
  (void)SetStateWord(rt, sysvar::kLNum, fill->line);
  // The columns are in the record before the expression runs, so the expression can use them and
  // replace what they set.
  if (Code c = FillColumns(rt, fill->table, fill->t, fill->line, fill->key)) return c;
  return EvaluateForEffect(rt, TextValue::Of(fill->expression));
}

// A concurrent change counts as a failure whatever IsError says of it, so that it leads to a
// rollback too.
bool Failed(Code c) { return IsError(c) || c == recstat::kConcurrentChange; }

// The document's header records (step 2).
struct HeaderPlan {
  std::uint16_t file = 0;
  std::string expression;
  std::string updates;
  std::string blank_test;
  // Stays false for WRITECAB0$, whose records are written even when blank; WRITECABS$ turns it on.
  bool blank_check = false;
};

Code WriteHeaders(Runtime& rt, DocumentWriteLog& log, const HeaderPlan& plan,
                  std::uint16_t count) {
  const std::uint16_t f = plan.file;
  // Each round starts again from this image. Otherwise values the expression put into record 1
  // would carry over into record 2.
  const std::string header = RecordView(rt, f, half::kCurrent).str();
  const std::uint16_t n_line = LineField(rt, f);
  for (std::uint16_t n = 1; n <= count; ++n) {
    ResultMark mark(rt.results());
    if (Code c = SetRecord(rt, f, half::kCurrent, TextValue::Of(header))) return c;
    (void)SetStateWord(rt, sysvar::kHNum, n);
    // The number is set before the expression runs, so the expression can use or replace it.
    if (n_line != kNoField) {
      if (Code c = SetNumberField(rt, f, n_line, n)) return c;
    }
    if (Code c = EvaluateForEffect(rt, TextValue::Of(plan.expression))) return c;
    if (plan.blank_check) {
      bool blank = false;
      if (Code c = IsBlankRecord(rt, f, TextValue::Of(plan.blank_test), &blank)) return c;
      // Skipping does not renumber: if the second of three records is blank, 1 and 3 are written.
      if (blank) continue;
    }
    // Copied because the seek below replaces the current half with whatever record it finds.
    const std::string image = RecordView(rt, f, half::kCurrent).str();
    TextValue key = KeyValue(rt, f, 1, TextValue::Of(image));
    if (key.missing()) return key.code();
    Code found = Find(rt, f, 1, key, 0);
    if (IsError(found)) return found;
    if (found == recstat::kPositioned) {
      // The record of that key stands in the saved half: save over it.
      const std::string old = RecordView(rt, f, half::kCurrent).str();
      if (Code c = SetRecord(rt, f, half::kCurrent, TextValue::Of(image))) return c;
      TextValue text = log.Updates(f, TextValue::Of(plan.updates));
      if (text.missing()) return text.code();
      if (Code c = log.Save(f); Failed(c)) return c;
      // The old record's share is taken back before the new one is added. If a quantity goes from
      // 5 to 8, a total moves by -5 and then +8, so by 3 in all.
      if (Code c = log.Undo(f, TextValue::Of(old), text)) return c;
      if (Code c = log.Apply(f, TextValue::Of(image), text)) return c;
    } else {
      if (Code c = SetRecord(rt, f, half::kCurrent, TextValue::Of(image))) return c;
      TextValue text = log.Updates(f, TextValue::Of(plan.updates));
      if (text.missing()) return text.code();
      if (Code c = log.Insert(f); Failed(c)) return c;
      if (Code c = log.Apply(f, TextValue::Of(image), text)) return c;
    }
    if (Code c = KeepRecord(rt, f)) return c;
  }
  return rc::kOk;
}

// Deletes the document's old line records, their updates taken back.
Code DeleteOldLines(Runtime& rt, DocumentWriteLog& log, std::uint16_t lf, const std::string& key,
                    TextValue selection) {
  // Each pass deletes one record; more passes than a key list can hold
  // mean a delete that did not take the record away.
  for (std::uint32_t pass = 0; pass < 0x10000; ++pass) {
    ResultMark mark(rt.results());
    // Each pass seeks the first record of the key afresh, so no position has to survive the
    // delete.
    Code found = Find(rt, lf, 1, TextValue::Of(key), 0);
    if (IsError(found)) return found;
    // The normal end: nothing is left, or the record found belongs to another document. An empty
    // key would fit every record here, which is why WriteDocument refuses one beforehand.
    if (found != recstat::kPositioned || !KeyBegins(rt, lf, key)) return rc::kOk;
    // Copied before the delete, because taking back the updates needs the values the record had.
    const std::string old = RecordView(rt, lf, half::kCurrent).str();
    TextValue text = log.Updates(lf, selection);
    if (text.missing()) return text.code();
    if (Code c = log.Delete(lf); Failed(c)) return c;
    if (Code c = log.Undo(lf, TextValue::Of(old), text)) return c;
  }
  return rc::kLoopFailure;
}

Code WriteLines(Runtime& rt, DocumentWriteLog& log, std::uint16_t table, const LineTable& t,
                const std::string& key, const LinesWriteForm& form) {
  const std::uint16_t lf = t.file;
  const std::string updates = TextTrim(form.updates).str();
  if (Code c = DeleteOldLines(rt, log, lf, key, TextValue::Of(updates))) return c;
  LineFill fill{table, t, key, TextTrim(form.expression).str(), 0};
  for (std::uint16_t line = 1; line <= t.lines_in_use; ++line) {
    ResultMark mark(rt.results());
    fill.line = line;
    // One line at a time through the line writer, without updates: they
    // follow part by part so that the log knows which took effect.
    Code c = WriteDocumentLines(rt, lf, kNoUpdatesSelection, line - 1, 1, FillForWriter, &fill);
    if (Failed(c)) return c;
    // Noted before the updates are applied, so that a failure in them still lets the rollback
    // remove this record.
    log.NoteInserted(lf, CurrentRecordNumber(rt, lf));
    // Taken after the writer has run, so it includes what the expression set. The updates work
    // from this copy, and it is put back into the buffer after them.
    const std::string image = RecordView(rt, lf, half::kCurrent).str();
    TextValue text = log.Updates(lf, TextValue::Of(updates));
    if (text.missing()) return text.code();
    if (Code u = log.Apply(lf, TextValue::Of(image), text)) return u;
    (void)SetRecord(rt, lf, half::kCurrent, TextValue::Of(image));
    if (Code k = KeepRecord(rt, lf)) return k;
  }
  return rc::kOk;
}

// The record buffers (both halves) of every open file, kept while a
// rollback reads and writes records, so that the caller's records (the
// header the user typed) are what they were.
class BufferKeeper {
 public:
  explicit BufferKeeper(Runtime& rt) : rt_(rt) {
    const std::uint16_t files = FileCount(rt);
    for (std::uint16_t f = 1; f <= files; ++f) {
      if (!IsFileOpen(rt, f)) continue;
      TextValue both = RecordView(rt, f, half::kBoth);
      if (both.present()) kept_.push_back({f, both.str()});
    }
  }
  // Has to be called explicitly, as there is no destructor that restores. After a successful write
  // the buffers therefore stay as the write left them.
  void Restore() {
    for (const auto& [f, both] : kept_)
      (void)SetRecord(rt_, f, half::kBoth, TextValue::Of(both));
  }

 private:
  Runtime& rt_;
  std::vector<std::pair<std::uint16_t, std::string>> kept_;
};

}  // namespace

TextValue DocumentKey(Runtime& rt, std::uint16_t header_file) {
  const std::uint16_t f = FileOrCurrent(rt, header_file);
  if (!FileControl(rt, f)) return TextValue::Missing(rc::kDataOutBound);
  ResultMark mark(rt.results());
  TextValue key = CurrentKeyValue(rt, f, 1);
  if (key.missing()) return mark.Return(key);
  const std::uint16_t j = LineField(rt, f);
  FieldEntry e;
  KeyDescriptor kd;
  if (j != kNoField && GetFieldEntry(rt, f, j, &e) && KeySegmentsOf(rt, f, 1, &kd) == 0) {
    // Key 1 up to where N_LINE begins.
    std::uint16_t length = 0;
    // Adds up the segments before the one that holds N_LINE. With segments of 4 and 8 bytes and
    // N_LINE starting 5 bytes into the second, the document key is the first 4 + 5 = 9 bytes.
    for (std::uint16_t s = 0; s < kd.segment_count; ++s) {
      const KeySegment& seg = kd.segment[s];
      if (e.offset >= seg.start && e.offset < seg.start + seg.length) {
        length = static_cast<std::uint16_t>(length + (e.offset - seg.start));
        return mark.Return(TextValue(key.data(), length < key.size() ? length : key.size()));
      }
      length = static_cast<std::uint16_t>(length + seg.length);
    }
  }
  // Without a line number field, or with one outside key 1, the whole key identifies the document.
  return mark.Return(key);
}

Code ReadDocumentHeader(Runtime& rt, std::uint16_t header_file, TextValue key,
                        const HeaderReadForm& form) {
  const std::uint16_t f = FileOrCurrent(rt, header_file);
  if (!FileControl(rt, f)) return rc::kDataOutBound;
  if (key.missing()) return key.code();
  std::string k = key.str();
  const std::string each = TextTrim(form.each).str();
  const std::string final_expression = TextTrim(form.final).str();
  Code result = 0;
  // With an expression for each record, all header records of the key are walked; without one, a
  // single seek is enough.
  if (!each.empty()) {
    result = Find(rt, f, 1, TextValue::Of(k), 0);
    if (IsError(result)) return result;
    for (bool first = true; result == recstat::kPositioned && KeyBegins(rt, f, k);
         first = false) {
      // The first record is left out: with three header records the expression runs for the second
      // and the third.
      if (!first) {
        if (Code c = EvaluateForEffect(rt, TextValue::Of(each))) return c;
      }
      Code next = Navigate(rt, f, navflag::kNext);
      if (IsError(next)) return next;
      if (next != recstat::kPositioned) break;
    }
    // The header shown is the first record of the key.
    result = Find(rt, f, 1, TextValue::Of(k), 0);
  } else {
    // Blanks stand in for the line number. A document key of 6 bytes and an N_LINE of 3 give a
    // seek key of 9.
    k.append(NLineWidth(rt, f), ' ');
    result = Find(rt, f, 1, TextValue::Of(k), 0);
  }
  if (result >= rc::kUserCanceled) return result;
  // The final expression also runs when the seek ended at the end of the file, not just for a
  // header that was found.
  if (result <= recstat::kEndOfFile) {
    if (Code c = EvaluateForEffect(rt, TextValue::Of(final_expression))) return c;
  }
  return result;
}

Code ReadDocumentLines(Runtime& rt, std::uint16_t table, TextValue key, TextValue read_lins) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  if (key.missing()) return key.code();
  const std::uint16_t lf = t.file;
  if (!FileControl(rt, lf)) return rc::kDataOutBound;
  const std::string k = key.str();
  const std::string expression = TextTrim(read_lins).str();
  const std::uint16_t start = t.current_line == 0 || t.current_line == kSummaryLine
                                  ? 1
                                  : t.current_line;
  if (start > t.max_lines) return rc::kDataOutBound;
  // With a maximum of 100 and a start at 98, three lines fit. Records beyond that are left unread
  // without an error.
  const std::uint32_t room = static_cast<std::uint32_t>(t.max_lines) - start + 1;
  // An empty key would match every line of every document: it reads none.
  Code result = k.empty() ? recstat::kEndOfFile : Find(rt, lf, 1, TextValue::Of(k), 0);
  std::uint32_t read = 0;
  while (!IsError(result) && result == recstat::kPositioned && KeyBegins(rt, lf, k) &&
         read < room) {
    const std::uint16_t line = static_cast<std::uint16_t>(start + read);
    for (std::uint16_t i = 1; i <= t.column_count; ++i) {
      ResultMark mark(rt.results());
      const std::uint16_t j = t.columns[i - 1].extra;
      // A column without a file field is written as empty, so no text from an earlier document
      // stays in the cell.
      TextValue value = j ? TextTrim(GetField(rt, lf, j)) : TextValue();
      if (value.missing()) return mark.Release(value.code());
      if (Code c = WriteCell(rt, table, line, i, value)) return mark.Release(c);
    }
    (void)SetStateWord(rt, sysvar::kLNum, line);
    // Runs after the line's cells are written and _LNUM is set, so it can work on the line just
    // read.
    if (Code c = EvaluateForEffect(rt, TextValue::Of(expression))) return c;
    ++read;
    result = Navigate(rt, lf, navflag::kNext);
  }
  if (IsError(result)) return result;
  // Running out of records is how the loop normally ends, so one line read already counts as
  // success. With none read, the code of the seek goes to the caller.
  if (read > 0) result = rc::kOk;
  if (Code c = SetCurrentLine(rt, table, start)) return c;
  (void)SetStateWord(rt, sysvar::kLNum, start);
  (void)SetStateWord(rt, sysvar::kIer, result);
  // The cells now match the file, so filling them must not count as an unsaved change.
  if (Code c = ClearLineChanged(rt, table, line_changed::kUnsaved)) return c;
  return result;
}

Code LineToRecord(Runtime& rt, std::uint16_t table, std::uint16_t line, TextValue key) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  if (key.missing()) return key.code();
  if (!FileControl(rt, t.file)) return rc::kDataOutBound;
  const std::string k = key.str();
  // Both halves are cleared so that fields no column fills do not keep values from the previous
  // line.
  if (Code c = ClearRecord(rt, t.file, half::kBoth)) return c;
  const std::uint16_t n_line = LineField(rt, t.file);
  // Set before the key is laid. A key from DocumentKey ends where N_LINE begins, so laying it
  // leaves the number standing.
  if (n_line != kNoField) {
    if (Code c = SetNumberField(rt, t.file, n_line, line)) return c;
  }
  return FillColumns(rt, table, t, line, k);
}

Code ApplyOverLines(Runtime& rt, std::uint16_t table, TextValue key, const FitForm& form) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  if (key.missing()) return key.code();
  if (!FileControl(rt, t.file)) return rc::kDataOutBound;
  const std::string k = key.str();
  const std::string each = TextTrim(form.each).str();
  const std::string first = TextTrim(form.first).str();
  ResultMark mark(rt.results());
  // The lines file's record serves as working space for the expressions. Both halves are kept here
  // and put back even when an expression fails.
  const std::string kept = RecordView(rt, t.file, half::kBoth).str();
  Code result = EvaluateForEffect(rt, TextValue::Of(first));
  // The first expression runs once, even for a document without lines, and a code other than 0
  // from it skips them all. The line count comes from the table as read at the start, so lines
  // added by an expression are not visited.
  for (std::uint16_t line = 1; !result && line <= t.lines_in_use; ++line) {
    ResultMark line_mark(rt.results());
    result = LineToRecord(rt, table, line, TextValue::Of(k));
    if (result) break;
    (void)SetStateWord(rt, sysvar::kLNum, line);
    result = EvaluateForEffect(rt, TextValue::Of(each));
  }
  Code back = SetRecord(rt, t.file, half::kBoth, TextValue::Of(kept));
  // A failure of the calculation takes precedence over one from putting the record back.
  return mark.Release(result ? result : back);
}

Code TakeBackPendingWrite(Runtime& rt, std::uint16_t table) {
  if (!LineTableExists(rt, table)) return rc::kInternalError;
  std::uint32_t size = 0;
  const unsigned char* pending = PendingUndo(rt, table, &size);
  if (!pending) return rc::kOk;
  DocumentWriteLog log(rt);
  BufferKeeper buffers(rt);
  if (log.Restore(pending, size)) {
    Code c = log.Rollback();
    buffers.Restore();
    // If the rollback fails again, what the log still holds replaces the stored data, and the
    // error keeps WriteDocument from writing over a half-undone document.
    if (IsError(c)) {
      const std::string rest = log.Serialize();
      (void)SetPendingUndo(rt, table, rest.data(), static_cast<std::uint32_t>(rest.size()));
      return c;
    }
  }
  return SetPendingUndo(rt, table, nullptr, 0);
}

// Works in four steps: trim the trailing lines, write the headers, replace the lines, commit the
// files. The changes of steps 2 and 3 go through the log, so a failure there can be taken back;
// once the log is cleared, that is no longer possible.
Code WriteDocument(Runtime& rt, std::uint16_t header_file, std::uint16_t table, TextValue key,
                   const DocumentKeywords& kw) {
  LineTable t;
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;
  if (key.missing()) return key.code();
  const std::uint16_t hf = FileOrCurrent(rt, header_file);
  if (!FileControl(rt, hf) || !FileControl(rt, t.file)) return rc::kDataOutBound;
  const std::string k = key.str();
  // An empty key would take every document's lines for this one's.
  if (k.empty()) return rc::kBadInputData;
  // What a failed write could not take back goes first.
  if (Code c = TakeBackPendingWrite(rt, table)) return c;
  // 1
  if (Code c = TrimLines(rt, table)) return c;
  // Read again because trimming can lower the number of lines in use, and WriteLines counts up to
  // the number in t.
  if (!ReadLineTable(rt, table, &t)) return rc::kInternalError;

  ResultMark mark(rt.results());
  // The seeks below use key 1, so the keys selected before are remembered and set again after
  // success and failure alike.
  const std::uint16_t header_key = CurrentKey(rt, hf);
  const std::uint16_t lines_key = CurrentKey(rt, t.file);
  // Created before the first write, so that it holds the header as the user typed it.
  BufferKeeper buffers(rt);
  DocumentWriteLog log(rt);
  Code result = rc::kOk;
  // 2
  HeaderPlan plan;
  bool headers = false;
  // WRITECAB0$ wins when both forms are given, and its plan has neither updates nor a blank test.
  // With neither form, only the lines are written.
  if (!TextTrim(kw.write_cab0).empty()) {
    plan.file = hf;
    plan.expression = TextTrim(kw.write_cab0).str();
    headers = true;
  } else if (kw.has_write_cabs) {
    const TextValue file = TextTrim(kw.write_cabs.file);
    // Without a file name the records go to the header file itself. A name that gives 0 stops the
    // write before anything has changed.
    plan.file = file.empty() ? hf : FileNumberOfName(rt, file);
    plan.expression = TextTrim(kw.write_cabs.expression).str();
    plan.updates = TextTrim(kw.write_cabs.updates).str();
    plan.blank_test = TextTrim(kw.write_cabs.blank_test).str();
    plan.blank_check = true;
    headers = true;
    // Another file's header records start from its record buffer as the
    // program left it; the expression fills them.
    if (plan.file == 0 || !FileControl(rt, plan.file)) result = rc::kDataOutBound;
  }
  if (!result && headers) result = WriteHeaders(rt, log, plan, kw.header_records);
  // 3
  if (!Failed(result)) result = WriteLines(rt, log, table, t, k, kw.write_lins);
  if (Failed(result)) {
    // Nothing of the document may stay: take back what was done.  The
    // original failure is what the caller hears; a rollback that cannot
    // finish leaves whole steps (a record and its updates) in place.
    const Code back = log.Rollback();
    // Has to follow the rollback, which uses the same buffers and would overwrite them again.
    buffers.Restore();
    if (IsError(back)) {
      // Kept with the document, so that the next write (or the program,
      // before it lets the document go) takes them back.
      const std::string rest = log.Serialize();
      (void)SetPendingUndo(rt, table, rest.data(), static_cast<std::uint32_t>(rest.size()));
    }
    (void)SetCurrentKey(rt, hf, header_key);
    (void)SetCurrentKey(rt, t.file, lines_key);
    // Another program's change is a refusal like a read-only file: the
    // caller must not take it for a stored document.
    if (result == recstat::kConcurrentChange) result = rc::kPermissionDenied;
    return mark.Release(result);
  }
  log.Clear();
  (void)SetCurrentKey(rt, hf, header_key);
  (void)SetCurrentKey(rt, t.file, lines_key);
  // 4
  if (Code c = CommitDataFile(rt, hf, rc::kOk)) return mark.Release(c);
  // When header and lines share one file, it is committed once.
  if (t.file != hf) {
    if (Code c = CommitDataFile(rt, t.file, rc::kOk)) return mark.Release(c);
  }
  // Cleared only after the commits, so a failed commit leaves the document marked as unsaved.
  if (Code c = ClearLineChanged(rt, table, line_changed::kUnsaved)) return mark.Release(c);
  // The code of SAVED$ becomes the result, although the document is already stored by then.
  return mark.Release(EvaluateForEffect(rt, TextTrim(kw.saved)));
}

}  // namespace vendalo
