// The change journal of an index file: the numbers of the records that
// programs changed since the index file was last written, so that every
// program sharing the data file can bring its in-memory index up to date
// and a program that was killed loses nothing (docs/SHARED_DATA_FILES.md).
//
// File (the index file's name followed by ".jnl"), every number an unsigned
// 32-bit little-endian word:
//   offset 0    the bytes "VIJ1"
//   offset 4    G, the generation: the number of times the index file was
//               written since the journal was made
//   offset 8    0, 0
//   offset 16   entry i at 16 + 4i: record number + 1 of the i-th change
//               since the index file of generation G was written; the
//               entries end at the first slot that holds 0
// A writer notes its record (the entry and a 0 after it) before it writes
// the record.  Replaying a record number (taking the record out of every
// list and entering it again as the data file now holds it) is harmless
// when the record did not change, so an entry whose write never happened
// (the program was killed) is simply replayed too.  A missing or empty
// journal reads as G = 0 with no entries.
//
// The journal is also the file whose advisory lock every program holds
// around an operation: shared for reads, exclusive for writes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/file_system.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint32_t kJournalHeaderBytes = 16;
// A journal with this many entries is folded into the index file.
inline constexpr std::uint32_t kJournalFoldAt = 16384;

// One program's view of a journal.
struct IndexJournal {
  std::unique_ptr<File> file;  // null: no journal (temporary files, or it cannot be opened)
  bool writable = false;
  std::uint32_t generation = 0;  // of the index in memory
  std::uint32_t applied = 0;     // entries already looked at (in the index in memory or pending)
  // Records named by entries looked at while they lay beyond the data
  // file (noted ahead by a program holding the file exclusively, or a
  // note whose write never came): replayed once the data file holds them.
  std::vector<std::uint32_t> pending;
  // Numbers this program noted ahead for its next new records (an
  // exclusive open): [ahead_next, ahead_end), in this generation.
  std::uint32_t ahead_next = 0, ahead_end = 0;
  // Slots the last note took (0: it used a number noted ahead).
  std::uint32_t note_slots = 0;
  FileLock held = FileLock::kNone;
  std::uint16_t depth = 0;       // nested accesses under `held`
  // Set when bringing the index up to date took in other programs'
  // changes (or loaded the index file), cleared when the data file's size
  // is asked: while clear, the data file holds what this program saw and
  // wrote and nothing more (data/record_engine.cc, RefuseWhenCut).
  bool others_wrote = true;
  // A read running without the lock, to be checked afterwards
  // (data/shared_index.h).
  bool optimistic = false;
  // The last read without the lock stood (the journal was quiet after
  // it): the next one runs without looking first, as its look afterwards
  // decides alone.
  bool last_read_stood = false;
  // A view of the journal's first bytes (null: reads go to the file), and
  // how many bytes the file held when last asked.
  std::unique_ptr<FileMapping> view;
  std::uint64_t view_valid = 0;
  // The file holds at least this many bytes (journals never shrink).
  std::uint64_t known_size = 0;
  bool open() const { return file != nullptr; }
};

// The journal's name for an index file name, as a temporary.
TextValue JournalName(Runtime& rt, TextValue index_name);

// Opens (creating it when missing) the journal of `index_name`; a
// read-only open that cannot create it opens it read-only.  0, or 131
// when it cannot be opened (a writing open then has no journal).
[[nodiscard]] Code OpenJournal(Runtime& rt, TextValue index_name, bool writable,
                               IndexJournal* journal);
void CloseJournal(IndexJournal* journal);

[[nodiscard]] Code LockJournal(IndexJournal* journal, FileLock kind);

// The generation (0 for a journal shorter than its header); 0 or 130 for
// a read failure or a file that is not a journal.
[[nodiscard]] Code ReadJournalGeneration(IndexJournal& journal, std::uint32_t* generation);
// The record numbers of the entries from slot `from` to the first empty
// slot.  0 or 130.
[[nodiscard]] Code ReadJournalEntries(IndexJournal& journal, std::uint32_t from,
                                      std::vector<std::uint32_t>* records);
// True when slot `slot` is empty and the generation is `generation`, read
// from the view without a system call where it covers them; false also
// when that cannot be told.
bool JournalUnchanged(IndexJournal& journal, std::uint32_t generation, std::uint32_t slot);
// Writes records r .. r + count - 1 into the slots from `slot` on and
// empties the slot after them, in one write; a note that makes the file
// longer also writes zeros ahead (slots past the first empty one mean
// nothing), so that the next notes write within the file.  0 or 137.
[[nodiscard]] Code NoteJournalEntry(IndexJournal& journal, std::uint32_t slot, std::uint32_t r,
                                    std::uint32_t count = 1);
// Empties slot `slot` (a note taken back).
[[nodiscard]] Code ClearJournalEntry(IndexJournal& journal, std::uint32_t slot);
// Starts generation `generation` with no entries.  0 or 130.
[[nodiscard]] Code StartJournalGeneration(IndexJournal& journal, std::uint32_t generation);

// Reads the whole journal of `index_name` without locking or creating
// it: the record numbers of its entries.  False when there is no journal.
bool ReadJournalFile(Runtime& rt, TextValue index_name, std::vector<std::uint32_t>* records);

}  // namespace vendalo
