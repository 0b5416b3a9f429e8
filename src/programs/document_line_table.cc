// The line table of a document: records of typed array 11 with one block
// of lines each.
#include "programs/document_line_table.h"

#include <cstdio>
#include <cstring>

#include "core/list_ops.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "lang/typed_arrays.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "programs/document_keywords.h"
#include "programs/document_store.h"

namespace vendalo {

namespace {

// Record width that typed array 11 must have; Load compares it before copying bytes into a
// LineTable.
constexpr std::uint16_t kWidth = sizeof(LineTable);
// Upper limit in bytes for the block of lines of one table, tested before the allocation.
constexpr std::uint32_t kMaxBlock = 16u * 1024u * 1024u;

// Copies the record, not the lines: out->lines points at the shared block, so cell bytes written
// through a copy take effect at once, while changed counters and flags last only after Store. A
// record without a lines block counts as no table.
bool Load(Runtime& rt, std::uint16_t table, LineTable* out) {
  if (table == kNoLineTable) return false;
  TypedArrays& ta = rt.store<TypedArrays>();
  if (ta.Width(tarray::kPrograms) != kWidth) return false;
  const void* p = ta.Resolve(tarray::kPrograms, table);
  if (!p) return false;
  std::memcpy(static_cast<void*>(out), p, kWidth);
  return out->lines != nullptr;
}

// Counterpart of Load. The table number names a pointer list entry, which has to be turned into
// the record's index before Put can replace the record.
Code Store(Runtime& rt, std::uint16_t table, const LineTable& t) {
  TypedArrays& ta = rt.store<TypedArrays>();
  const std::uint16_t index = ta.EntryIndex(tarray::kPrograms, table);
  if (index == TypedArrays::kNoEntry) return rc::kInternalError;
  return ta.Put(tarray::kPrograms, index, &t, kWidth);
}

unsigned char* LineAt(const LineTable& t, std::uint16_t line) {
  return t.lines + static_cast<std::size_t>(line - 1) * t.line_width;
}

// Blanks lines first to last, both included. An empty range does nothing, which ClearLines relies
// on when it passes 1 and 0 for a table without lines.
void BlankLines(const LineTable& t, std::uint16_t first, std::uint16_t last) {
  if (first > last || first == 0) return;
  std::memset(LineAt(t, first), ' ', static_cast<std::size_t>(last - first + 1) * t.line_width);
}

// Changes the caller's copy and _LLST together; the caller still has to Store the copy, or the
// record and _LLST disagree.
void SetLinesInUse(Runtime& rt, LineTable& t, std::uint16_t n) {
  t.lines_in_use = n;
  (void)SetStateWord(rt, sysvar::kLLst, n);
}

}  // namespace

std::uint8_t LineModeOf(TextValue mode_text) {
  TextValue t = TextTrim(mode_text);
  static const char* const kNames[] = {"ALONE", "DOCUMENT", "NAVIGATION"};
  // Runs parallel to kNames: the position of a matching name selects the mode, so both lists must
  // keep the same order.
  static const std::uint8_t kModes[] = {line_mode::kAlone, line_mode::kDocument,
                                        line_mode::kNavigation};
  for (int i = 0; i < 3; ++i) {
    const std::size_t n = std::strlen(kNames[i]);
    // Whole names only: "DOC" or "ALONE2" fails on length and ends at the default.
    if (t.size() != n) continue;
    bool same = true;
    for (std::size_t j = 0; j < n && same; ++j) {
      char c = t.data()[j];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      same = c == kNames[i][j];
    }
    if (same) return kModes[i];
  }
  return line_mode::kDocument;
}

std::uint16_t MaxLinesOf(std::int32_t maxlin) {
  if (maxlin <= 0) return kDefaultMaxLines;
  // 65535 is kSummaryLine and cannot also be a line number, so a value such as 70000 becomes
  // 65534.
  if (maxlin > 0xFFFE) return 0xFFFE;
  return static_cast<std::uint16_t>(maxlin);
}

Code CreateLineTable(Runtime& rt, const LineColumnSpec* columns, std::uint16_t count,
                     std::uint8_t file, std::uint8_t mode, std::uint16_t max_lines,
                     std::uint16_t* table) {
  // All argument checks come before the allocation, so a rejected call leaves nothing to free.
  if (!columns || count == 0 || count > kMaxLineColumns || max_lines == 0 ||
      max_lines == kSummaryLine)
    return rc::kDataOutBound;
  LineTable t;
  std::uint32_t width = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (columns[i].width == 0) return rc::kDataOutBound;
    // Offsets are running sums: widths 10, 5 and 8 give offsets 0, 10 and 15 and a line width of
    // 23. The narrowing loses nothing, because the sum was checked against 65535 after the
    // previous column.
    t.columns[i].offset = static_cast<std::uint16_t>(width);
    t.columns[i].width = columns[i].width;
    t.columns[i].extra = columns[i].extra;
    width += columns[i].width;
    if (width > 0xFFFF) return rc::kDataOutBound;
  }
  // Cannot overflow 32 bits: the largest product, 65535 * 65534, is 4294770690.
  const std::uint32_t size = width * max_lines;
  if (size > kMaxBlock) return rc::kDataOutBound;
  t.column_count = count;
  t.line_width = static_cast<std::uint16_t>(width);
  t.max_lines = max_lines;
  t.mode = mode;
  t.file = file;
  // Filled with blanks from the start, which sets up the rule that lines beyond those in use are
  // blank; WriteCell depends on it when it appends.
  t.lines = static_cast<unsigned char*>(rt.blocks().Allocate(kLineBlockOwner, size, ' '));
  if (!t.lines) return rc::kOutOfMemory;
  TypedArrays& ta = rt.store<TypedArrays>();
  // Width 0 is accepted besides kWidth so that the first table can set up the array; with another
  // record width nothing is inserted.
  const std::uint16_t entry =
      ta.Width(tarray::kPrograms) == 0 || ta.Width(tarray::kPrograms) == kWidth
          ? ta.InsertRecord(tarray::kPrograms, &t, kWidth)
          : TypedArrays::kNoEntry;
  // No record refers to the block yet, so it has to be freed here or it would stay allocated
  // without an owner that knows it.
  if (entry == TypedArrays::kNoEntry) {
    (void)rt.blocks().Free(kLineBlockOwner, t.lines);
    return rc::kStructMemError;
  }
  (void)SetStateWord(rt, sysvar::kLLst, 0);
  *table = entry;
  return rc::kOk;
}

