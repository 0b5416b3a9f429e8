// The line table of a document being edited: the lines between the header
// and the summary, held in memory until the document is written.
//
// A line table is one record of typed array 11, named by an entry of its
// pointer list (0 to 3, so at most four documents are edited at once); the
// entry number is the table's index, which the phase windows carry (65535:
// none).  The lines themselves are one memory block of owner 20: lines_in_use
// lines of line_width bytes each, for max_lines lines, blank-filled.  Column
// i (1-based) of line k (1-based) is the bytes at
// (k - 1) * line_width + offset[i - 1], width[i - 1] long.
//
// Invariants: 0 <= lines_in_use <= max_lines; every byte of a line beyond
// lines_in_use is a blank; the offsets are the running sums of the widths and
// line_width is their total.  current_line is 1-based, 0 before the lines
// phase was entered and kSummaryLine while the summary is shown; it may lie
// beyond lines_in_use (the next line to be typed).
//
// Every operation that changes lines_in_use sets _LLST to it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kNoLineTable = 0xFFFF;
inline constexpr std::uint16_t kSummaryLine = 0xFFFF;  // current line while the summary shows
inline constexpr std::uint16_t kDefaultMaxLines = 100;  // MAXLIN% 0 (or less)
inline constexpr std::uint16_t kMaxLineColumns = 64;
inline constexpr std::uint16_t kLineBlockOwner = 20;

// The table's mode, from MODE$ (ALONE, DOCUMENT, NAVIGATION).
namespace line_mode {
inline constexpr std::uint8_t kAlone = 1;
inline constexpr std::uint8_t kDocument = 2;  // also when MODE$ names none of them
inline constexpr std::uint8_t kNavigation = 4;
}  // namespace line_mode

// Changed flags: every insert and delete sets both; a line stored with other
// values than it held sets kUnsaved (MarkLineChanged); reading the lines of
// an existing document and writing the document clear kUnsaved.
namespace line_changed {
inline constexpr std::uint8_t kEver = 1;     // lines were inserted or deleted at some time
inline constexpr std::uint8_t kUnsaved = 2;  // ... since the lines were last read or written
}  // namespace line_changed

struct LineColumn {
  std::uint16_t offset = 0;  // inside a line
  std::uint16_t width = 0;
  // The lines file's field that the column's screen field is bound to
  // (0: the field is not bound to a field of the lines file).  The lines
  // are read from and written to the file through it.
  std::uint16_t extra = 0;
};

// The record in typed array 11.  Copy it out with ReadLineTable; the
// operations below keep it up to date.
struct LineTable {
  std::uint16_t column_count = 0;
  LineColumn columns[kMaxLineColumns];
  std::uint16_t line_width = 0;
  unsigned char* lines = nullptr;  // owner 20, max_lines * line_width bytes (at least 1)
  std::uint16_t max_lines = kDefaultMaxLines;
  std::uint16_t current_line = 0;
  std::uint16_t lines_in_use = 0;
  std::uint8_t mode = line_mode::kDocument;
  std::uint8_t changed = 0;
  // The lines file (dictionary number; 0: none), the file the lines are
  // read from and written to.
  std::uint8_t file = 0;
  // The steps of a write of this document that could not be taken back
  // (document_store.h): a block of owner 20, or null.
  unsigned char* pending = nullptr;
  std::uint32_t pending_size = 0;
};

// What a column is made from.
struct LineColumnSpec {
  std::uint16_t width = 0;  // 1 or more
  std::uint16_t extra = 0;  // see LineColumn::extra
};

// The mode named by a MODE$ text (trimmed, any case): the position of the
// text in "ALONE,DOCUMENT,NAVIGATION" mapped through 1, 2, 4; 2 for any
// other text.
std::uint8_t LineModeOf(TextValue mode_text);
// The maximum number of lines for a MAXLIN% value: 100 for 0 or less,
// else the value (at most 65534).
std::uint16_t MaxLinesOf(std::int32_t maxlin);

// Creates a line table of `count` columns (1 to kMaxLineColumns, each of
// width 1 or more; the line at most 65535 bytes and the block at most
// 16 MB) for lines file `file`, mode and maximum as given.  Current line 0,
// no lines in use, no changed flags; _LLST becomes 0.  *table gets the
// index.  0; 168 for columns out of range; 176 when four tables exist
// already; 145 when the block cannot be had (nothing is left behind).
[[nodiscard]] Code CreateLineTable(Runtime& rt, const LineColumnSpec* columns, std::uint16_t count,
                                   std::uint8_t file, std::uint8_t mode, std::uint16_t max_lines,
                                   std::uint16_t* table);
// Creates the line table of a lines screen (an element of typed array 4):
// one column per field of the screen (its stored width, at least 1; the
// extra value is the field number of the screen's file that the field is
// bound to), the screen's file, MODE$ and MAXLIN% from the screen's
// options.  As CreateLineTable; 168 also for a screen that does not exist
// or has no fields (or more than kMaxLineColumns).
[[nodiscard]] Code CreateLineTableFromScreen(Runtime& rt, std::uint16_t screen,
                                             std::uint16_t* table);
