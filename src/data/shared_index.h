// Sharing a data file between programs: every record operation runs under
// the journal's advisory lock (shared for reads, exclusive for writes) and
// first brings the in-memory index up to date with what other programs
// did: a new generation of the index file is loaded again, and the records
// named by journal entries not yet applied are replayed.  A write notes
// its record in the journal before it writes the record, so that a
// program killed at any moment leaves a journal from which the next
// program recovers everything
// (docs/SHARED_DATA_FILES.md).
//
// Files without a journal (temporary files) are used as before, by one
// program only.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "data/open_files.h"

namespace vendalo {

class Runtime;

enum class Access : std::uint8_t {
  kRead,   // shared lock
  kWrite,  // exclusive lock
};

// Takes the lock (nested calls use the outer one, converting a shared lock
// for a write) and brings the index up to date.  The current record stays
// current; when another program deleted it, slot->lost_record names it.
// 0; 136 when the journal cannot be read, 130 when a new index file cannot
// be (the index is then not loaded).
[[nodiscard]] Code BeginAccess(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot,
                               Access access);
// Ends the access BeginAccess began (the lock is given back by the
// outermost one).
void EndAccess(OpenFiles::Slot* slot);

class AccessScope {
 public:
  AccessScope(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot, Access access)
      : slot_(slot), code_(BeginAccess(rt, f, slot, access)) {}
  ~AccessScope() { EndAccess(slot_); }
  AccessScope(const AccessScope&) = delete;
  AccessScope& operator=(const AccessScope&) = delete;
  Code code() const { return code_; }

 private:
  OpenFiles::Slot* slot_;
  Code code_;
};

// True when the journal shows that nothing changed since this program
// last brought its index up to date and that no write is under way (read
// from a view of the journal, without a system call where the host has
// views).  A read may then run without the lock if this still holds when
// it is done (ReadWithoutLock); false whenever that cannot be told.
bool JournalQuiet(Runtime& rt, OpenFiles::Slot* slot);

// Runs a read operation, first without the lock: when the journal is
// quiet after it (no note since this program last brought its index up
// to date, and every writer notes before it writes), nobody wrote
// meanwhile and its result stands; otherwise the file's position words
// are put back and it runs again under the lock.  The journal is also
// looked at before, to go to the lock at once when something changed,
// unless the previous such read stood (a walk then looks once per step).
// `body` must depend only on the file's state.
template <class Body>
auto ReadWithoutLock(Runtime& rt, OpenFiles::Slot* slot, Body body) {
  if (!slot || slot->journal.depth > 0) return body();
  if (!slot->journal.last_read_stood && !JournalQuiet(rt, slot)) return body();
  const std::uint32_t position = slot->index.position;
  const ControlRecord control = slot->control;
  slot->journal.optimistic = true;
  auto result = body();
  slot->journal.optimistic = false;
  slot->journal.last_read_stood = JournalQuiet(rt, slot);
  if (slot->journal.last_read_stood) return result;
  slot->index.position = position;
  slot->control.current_key = control.current_key;
  slot->control.last_status = control.last_status;
  return body();
}

// Inside a write access: notes record r in the journal before it is
// written (0, or 137 when the journal cannot be written: the record must
// then not be written), and commits the note after the record and the
// in-memory index agree.
// (recorded under DataFile); and CancelChange takes the note back when the
// record could not be written after all.
[[nodiscard]] Code NoteChange(Runtime& rt, OpenFiles::Slot* slot, std::uint32_t r);
// NoteChange for a new record at the end of the data file.  A program
// holding the file exclusively notes kNotedAhead numbers after it in the
// same write, and its next new records then need no note of their own
// (0 or 137 as NoteChange).
inline constexpr std::uint32_t kNotedAhead = 63;
[[nodiscard]] Code NoteNewRecord(Runtime& rt, OpenFiles::Slot* slot, std::uint32_t r);
void CommitChange(OpenFiles::Slot* slot);
void CancelChange(OpenFiles::Slot* slot);

// Inside a write access (or with no journal): writes the in-memory index
// to the index file and starts a new journal generation.  Refused with 130,
// writing nothing, when the index names records the data file does not
// hold (another program truncated it).  With `always` the index is
// written even when nothing changed.
[[nodiscard]] Code FoldJournal(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot, bool always);

}  // namespace vendalo