Code CreateLineTableFromScreen(Runtime& rt, std::uint16_t screen, std::uint16_t* table) {
  ScreenRecord s;
  if (!ReadScreen(rt, screen, &s) || s.field_count == 0 || s.field_count > kMaxLineColumns ||
      !s.block)
    return rc::kDataOutBound;
  LineColumnSpec specs[kMaxLineColumns];
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    const FieldRecord* f = s.Field(n);
    // CreateLineTable refuses a column of width 0, so a field without stored width still gets one
    // byte.
    specs[n - 1].width = f->stored_width ? f->stored_width : 1;
    // A field bound to a file other than the screen's own gets extra 0, as an unbound one does,
    // because extra is a field number of the lines file only.
    const bool bound = (f->flags & field_flag::kFileBound) && f->file != 0 && f->file == s.file;
    specs[n - 1].extra = bound ? f->field : 0;
  }
  const TextValue options = s.options();
  const std::uint8_t mode = LineModeOf(OptionValue(rt, options, doc_kw::kMode));
  const std::uint16_t max_lines = MaxLinesOf(OptionInteger(rt, options, doc_kw::kMaxLin, 0));
  return CreateLineTable(rt, specs, s.field_count, s.file, mode, max_lines, table);
}

Code FreeLineTable(Runtime& rt, std::uint16_t table) {
  LineTable t;
  // The table must still be complete at this point, since taking back the pending write looks it
  // up by its number.
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // The document goes: what a failed write of it left in the files goes
  // first, when it can (the steps are dropped with the table otherwise).
  if (t.pending) {
    (void)TakeBackPendingWrite(rt, table);
    // Read again because taking the steps back can replace or free the pending block; the earlier
    // copy would then hold a stale pointer that is freed a second time below.
    if (!Load(rt, table, &t)) return rc::kInternalError;
  }
  // Blocks go before the record that holds their addresses. A failing Free does not stop the rest:
  // the record is removed in any case and the first error is returned.
  Code c = rt.blocks().Free(kLineBlockOwner, t.lines);
  if (t.pending) {
    Code p = rt.blocks().Free(kLineBlockOwner, t.pending);
    if (!c) c = p;
  }
  Code r = rt.store<TypedArrays>().RemoveRecord(tarray::kPrograms, table);
  return c ? c : r;
}

bool LineTableExists(Runtime& rt, std::uint16_t table) {
  LineTable t;
  return Load(rt, table, &t);
}

bool ReadLineTable(Runtime& rt, std::uint16_t table, LineTable* out) {
  return Load(rt, table, out);
}

std::uint16_t CurrentLine(Runtime& rt, std::uint16_t table) {
  LineTable t;
  // 0 is also the value before the lines phase, so a caller that must tell the two apart asks
  // LineTableExists.
  return Load(rt, table, &t) ? t.current_line : 0;
}

Code SetCurrentLine(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  t.current_line = line;
  return Store(rt, table, t);
}