// Frees the table's blocks and its record.  Steps of a failed write of the
// document that are still pending are taken back first when they can be
// (TakeBackPendingWrite, document_store.h); when they cannot, they are
// dropped with the table.  0; 141 when no table has that index.
[[nodiscard]] Code FreeLineTable(Runtime& rt, std::uint16_t table);
// Whether a table has that index.
bool LineTableExists(Runtime& rt, std::uint16_t table);

// Copies the table's record out; false when there is no such table.
bool ReadLineTable(Runtime& rt, std::uint16_t table, LineTable* out);

// Current line, lines in use and maximum, read and set.  Setting the
// current line takes any value (0, kSummaryLine, a line beyond the lines in
// use); 141 for no table.
std::uint16_t CurrentLine(Runtime& rt, std::uint16_t table);  // 0 without a table
[[nodiscard]] Code SetCurrentLine(Runtime& rt, std::uint16_t table, std::uint16_t line);
std::uint16_t LinesInUse(Runtime& rt, std::uint16_t table);  // 0 without a table
std::uint8_t LineTableMode(Runtime& rt, std::uint16_t table);
std::uint8_t LineTableChanged(Runtime& rt, std::uint16_t table);
// Clears the given changed bits; 141 for no table.
[[nodiscard]] Code ClearLineChanged(Runtime& rt, std::uint16_t table, std::uint8_t bits);
// Sets the given changed bits (the document program marks a line stored
// with other values than it held); 141 for no table.
[[nodiscard]] Code MarkLineChanged(Runtime& rt, std::uint16_t table, std::uint8_t bits);

// The text of cell (line, column), cut to the column width and with its
// trailing blanks, as one new temporary on the result stack.  A line
// outside 1 to lines in use or a column outside 1 to the column count (or
// no table) gives the empty text.
TextValue ReadCell(Runtime& rt, std::uint16_t table, std::uint16_t line, std::uint16_t column);
// Stores `text` into the cell, formatted to the column width with format
// letter "A" (cut or blank-padded).  A line beyond the lines in use first
// appends blank lines up to it (_LLST follows).  168 for a line outside 1
// to the maximum or a column outside 1 to the column count (nothing
// changes); 141 for no table; a missing text's code.
[[nodiscard]] Code WriteCell(Runtime& rt, std::uint16_t table, std::uint16_t line,
                             std::uint16_t column, TextValue text);
// The whole of line k (line_width bytes; empty beyond the lines in use) as
// one new temporary.
TextValue ReadLine(Runtime& rt, std::uint16_t table, std::uint16_t line);
// Whether line k holds blanks only (true beyond the lines in use).
bool IsLineBlank(Runtime& rt, std::uint16_t table, std::uint16_t line);

// Inserts a blank line at `line` (1 to lines in use + 1): the lines from
// there move one down; when the table is full the last line drops off.
// Sets both changed flags and _LLST.  168 for a line outside 1 to
// min(lines in use + 1, maximum); 141 for no table.
[[nodiscard]] Code InsertLine(Runtime& rt, std::uint16_t table, std::uint16_t line);
// Deletes line `line` (1 to lines in use): the following lines move up, the
// freed last line is blanked.  Sets both changed flags and _LLST.  168 for
// a line outside 1 to lines in use; 141 for no table.
[[nodiscard]] Code DeleteLine(Runtime& rt, std::uint16_t table, std::uint16_t line);
// The conditional forms: `form` is "condition,expression".  When the
// condition is not true nothing happens (0); otherwise the line is inserted
// (deleted) at the current line and the expression evaluated for effect.
// An empty condition counts as true.  The condition's error code (122 and
// up), the insert's or delete's code, or the expression's code.
[[nodiscard]] Code InsertLineIf(Runtime& rt, std::uint16_t table, TextValue form);
[[nodiscard]] Code DeleteLineIf(Runtime& rt, std::uint16_t table, TextValue form);

// Drops the trailing lines that hold blanks only; a current line beyond
// the new lines in use (but not kSummaryLine or 0) follows to the last line
// kept (1 when none is kept).  _LLST follows.  141 for no table.
[[nodiscard]] Code TrimLines(Runtime& rt, std::uint16_t table);

// Empties the table: no lines in use, current line 0, changed flags
// cleared (a new document).  141 for no table.
[[nodiscard]] Code ClearLines(Runtime& rt, std::uint16_t table);

// The steps of a document write that could not be taken back, kept with
// the table until the next write of the document takes them back (see
// WriteDocument): `size` bytes (0: none, which frees them).  0; 141 for no
// table; 145 when the block cannot be had (the old steps are kept then).
[[nodiscard]] Code SetPendingUndo(Runtime& rt, std::uint16_t table, const void* bytes,
                                  std::uint32_t size);
// Where they are (null and 0 when none); valid until they are set again or
// the table is freed.
const unsigned char* PendingUndo(Runtime& rt, std::uint16_t table, std::uint32_t* size);

// The status text of the phase window's control 1480: " %s / %s" with the
// current line and the lines in use as decimal numbers (" 3 / 7"); when
// the text is longer than `room` its blanks are removed ("3/7").  No table
// gives the empty text.  One new temporary.
TextValue LineStatusText(Runtime& rt, std::uint16_t table, std::uint16_t room);

}  // namespace vendalo
