// The save phase of a combined file operation: what screens run before
// they navigate.  The high byte of the operation code (savebit) says
// whether to insert (kind 0x0500), delete (0x0600) or save the changes
// (0x0700) of the current record, and what to do with the file's
// relational updates around it.
//
// The relational updates and the evaluation of a blank-test expression
// belong to the scans-and-updates module and the evaluator; the phase
// reaches them through RelationalUpdates, which that module registers with
// SetRelationalUpdates.  With nothing registered no update is collected,
// applied or undone, and a blank test expression is not evaluated (only
// the key-1 rule decides whether a record is blank).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

class RelationalUpdates {
 public:
  virtual ~RelationalUpdates() = default;
  // The texts of the updates that `selection` names for file f, joined with
  // ";", as one new temporary on the result stack (empty when the file has
  // none loaded); a missing text carries the evaluation's code.
  virtual TextValue Collect(Runtime& rt, std::uint16_t f, TextValue selection) = 0;
  // Evaluates the update text for the current record (_SGN +1).
  [[nodiscard]] virtual Code Apply(Runtime& rt, std::uint16_t f, TextValue text) = 0;
  // Evaluates it for the saved record, taking its effect back (_SGN -1).
  [[nodiscard]] virtual Code Undo(Runtime& rt, std::uint16_t f, TextValue text) = 0;
  // The value of `expression` for the current record of f, as one new
  // temporary on the result stack; missing with the evaluation's code.
  virtual TextValue Evaluate(Runtime& rt, std::uint16_t f, TextValue expression) = 0;
};

// Registers the updates (not owned; null removes them).  The pointer lives
// in the open-file table.
void SetRelationalUpdates(Runtime& rt, RelationalUpdates* updates);
RelationalUpdates* GetRelationalUpdates(Runtime& rt);

// Whether f's current record counts as blank (step 1 below): its key-1
// value, less leading blanks, is empty, or `blank_test` (if not empty) gives
// the same value for it as for an all-blank record.  The record is put back
// as it was.
[[nodiscard]] Code IsBlankRecord(Runtime& rt, std::uint16_t f, TextValue blank_test, bool* blank);

// Runs the save phase of `operation` on file f (0: current):
//  1. With 0x0800 the record counts as blank when its key-1 value, less
//     leading blanks, is empty, or when `blank_test` (if not empty) gives
//     the same value for the record and for an all-blank record.  For an
//     insert (0x0800 and 0x0100 without 0x0200) of a record that is not
//     blank, unless _UPSTAT has the bit of value 64, key 1 is searched for
//     the record's key-1 value: a match ends the phase with 5.
//  2. A record that is not blank is inserted (kind 0x0500) or its changes
//     saved (kind 0x0700).
//  3. Unless 0x1000, the updates named by `update_numbers` are collected.
//  4. Kind 0x0600 deletes the current record.  With 0x0200 (and not
//     0x1000) the updates are undone for the saved record.
//  5. With 0x0100 (and not 0x1000), for a record that is not blank, the
//     updates are applied.
// The first error (128 and up) ends the phase and is returned, and so
// does status 7 of a save or delete (another program changed or deleted
// the record: nothing was written and no update follows).  Otherwise the
// result is 0, 5, or the insert's 6 (the record was stored, its key is
// repeated).
[[nodiscard]] Code SavePhase(Runtime& rt, std::uint16_t operation, std::uint16_t f,
                             TextValue update_numbers, TextValue blank_test);

}  // namespace vendalo
