// The relation operation: finds the record that a relation of the
// dictionary points to in another file and reads, updates, creates or
// deletes it; and update matching, which updates every record whose key
// starts with a key text.
//
// A file's relation text (data/dictionary.h RelationText) is a list of
// options joined with ":", each keyed TRnKk (target file T, relation n,
// key k of the target file, for example 2R1K3) with an expression as its
// value that gives the key value to look for in the target file.
//
// _RELRES tells the caller what happened: 4 a record was created, 12 one
// was deleted, 2 the target was walked (field paging); 0 otherwise.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace relflag {
inline constexpr std::uint16_t kNew = 0x01;       // a find that fails starts a new record
inline constexpr std::uint16_t kReadNear = 0x02;  // status 1 reads the next record (paging)
inline constexpr std::uint16_t kCreate = 0x04;    // insert the record when it is not found
inline constexpr std::uint16_t kCondition = 0x08; // the text is a condition (with 4: delete)
inline constexpr std::uint16_t kDelete = kCreate | kCondition;
inline constexpr std::uint16_t kAnyKey = 0x10;    // FILEREL: keep flag 2 whatever the last key
}  // namespace relflag

// _SCRSTAT bit of field paging.
inline constexpr std::int32_t kScrStatPaging = 64;
// _LASTKEY of the key that pages backwards.
inline constexpr std::int32_t kLastKeyPageUp = 23;

// Runs relation `relation` of file f (0: current) into `target`:
//  1. _RELRES = 0.  The option keyed target R relation K k is taken from
//     f's relation text; none: 163 (BADINPUTDATA, the key "TRnK" as
//     detail).  Its value, evaluated as text, is the key value; an
//     evaluation code ends the operation.  An empty key value: 0.
//  2. While _UPSTAT has bit 32 (SQL mode) and the flags are no delete: with
//     a text, update matching in the target with key k; without, 0.
//  3. Otherwise the key value is found with key k in the target (flags 1
//     and 2; flag 2 is dropped when the key value is blank and _SCRSTAT has
//     no bit 64):
//     - delete (4 and 8): a record found is deleted, _RELRES 12;
//     - without flag 8: a record found with a text given has the text
//       evaluated and its changes saved; a record not found (status 1 or
//       2) with flag 4 starts as a new record holding the key value in its
//       key fields, has the text evaluated and is inserted (_RELRES 4) --
//       unless the key value is blank: no record is made with a blank key;
//     - with flag 2 and _SCRSTAT bit 64, after a result of 2 or less: one
//       step to the previous record (_LASTKEY 23) or the next, and with flag
//       8 more steps while the text, read as a condition, is false; then
//       _RELRES 2 and _SCRSTAT bit 64 cleared.
// After a record is saved or inserted its buffer halves are equal again.
// Result: 0, the status of the find (or of the insert or the walk), or the
// first code of 128 and above.
[[nodiscard]] Code RelationOperation(Runtime& rt, std::uint16_t f, std::uint16_t target,
                                     std::uint16_t relation, std::uint16_t flags,
                                     TextValue text);

// Update matching on file f with key k: the file's state is saved; the key
// text is found; when it is not found and flag 4 is set, a new record with
// the key text in its key fields is inserted (_RELRES 4; not for a blank key
// text); then, while the
// current record's key starts with the key text: the text is evaluated,
// the record's changes saved, and the next record read.  The state is put
// back in every case.  At most as many records as the data file holds are
// visited, so a text that changes the key cannot keep the walk going.
// 0, or the first code of 128 and above.
[[nodiscard]] Code UpdateMatching(Runtime& rt, std::uint16_t f, std::uint16_t k,
                                  TextValue key_text, std::uint16_t flags, TextValue text);

}  // namespace vendalo
