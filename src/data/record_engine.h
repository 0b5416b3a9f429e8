// The record operations of an open data file: read and write by record
// number, navigate, search, find, insert, save changes and delete.
//
// A data file is a plain file of fixed-length records, record r at byte
// r * record length, no header; a deleted record keeps its place, its first
// byte is ESC (27) and its number is on the index's free list.  The index
// (data/index_file.h) lives in memory while the file is open; every change
// to it sets its changed flag, and it is written back at close or commit.
// Record data is written at once.
//
// Costs: a search compares about log2(N) records, copied from a shared
// view of the data file (read from the file where there is no view), so
// another program's record writes show at once.  An insert or delete moves
// list entries in memory and writes one record and two journal words.
//
// Consistency: an operation that fails (a short read or write) leaves the
// in-memory index as it was before the operation, so a later close never
// saves an index that points at records that were not written.  The list
// entries of a record that is changed or deleted are found by the key
// values of the record as it stands in the data file: the run of equal
// keys is found by bisection and searched for the record number (and, should
// the record not be in that run, the whole list is walked), so the entry
// taken out is always exactly that record's.
//
// Results: a status of recstat (0 positioned, 1 not found, 2 end of file,
// 3 new record, 6 repeated key, 7 concurrent change), stored as the file's last status by the
// operations that move, or a code: 169 (FILENOTINIT) for a file that is
// not open, 144 (INDEXCMDERROR) for a key operation on a file opened
// without index, 168 for a key that does not exist, 136 / 137 for a short
// record read / write (137 recorded under DataFile), 130 or 145 from the
// index.  File 0 means the current file.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "data/data_constants.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;

// Reads record r into the current half (into 1), the saved half (2), or
// the current half and then a copy into the saved half (3).  0 or 136.
[[nodiscard]] Code ReadRecord(Runtime& rt, std::uint16_t f, std::uint32_t r, int into);
// Writes the current half at record r.  0 or 137 (recorded under DataFile).
[[nodiscard]] Code WriteRecord(Runtime& rt, std::uint16_t f, std::uint32_t r);
// Number of whole records in the data file (its size divided by the record
// length, rounded down); 0 when the file is not open.
std::uint32_t DataRecordCount(Runtime& rt, std::uint16_t f);
// The record at the stored position of the current key's list; kNoRecord
// when there is none.
std::uint32_t CurrentRecordNumber(Runtime& rt, std::uint16_t f);

// Moves by the navigation flags (navflag): kNew blanks both halves and
// gives 3; TOP, BOT, NXT, PRV move the position, anything else stays.
// With no records the status is 2 and the position stays; a move before
// the first record gives 1 at position 0, past the last gives 2 at the
// last.  Status 0 (or 1 with kReadNear) reads the record into both halves;
// any other status blanks both.
[[nodiscard]] Code Navigate(Runtime& rt, std::uint16_t f, std::uint16_t flags);

enum class Equal : std::uint8_t { kFirst, kLast };

struct SearchResult {
  Code code = 0;               // 0, or the failure (then nothing else is set)
  std::uint16_t status = 2;    // 0 found, 1 not found with a next record, 2 past the end
  std::uint32_t position = 0;  // place in the key's list
  std::uint32_t record = kNoRecord;  // the record at that place
};
// Bisection over key k's list for `text` (an empty text counts as one
// blank; it is cut to the key's total length) compared with each record's
// key value over the text's length, so the text is a key prefix.  Found:
// the first (or last) place whose key starts with the text.  Not found:
// the first place whose key is greater.  Key 0 gives status 2.  The
// position is stored; nothing is read into the buffers.
SearchResult Search(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, Equal which);
// Makes k the current key and searches for the first equal.  Status 0, or
// 1 with kReadNear, reads the record into both halves; otherwise, with
// kNew, both halves are blanked and the key's fields set from the text (a
// new record starts with the sought key), else both are blanked.  The
// status is stored and returned.
[[nodiscard]] Code Find(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text,
                        std::uint16_t flags);
// As Find, but the record is read only when flags hold kReadNear (for
// status 0 as for status 1); otherwise the buffers are left as they are
// (kNew still starts a new record when nothing is found).
[[nodiscard]] Code FindAndRead(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text,
                               std::uint16_t flags);

// Stores the current record as a new record: the last free number, or a
// new number at the end of the data file, entered in every key's list
// after the records with an equal key.  0, or 6 when the file has no field
// "N_LINE" and another record has the same value of the current key (the
// record is stored all the same).  The position becomes the new record's
// place in the current key's list.
[[nodiscard]] Code InsertRecord(Runtime& rt, std::uint16_t f);
// When the current record differs from the saved one: writes it at the
// current record number and moves its entry in every key whose value
// changed to its new place.  0 (also when nothing changed); 2 when no
// record is positioned.
[[nodiscard]] Code SaveRecordChanges(Runtime& rt, std::uint16_t f);
// Deletes the current record: takes it out of every key's list, puts its
// number on the free list, marks it with ESC and writes it.  With kReadNear
// the saved record's current-key value is found again (so the next record
// becomes current).  0 (or the find's status); 2 when no record is
// positioned.
[[nodiscard]] Code DeleteRecord(Runtime& rt, std::uint16_t f, std::uint16_t flags);

// Brings the in-memory index in line with the data file for the given
// records (another program changed them, or a program was stopped before
// its index caught up): each is taken out of every list and the free list,
// then, in the order of its last mention, entered again as the data file
// holds it: a record marked deleted goes on the free list, a live one into
// every key's list after the records with an equal key, and a number
// beyond the data file nowhere.  Replaying a record that did not change
// leaves the lists sorted as they were.  0, or 136 / 145 / 130; after a
// failure part-way the index is given back (not loaded), so that nothing
// is saved from half-replayed lists and the next operation loads it again.
[[nodiscard]] Code ReplayRecords(Runtime& rt, std::uint16_t f, const std::uint32_t* records,
                                 std::uint32_t count);

// A quick look at whether the loaded index belongs to the data file: a
// sample of neighbouring entries of every key (at most 32 pairs) must be
// in key order, and sampled free (live) entries must (must not) be marked
// deleted.  0, or 130 when the sample shows that the index does not
// describe this data file (a rebuild makes one that does); 136 on a short
// read.
[[nodiscard]] Code CheckIndexSample(Runtime& rt, std::uint16_t f);

}  // namespace vendalo
