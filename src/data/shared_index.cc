#include "data/shared_index.h"

#include <vector>

#include "core/error_record.h"
#include "core/runtime.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/record_engine.h"
#include "platform/file_system.h"

namespace vendalo {

namespace {

// Opens the index file again by its name (a new generation is a new file)
// and loads it.
Code ReloadIndex(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  (void)CloseDataStream(rt, slot->index.stream);
  slot->index.stream = kNoStream;
  bool read_only = slot->control.mode & openmode::kReadOnly;
  Code c = OpenDataStream(rt, slot->index_file(),
                          read_only ? DataOpen::kReadOnly : DataOpen::kReadWrite,
                          &slot->index.stream);
  if (c && read_only && !DataFileExists(rt, slot->index_file())) {
    // No index file yet: an empty index, as at open.
    (void)ReleaseIndex(rt, &slot->index);
    return GrowIndex(rt, &slot->index, kIndexRoomStep, kIndexRoomStep);
  }
  if (c) return rc::kDiskIo;
  std::uint32_t size = 0;
  std::uint16_t length = RecordLength(rt, f);
  if (!DataStreamSize(rt, slot->control.data_stream, &size) || length == 0) return rc::kDiskIo;
  return LoadIndex(rt, &slot->index, KeyCount(rt, f), size / length);
}

std::uint32_t CurrentEntry(const OpenFiles::Slot& slot) {
  const FileIndex& index = slot.index;
  std::uint16_t k = slot.control.current_key;
  if (!index.loaded() || k < 1 || k > index.key_count || index.position >= index.n)
    return kNoRecord;
  return index.entry(k, index.position);
}

// Puts the position back on record r after the lists changed.
void FindAgain(OpenFiles::Slot* slot, std::uint32_t r) {
  FileIndex& index = slot->index;
  if (r == kNoRecord || !index.loaded()) return;
  std::uint16_t k = slot->control.current_key;
  if (k < 1 || k > index.key_count) return;
  std::uint32_t at = FindEntry(index, k, index.n, r);
  if (at < index.n) {
    index.position = at;
    return;
  }
  slot->lost_record = r;
  if (index.position >= index.n) index.position = index.n ? index.n - 1 : 0;
}

Code Refresh(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  IndexJournal& j = slot->journal;
  if (!slot->index.loaded() && slot->index.stream == kNoStream) return rc::kOk;  // no index
  std::uint32_t generation = 0;
  if (ReadJournalGeneration(j, &generation) != rc::kOk) return rc::kDiskReadError;
  std::uint32_t current = CurrentEntry(*slot);
  bool moved = false;
  if (generation != j.generation || !slot->index.loaded()) {
    std::uint32_t position = slot->index.position;
    if (Code c = ReloadIndex(rt, f, slot)) return c;
    slot->index.position = position;
    j.generation = generation;
    j.applied = 0;
    j.pending.clear();
    j.ahead_next = j.ahead_end = 0;  // noted in a generation that is gone
    moved = true;
  }
  std::vector<std::uint32_t> fresh;
  if (ReadJournalEntries(j, j.applied, &fresh) != rc::kOk) return rc::kDiskReadError;
  if (!fresh.empty() || !j.pending.empty()) {
    // Those still pending first (a record noted again is replayed once).
    std::vector<std::uint32_t> records = j.pending;
    records.insert(records.end(), fresh.begin(), fresh.end());
    // Records beyond the data file are not written yet: they wait.
    std::uint32_t size = 0;
    std::uint16_t length = RecordLength(rt, f);
    if (!DataStreamSize(rt, slot->control.data_stream, &size) || length == 0)
      return rc::kDiskReadError;
    const std::uint32_t whole = size / length;
    std::vector<std::uint32_t> now, still;
    for (std::uint32_t r : records) (r < whole ? now : still).push_back(r);
    // A replay that fails leaves the entries to be looked at again.
    if (!now.empty()) {
      if (Code c = ReplayRecords(rt, f, now.data(), static_cast<std::uint32_t>(now.size())))
        return c;
      moved = true;
    }
    j.pending.swap(still);
    j.applied += static_cast<std::uint32_t>(fresh.size());
  }
  if (moved) {
    j.others_wrote = true;
    FindAgain(slot, current);
  }
  return rc::kOk;
}

}  // namespace

bool JournalQuiet(Runtime& rt, OpenFiles::Slot* slot) {
  IndexJournal& j = slot->journal;
  // A pending record may be written any moment without a new note.
  if (!j.open() || !slot->index.loaded() || !j.pending.empty()) return false;
  return JournalUnchanged(j, j.generation, j.applied);
}

Code BeginAccess(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot, Access access) {
  IndexJournal& j = slot->journal;
  if (!j.open() || j.optimistic) return rc::kOk;
  FileLock want = access == Access::kWrite ? FileLock::kExclusive : FileLock::kShared;
  if (j.depth++ > 0 && (j.held == FileLock::kExclusive || want == FileLock::kShared))
    return rc::kOk;
  if (Code c = LockJournal(&j, want)) return c;
  Code c = Refresh(rt, f, slot);
  // A long journal is folded into the index file (a failure only leaves
  // it long).
  if (c == rc::kOk && access == Access::kWrite && j.writable && j.applied >= kJournalFoldAt)
    (void)FoldJournal(rt, f, slot, false);
  return c;
}

void EndAccess(OpenFiles::Slot* slot) {
  IndexJournal& j = slot->journal;
  if (!j.open() || j.optimistic || j.depth == 0) return;
  if (--j.depth == 0) (void)LockJournal(&j, FileLock::kNone);
}

Code NoteChange(Runtime& rt, OpenFiles::Slot* slot, std::uint32_t r) {
  IndexJournal& j = slot->journal;
  if (!j.open()) return rc::kOk;
  j.note_slots = 1;
  if (j.writable && NoteJournalEntry(j, j.applied, r) == rc::kOk) return rc::kOk;
  return RecordError(rt, 1, module::kDataFile, rc::kDiskWriteError, rc::kDiskWriteError);
}

Code NoteNewRecord(Runtime& rt, OpenFiles::Slot* slot, std::uint32_t r) {
  IndexJournal& j = slot->journal;
  if (!j.open() || !j.writable || !slot->locked) return NoteChange(rt, slot, r);
  if (j.ahead_next < j.ahead_end && j.ahead_next == r) {
    // Noted ahead: every program that looked at that note waits for the
    // record (it lies beyond the data file until now).
    ++j.ahead_next;
    j.note_slots = 0;
    return rc::kOk;
  }
  j.ahead_next = j.ahead_end = 0;
  if (r > 0xFFFFFFFEu - kNotedAhead) return NoteChange(rt, slot, r);
  j.note_slots = 1 + kNotedAhead;
  if (NoteJournalEntry(j, j.applied, r, 1 + kNotedAhead) != rc::kOk)
    return RecordError(rt, 1, module::kDataFile, rc::kDiskWriteError, rc::kDiskWriteError);
  j.ahead_next = r + 1;
  j.ahead_end = r + 1 + kNotedAhead;
  return rc::kOk;
}

void CancelChange(OpenFiles::Slot* slot) {
  IndexJournal& j = slot->journal;
  if (!j.open() || !j.writable) return;
  if (j.note_slots == 0) return;  // a number noted ahead: its entry is replayed, harmless
  // The numbers noted ahead go with the note (the emptied slot ends the
  // entries).  Should this fail too, the note stays and is replayed:
  // harmless.
  j.ahead_next = j.ahead_end = 0;
  (void)ClearJournalEntry(j, j.applied);
}

void CommitChange(OpenFiles::Slot* slot) {
  IndexJournal& j = slot->journal;
  if (j.open() && j.writable) j.applied += j.note_slots;
}

Code FoldJournal(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot, bool always) {
  FileIndex& index = slot->index;
  IndexJournal& j = slot->journal;
  if (!index.loaded()) return rc::kOk;
  if (j.open() && !j.writable) return rc::kOk;  // read-only: the writers fold
  if (always || j.applied > 0) index.changed = true;
  if (!index.changed) return rc::kOk;
  // Never write an index that points past the data file.
  std::uint32_t size = 0;
  std::uint16_t length = RecordLength(rt, f);
  if (!DataStreamSize(rt, slot->control.data_stream, &size) || length == 0) return rc::kDiskIo;
  std::uint32_t records = size / length;
  bool beyond = static_cast<std::uint64_t>(index.n) + index.f > records;
  for (std::uint32_t i = 0; !beyond && i < index.f; ++i) beyond = index.free_list()[i] >= records;
  FlattenLists(&index);
  for (std::uint16_t k = 1; !beyond && k <= index.key_count; ++k)
    for (std::uint32_t i = 0; !beyond && i < index.n; ++i) beyond = index.key_list(k)[i] >= records;
  if (beyond) {
    (void)RecordError(rt, 1, module::kDataFile, rc::kDiskIo, rc::kDiskIo);
    (void)SetErrorDetail(rt, rc::kDiskIo, slot->data_file());
    return rc::kDiskIo;
  }
  if (Code c = SaveIndex(rt, &index, slot->index_file())) return c;
  if (!j.open()) return rc::kOk;
  // The journal's entries are in the new index file now.  Should this
  // fail, the entries stay and are replayed once more, which is harmless.
  if (StartJournalGeneration(j, j.generation + 1) == rc::kOk) {
    ++j.generation;
    j.applied = 0;
    // What was pending is not in the index written; it is looked for in
    // the data file's records again only when noted again.
    j.pending.clear();
    j.ahead_next = j.ahead_end = 0;
  }
  return rc::kOk;
}


}  // namespace vendalo
