// The keywords of a header-and-lines document definition (the NUMCAB$
// table, codes 31 to 48, with LNASSIGN$ of the FD$ table and the screen
// keywords read at the summary) and the forms in which the document
// program reads their values.  docs/DOCUMENTS.md describes each form with
// an example.
//
// The values are views of the option text they were read from (a screen's
// options live in the screen's block, so they stay valid while the screen
// is in use).
#pragma once

#include <cstdint>

#include "core/text_value.h"
#include "report/report_keywords.h"

namespace vendalo {

class Runtime;

// The screen and print keywords among them keep their numbers there.
namespace doc_kw {
inline constexpr std::uint16_t kWrite = kw::kWrite;     // WRITE$: evaluated after the document is written
inline constexpr std::uint16_t kDoc = kw::kDoc;       // DOC$: the print document of the summary
inline constexpr std::uint16_t kDocSets = kw::kDocSets;   // DOCSETS$: its print settings
inline constexpr std::uint16_t kSaved = kw::kSaved;     // SAVED$: evaluated after a successful write
inline constexpr std::uint16_t kNumCab = 31;    // header records to write (empty or 0: 1)
inline constexpr std::uint16_t kWriteCab0 = 32;  // header records: "expression"
inline constexpr std::uint16_t kWriteCabs = 33;  // header records: "file,expression,updates,blank"
inline constexpr std::uint16_t kWriteLins = 34;  // lines: "updates,expression"
inline constexpr std::uint16_t kFitClc = 35;     // over the lines at the summary: "each,first"
inline constexpr std::uint16_t kFtClc = 36;
inline constexpr std::uint16_t kReadCabs = 37;  // header of a document: "each,final"
inline constexpr std::uint16_t kReadLins = 38;  // lines of a document: "expression"
inline constexpr std::uint16_t kLnIns = 39;     // conditional insert: "condition,expression"
inline constexpr std::uint16_t kLnDel = 40;     // conditional delete: "condition,expression"
inline constexpr std::uint16_t kAlarmLins = 41;  // condition before a phase is left forward
inline constexpr std::uint16_t kBounds = kw::kBounds;
inline constexpr std::uint16_t kDocTypeTxt = 43;
inline constexpr std::uint16_t kMode = 44;  // ALONE, DOCUMENT or NAVIGATION
inline constexpr std::uint16_t kFastFind = kw::kFastFind;
inline constexpr std::uint16_t kFldUpdate = 46;
inline constexpr std::uint16_t kBeginFld = kw::kBeginFld;
inline constexpr std::uint16_t kMaxLin = 48;    // lines a document may have (0: 100)
inline constexpr std::uint16_t kLnAssign = 54;  // per column beyond the screen fields: expression
}  // namespace doc_kw

// WRITECABS$: how header records are written when WRITECAB0$ is empty.
struct HeaderWriteForm {
  TextValue file;        // dictionary name or number; empty: the program's file
  TextValue expression;  // evaluated for each record (_HNUM = its number) before it is written
  TextValue updates;     // relational update selection ("" default, "NONE")
  TextValue blank_test;  // a record this finds blank is not written (save phase blank test)
};

// WRITELINS$: how the lines are written.
struct LinesWriteForm {
  TextValue updates;     // relational update selection of the lines file
  TextValue expression;  // evaluated for each line record (_LNUM = line) before it is written
};

// READCABS$: how the header of an existing document is read.
struct HeaderReadForm {
  TextValue each;   // not empty: every record of the key is read, this after each but the first
  TextValue final;  // evaluated once the header was read (result 2 or less)
};

// FITCLC$: applied over the lines when the summary opens.
struct FitForm {
  TextValue each;   // evaluated for each line (_LNUM = line) with the line in the lines record
  TextValue first;  // evaluated once before the first line (e.g. a total set to 0)
};

// Everything the document program reads from one option text.
struct DocumentKeywords {
  std::uint16_t header_records = 1;  // NUMCAB$ (at least 1)
  TextValue write_cab0;              // WRITECAB0$ (one expression, possibly empty)
  HeaderWriteForm write_cabs;        // WRITECABS$
  bool has_write_cabs = false;       // WRITECABS$ was given (not empty)
  LinesWriteForm write_lins;         // WRITELINS$
  FitForm fit;                       // FITCLC$
  HeaderReadForm read_cabs;          // READCABS$
  TextValue read_lins;               // READLINS$
  TextValue line_insert;             // LNINS$ ("condition,expression")
  TextValue line_delete;             // LNDEL$
  TextValue alarm_lines;             // ALARMLINS$
  TextValue mode;                    // MODE$
  std::int32_t max_lines = 0;        // MAXLIN% as written (0: 100)
  TextValue line_assign;             // LNASSIGN$ (comma list, item per extra column)
  TextValue write;                   // WRITE$
  TextValue doc;                     // DOC$
  TextValue doc_sets;                // DOCSETS$
  TextValue saved;                   // SAVED$
};

// Reads every keyword above from `options` (KEY:value or KEY=value items;
// names qualified by _AUX as the screen options are).  Absent keywords are
// empty.  Comma fields are taken as the list operations take them (quotes
// keep commas inside).
DocumentKeywords ReadDocumentKeywords(Runtime& rt, TextValue options);

// Comma field n (1-based) of a keyword value, trimmed; empty when absent.
TextValue KeywordField(TextValue value, std::uint16_t n);

}  // namespace vendalo
