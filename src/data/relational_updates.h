// Relational updates: the expressions an application writes for a data file
// to keep other files in step with its records.  When a record is saved,
// inserted or deleted, the save phase (data/save_phase.h) evaluates them
// once for the record as it was, taking its effect back (_SGN = -1), and
// once for the record as it is, applying it (_SGN = +1), so that one
// expression such as STOCK{2}=STOCK{2}+_SGN*QTY{4} serves both.
//
// Definitions come from the application prefix followed by "RELUP.DAT"
// ("RELUPSQL.DAT" when _AUXSTAT has the bit of value 2048), found along the
// document folder.  A line holds the file number in columns 1 and 2, the
// update number in columns 3 and 4 and the update text from column 5
// (leading blanks and tabs removed); lines of one file with the same update
// number are joined with ";" in file order.
//
// Storage: string list 7.  When a file's definitions are loaded, the count
// of list 7 is its base (the control record's update_base); update u is
// string base + u.  The strings from the base that the file owns are
// counted in the scan store, so that a file never reads the strings of a
// file loaded after it.  A base of 65535 means nothing is loaded.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr TextValue kNoUpdatesSelection = "NONE"_tv;
inline constexpr std::uint16_t kNoUpdateBase = 0xFFFF;

// State-word bits of the relational updates.
namespace updbit {
inline constexpr std::int32_t kAuxSql = 2048;  // _AUXSTAT: the SQL update file and matching
inline constexpr std::int32_t kUpOn = 1;       // _UPSTAT: relational updates switched on
inline constexpr std::int32_t kUpSql = 32;     // _UPSTAT: set during updates in SQL mode
}  // namespace updbit

// The name of the relational update file for the present _AUXSTAT (one new
// temporary, or a missing text).
TextValue UpdateFileName(Runtime& rt);

// The caller's mark for UnloadUpdates: the count of list 7 now.
std::uint16_t UpdateMark(Runtime& rt);

// Loads file f's definitions (f 0: the current file) when the selection is
// not "NONE" and nothing is loaded for it.  A missing update file loads no
// definitions (and is no error).  0; 168 for a file that is not declared;
// the string area's code when list 7 cannot hold them (nothing stays
// loaded then).
[[nodiscard]] Code LoadUpdates(Runtime& rt, std::uint16_t f, TextValue selection);

// Removes the strings of list 7 from `mark` on; every file whose base is at
// or above the mark forgets its definitions.  0 or the string area's code.
[[nodiscard]] Code UnloadUpdates(Runtime& rt, std::uint16_t mark);

// The update selection a caller uses for file f when its own is `selection`
// and it noted `mark` before loading:
//   "NONE" and any other non-empty text: as given;
//   empty: empty when nothing was added to list 7 since the mark; "1" when
//     at most two strings were added; with more, "1+(N_LINE{f}>0)" when the
//     file has a field N_LINE (line records use update 2, others update 1),
//     else empty.
// The file is named by its number in the formula, so the selection reads
// the file's own field whichever file is current.  One new temporary.
TextValue ResolveUpdateSelection(Runtime& rt, std::uint16_t f, TextValue selection,
                                 std::uint16_t mark);
// ResolveUpdateSelection for a selection of "" measured over the strings
// that file f's own definitions hold (what a caller that loaded them alone
// would see).  One new temporary.
TextValue DefaultUpdateSelection(Runtime& rt, std::uint16_t f);

// The texts of the selected updates of file f joined with ";": update 0
// and then, when the selection (evaluated as an expression for the
// record as it stands) gives a non-empty value other than 0, that update.
// "NONE", an empty selection's second update and updates that are not
// defined add nothing; nothing loaded gives the empty text (the selection is
// then not evaluated).  One new temporary, or a missing text carrying the
// evaluation's code.
TextValue CollectUpdates(Runtime& rt, std::uint16_t f, TextValue selection);

// Evaluates `text` for the current record of f with _SGN = +1 (apply), or
// for the saved record with _SGN = -1 (undo: the saved record stands in the
// current half meanwhile, and the current record is put back afterwards).
// Only while _UPSTAT has bit 1; _UPSTAT bit 32 follows _AUXSTAT bit 2048
// during the evaluation; _SGN and bit 32 are cleared after it.  An empty
// text does nothing.  0 or the evaluation's code (128 and above).
[[nodiscard]] Code ApplyUpdates(Runtime& rt, std::uint16_t f, TextValue text);
[[nodiscard]] Code UndoUpdates(Runtime& rt, std::uint16_t f, TextValue text);

// Registers these operations with the save phase (SetRelationalUpdates).
// The object lives in the scan store of the runtime.
void InstallRelationalUpdates(Runtime& rt);

}  // namespace vendalo
