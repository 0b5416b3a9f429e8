// Reading and writing a header-and-lines document: the header records in
// the program's file, one record per line in the lines file (numbered by
// its field N_LINE), and the relational updates that keep other files (the
// items' stock) in step with them.
//
// The document key is what ties them: the key-1 value of the header's
// record (without the N_LINE part when the header file has one); the lines
// file's records of a document are those whose key 1 begins with it, and a
// line record gets it at the start of its key 1 when it is written.
//
// Writing is all or nothing: every record operation and every relational
// update part of a write is noted in an undo log held in memory, and when
// any step fails (a disk error, a file locked or opened read only, an update
// that cannot apply) the steps done so far are undone in reverse order
// before the error is returned, so the files hold the document as it was
// before.  docs/DOCUMENTS.md says what is written, in which order, and what
// happens when the undo itself cannot be done.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "programs/document_keywords.h"

namespace vendalo {

class Runtime;

// The document key of the header file's current record, as one new
// temporary on the result stack; a missing text with 168 for a file that
// is not declared.
TextValue DocumentKey(Runtime& rt, std::uint16_t header_file);

// Reads the header of an existing document into header_file's record
// buffer (READCABS$): the key is `key`, extended with blanks by the width of
// N_LINE when the file has one.  With form.each not empty every record of
// the file whose key 1 begins with the key is read in key order and
// form.each evaluated after each record but the first; otherwise one record
// is read by the key (key 1).  A result of 2 or less then evaluates
// form.final.  The result: the read's status (0 found, 1 or 2 none) or
// the first code of 122 and up.
[[nodiscard]] Code ReadDocumentHeader(Runtime& rt, std::uint16_t header_file, TextValue key,
                                      const HeaderReadForm& form);

// Reads the lines of an existing document into the line table (READLINS$):
// the current line becomes at least 1; the lines file's records whose key
// 1 begins with `key` are read in key order, at most maximum - current + 1
// of them, and each becomes the line at the current line and on: every
// column with an extra value gets that field of the record (display form),
// then `read_lins` is evaluated with _LNUM at the line.  Afterwards the
// current line is put back and copied to _LNUM, the result (when below
// 128) stored in _IER and the unsaved flag cleared.  The result: 0 or the
// scan's end status (2 when the records ran out), or a code of 128 and up.
// An empty key reads nothing (2).  141 for no table.
[[nodiscard]] Code ReadDocumentLines(Runtime& rt, std::uint16_t table, TextValue key,
                                     TextValue read_lins);

// Puts line `line` of the table into the lines file's current record: the
// record blanked, the key laid over the start of key 1, N_LINE (when the
// file has it) set to the line number, and every column with an extra
// value stored into its field.  0 or the first failure's code.
[[nodiscard]] Code LineToRecord(Runtime& rt, std::uint16_t table, std::uint16_t line,
                                TextValue key);

// FITCLC$: form.first once, then, for every line in use, the line put into
// the lines record (LineToRecord, _LNUM = line) and form.each evaluated for
// effect.  The lines file's record buffer is given back afterwards.  0 or
// the first code of 128 and up.
[[nodiscard]] Code ApplyOverLines(Runtime& rt, std::uint16_t table, TextValue key,
                                  const FitForm& form);

// Takes back the steps of an earlier write of this document that failed
// and could not be taken back then (the disk stayed full, say); the table
// keeps them until this succeeds.  WriteDocument does it first, and
// FreeLineTable tries it before the table goes.  0 when
// there were none or all are taken back; else the code of the step that
// still cannot be (the steps stay).  141 for no table.
[[nodiscard]] Code TakeBackPendingWrite(Runtime& rt, std::uint16_t table);

// Writes the document, all or nothing:
//  1. trailing blank lines are dropped (TrimLines);
//  2. the header records: with kw.write_cab0 not empty, kw.header_records
//     records of header_file, each the header as it stands in the record
//     buffer (current half) with _HNUM = its number (and N_LINE = its
//     number when the file has one), kw.write_cab0 evaluated, then saved
//     over the record of the same key 1 (its relational updates taken back
//     for the old record and applied for the new) or inserted (updates
//     applied) when there is none; else, with WRITECABS$ given, the same
//     with its file (each record starting from that file's record buffer),
//     expression and update selection, a record that its blank test finds
//     blank (or whose key 1 is blank) not written; with neither, no header
//     record is written;
//  3. the lines: the document's old line records (key 1 beginning with
//     `key`) are deleted, their updates taken back (the stock given back),
//     then every line is written through the line writer: the key laid over
//     key 1, N_LINE = its number, the bound columns in their fields,
//     _LNUM = its number, WRITELINS$'s expression evaluated, then inserted
//     and its updates (WRITELINS$'s selection) applied;
//  4. the header and lines files are committed; then the unsaved flag is
//     cleared and kw.saved evaluated.
// First the steps of an earlier failed write still pending are taken back
// (TakeBackPendingWrite; when that fails its code is returned and nothing
// is written).  The result is 0 when the document is stored.  When a step
// of 2 or 3 fails, everything done so far is taken back (the header note;
// what cannot be is kept with the table for the next write) and the step's
// code is returned: 128 and up, or 175 when another program changed
// a record of the document meanwhile (status 7).  The line table keeps its
// lines (apart from the trim), so the user may try again.  A failing commit
// or SAVED$ returns its code but takes nothing back: the records are
// stored by then.  141 for no table; 168 for a file that is not declared;
// 163 for an empty key (which every line record begins with).
// The header and lines files keep their current key.
[[nodiscard]] Code WriteDocument(Runtime& rt, std::uint16_t header_file, std::uint16_t table,
                                 TextValue key, const DocumentKeywords& kw);

}  // namespace vendalo