std::uint16_t LinesInUse(Runtime& rt, std::uint16_t table) {
  LineTable t;
  return Load(rt, table, &t) ? t.lines_in_use : 0;
}

std::uint8_t LineTableMode(Runtime& rt, std::uint16_t table) {
  LineTable t;
  return Load(rt, table, &t) ? t.mode : 0;
}

std::uint8_t LineTableChanged(Runtime& rt, std::uint16_t table) {
  LineTable t;
  return Load(rt, table, &t) ? t.changed : 0;
}

Code MarkLineChanged(Runtime& rt, std::uint16_t table, std::uint8_t bits) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // Adds bits to those already set; kEver set by an earlier insert survives marking kUnsaved.
  t.changed = static_cast<std::uint8_t>(t.changed | bits);
  return Store(rt, table, t);
}

Code ClearLineChanged(Runtime& rt, std::uint16_t table, std::uint8_t bits) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // Other bits stay: clearing kUnsaved (2) from 3 leaves kEver (1).
  t.changed = static_cast<std::uint8_t>(t.changed & ~bits);
  return Store(rt, table, t);
}

TextValue ReadCell(Runtime& rt, std::uint16_t table, std::uint16_t line, std::uint16_t column) {
  LineTable t;
  // Limited by lines in use, not by max_lines, so a line that was never filled reads as empty text
  // without an error.
  if (!Load(rt, table, &t) || line == 0 || line > t.lines_in_use || column == 0 ||
      column > t.column_count)
    return rt.results().PushCopy(TextValue());
  const LineColumn& c = t.columns[column - 1];
  TextValue cell(reinterpret_cast<const char*>(LineAt(t, line) + c.offset), c.width);
  return rt.results().PushCopy(TextTrim(cell, 2));
}

Code WriteCell(Runtime& rt, std::uint16_t table, std::uint16_t line, std::uint16_t column,
               TextValue text) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // Tested before the table grows, so a failed value neither appends lines nor moves _LLST.
  if (text.missing()) return text.code();
  if (line == 0 || line > t.max_lines || column == 0 || column > t.column_count)
    return rc::kDataOutBound;
  if (line > t.lines_in_use) {
    // The lines beyond those in use are blank already (invariant).
    SetLinesInUse(rt, t, line);
    if (Code c = Store(rt, table, t)) return c;
  }
  const LineColumn& c = t.columns[column - 1];
  unsigned char* cell = LineAt(t, line) + c.offset;
  // In a column of width 5, "AB" is stored as "AB" and three blanks, and "ABCDEFG" as "ABCDE". The
  // padding also wipes what a longer earlier value left behind.
  const std::uint16_t n = text.size() < c.width ? text.size() : c.width;
  if (n) std::memcpy(cell, text.data(), n);
  std::memset(cell + n, ' ', c.width - n);
  return rc::kOk;
}

TextValue ReadLine(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!Load(rt, table, &t) || line == 0 || line > t.lines_in_use)
    return rt.results().PushCopy(TextValue());
  // The line is handed out unsplit and with its trailing blanks; the column offsets apply to the
  // text as they do to the block.
  return rt.results().PushCopy(
      TextValue(reinterpret_cast<const char*>(LineAt(t, line)), t.line_width));
}

bool IsLineBlank(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!Load(rt, table, &t) || line == 0 || line > t.lines_in_use) return true;
  const unsigned char* p = LineAt(t, line);
  // Compares bytes with the blank only, so a zero byte in a cell makes the line count as filled.
  for (std::uint16_t i = 0; i < t.line_width; ++i)
    if (p[i] != ' ') return false;
  return true;
}

Code InsertLine(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // One past the last line is allowed, which appends a blank line, but never past max_lines, where
  // the block ends.
  const std::uint16_t limit =
      t.lines_in_use < t.max_lines ? static_cast<std::uint16_t>(t.lines_in_use + 1) : t.max_lines;
  if (line == 0 || line > limit) return rc::kDataOutBound;
  // Taken before the count changes, because it decides both how many lines move and whether the
  // count grows.
  const bool full = t.lines_in_use == t.max_lines;
  // Lines line .. last kept move one down; with a full table the last drops off.
  const std::uint16_t last_kept = full ? static_cast<std::uint16_t>(t.lines_in_use - 1)
                                       : t.lines_in_use;
  if (last_kept >= line)
    std::memmove(LineAt(t, static_cast<std::uint16_t>(line + 1)), LineAt(t, line),
                 static_cast<std::size_t>(last_kept - line + 1) * t.line_width);
  BlankLines(t, line, line);
  t.changed |= line_changed::kEver | line_changed::kUnsaved;
  SetLinesInUse(rt, t, full ? t.lines_in_use : static_cast<std::uint16_t>(t.lines_in_use + 1));
  return Store(rt, table, t);
}

Code DeleteLine(Runtime& rt, std::uint16_t table, std::uint16_t line) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  if (line == 0 || line > t.lines_in_use) return rc::kDataOutBound;
  if (line < t.lines_in_use)
    std::memmove(LineAt(t, line), LineAt(t, static_cast<std::uint16_t>(line + 1)),
                 static_cast<std::size_t>(t.lines_in_use - line) * t.line_width);
  // After the move the old last line still holds a second copy of its text, or the deleted text
  // itself; it must be blank before it falls outside the lines in use.
  BlankLines(t, t.lines_in_use, t.lines_in_use);
  t.changed |= line_changed::kEver | line_changed::kUnsaved;
  SetLinesInUse(rt, t, static_cast<std::uint16_t>(t.lines_in_use - 1));
  return Store(rt, table, t);
}

namespace {

// Shared body of both conditional forms. The table is checked first, so the condition is not
// evaluated for a table that does not exist.
Code LineIf(Runtime& rt, std::uint16_t table, TextValue form, bool insert) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  if (form.missing()) return form.code();
  const TextValue condition = TextTrim(ListField(form, ',', 1));
  const TextValue expression = TextTrim(ListRest(form, ','));
  Code test = ConditionTest(rt, condition);
  // The test's result carries both truth and failure: codes from kUserCanceled up are passed on, 1
  // means true, and the remaining values mean that nothing is done.
  if (test >= rc::kUserCanceled) return test;
  if (test != 1) return rc::kOk;
  const std::uint16_t line = t.current_line == 0 ? 1 : t.current_line;
  Code c = insert ? InsertLine(rt, table, line) : DeleteLine(rt, table, line);
  if (IsError(c)) return c;
  // Runs after the line has moved, so the expression sees the new _LLST, and it is skipped when
  // the insert or delete failed.
  return EvaluateForEffect(rt, expression);
}

}  // namespace

Code InsertLineIf(Runtime& rt, std::uint16_t table, TextValue form) {
  return LineIf(rt, table, form, true);
}

Code DeleteLineIf(Runtime& rt, std::uint16_t table, TextValue form) {
  return LineIf(rt, table, form, false);
}

Code TrimLines(Runtime& rt, std::uint16_t table) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  std::uint16_t n = t.lines_in_use;
  while (n > 0 && IsLineBlank(rt, table, n)) --n;
  SetLinesInUse(rt, t, n);
  if (t.current_line != 0 && t.current_line != kSummaryLine && t.current_line > n)
    t.current_line = n ? n : 1;
  return Store(rt, table, t);
}

Code ClearLines(Runtime& rt, std::uint16_t table) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // Must run before the count is set to 0, because the count tells which lines hold text.
  BlankLines(t, 1, t.lines_in_use);
  SetLinesInUse(rt, t, 0);
  t.current_line = 0;
  t.changed = 0;
  return Store(rt, table, t);
}

Code SetPendingUndo(Runtime& rt, std::uint16_t table, const void* bytes, std::uint32_t size) {
  LineTable t;
  if (!Load(rt, table, &t)) return rc::kInternalError;
  // Stays null for size 0, so the code below then frees the old steps and records none.
  unsigned char* block = nullptr;
  if (size) {
    if (!bytes) return rc::kDataOutBound;
    block = static_cast<unsigned char*>(rt.blocks().Allocate(kLineBlockOwner, size, 255));
    if (!block) return rc::kOutOfMemory;
    std::memcpy(block, bytes, size);
  }
  // The old block goes only once the new one is allocated and filled, so a failed allocation keeps
  // the old steps, and bytes may even point into the old block.
  if (t.pending) (void)rt.blocks().Free(kLineBlockOwner, t.pending);
  t.pending = block;
  t.pending_size = size;
  return Store(rt, table, t);
}

const unsigned char* PendingUndo(Runtime& rt, std::uint16_t table, std::uint32_t* size) {
  LineTable t;
  const bool has = Load(rt, table, &t) && t.pending;
  // size may be null when the caller wants only the address.
  if (size) *size = has ? t.pending_size : 0;
  return has ? t.pending : nullptr;
}

TextValue LineStatusText(Runtime& rt, std::uint16_t table, std::uint16_t room) {
  LineTable t;
  if (!Load(rt, table, &t)) return rt.results().PushCopy(TextValue());
  char text[32];
  int n = std::snprintf(text, sizeof text, " %u / %u", static_cast<unsigned>(t.current_line),
                        static_cast<unsigned>(t.lines_in_use));
  if (n < 0) n = 0;
  if (n > room) {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (text[i] != ' ') text[k++] = text[i];
    n = k;
  }
  return rt.results().PushCopy(TextValue(text, static_cast<std::uint16_t>(n)));
}

}  // namespace vendalo
