#include "data/index_journal.h"

#include <atomic>
#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/index_file.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

constexpr unsigned char kMagic[4] = {'V', 'I', 'J', '1'};
constexpr std::uint64_t kFirstView = 1u << 16;
// Bytes of zeros a note that lengthens the journal writes after itself.
constexpr std::size_t kZerosAhead = 4096;

// Makes the view cover [0, end) when the file holds it.
bool ViewCovers(IndexJournal& journal, std::uint64_t end) {
  if (journal.view && end <= journal.view_valid) return true;
  std::uint64_t size = 0;
  if (journal.file->Size(&size) != perr::kOk) return false;
  if (size > journal.known_size) journal.known_size = size;
  if (end > size) return false;
  if (!journal.view || size > journal.view->size()) {
    journal.view.reset();
    journal.view_valid = 0;
    std::uint64_t room = kFirstView;
    while (room < size) room *= 2;
    if (journal.file->Map(room, &journal.view) != perr::kOk) return false;
  }
  journal.view_valid = size;
  return true;
}

// Reads up to n bytes at pos, from the view when it covers them.
bool ReadBytes(IndexJournal& journal, std::uint64_t pos, void* buf, std::size_t n,
               std::size_t* got) {
  if (ViewCovers(journal, pos + n)) {
    if (journal.view->Copy(pos, buf, n)) {
      *got = n;
      return true;
    }
    journal.view_valid = 0;
  }
  return journal.file->ReadAt(pos, buf, n, got) == perr::kOk;
}

// After a write of [pos, pos + n): the file holds that much at least.
void Wrote(IndexJournal& journal, std::uint64_t pos, std::size_t n) {
  if (pos + n > journal.known_size) journal.known_size = pos + n;
  if (journal.view && pos + n > journal.view_valid && pos + n <= journal.view->size())
    journal.view_valid = pos + n;
}

bool WriteBytes(IndexJournal& journal, std::uint64_t pos, const void* buf, std::size_t n) {
  std::size_t put = 0;
  if (journal.file->WriteAt(pos, buf, n, &put) != perr::kOk || put != n) return false;
  Wrote(journal, pos, n);
  return true;
}

}  // namespace

TextValue JournalName(Runtime& rt, TextValue index_name) {
  return rt.results().PushConcat(index_name, ".jnl"_tv);
}

Code OpenJournal(Runtime& rt, TextValue index_name, bool writable, IndexJournal* journal) {
  CloseJournal(journal);
  ResultMark mark(rt.results());
  TextValue name = JournalName(rt, index_name);
  if (name.missing()) return mark.Release(name.code());
  FileSystem& fs = FilesOf(rt.platform());
  using namespace open_mode;
  // Read-only opens use the journal too (to see the writers' changes),
  // creating it when they can; a writing open without a writable journal
  // has none, and is then safe only while it is the file's one user.
  PlatformError e = fs.Open(name.view(), kRead | kWrite | kCreate, &journal->file);
  journal->writable = e == perr::kOk && writable;
  if (e != perr::kOk && !writable) e = fs.Open(name.view(), kRead, &journal->file);
  if (e != perr::kOk) {
    journal->file.reset();
    return mark.Release(rc::kFileIo);
  }
  return mark.Release(rc::kOk);
}

void CloseJournal(IndexJournal* journal) {
  journal->view.reset();
  if (journal->file) (void)journal->file->Close();
  *journal = IndexJournal();
}

Code LockJournal(IndexJournal* journal, FileLock kind) {
  if (!journal->file) return rc::kOk;
  if (journal->file->Lock(kind) != perr::kOk) return rc::kFileIo;
  journal->held = kind;
  return rc::kOk;
}

Code ReadJournalGeneration(IndexJournal& journal, std::uint32_t* generation) {
  *generation = 0;
  unsigned char bytes[kJournalHeaderBytes];
  std::size_t got = 0;
  if (!ReadBytes(journal, 0, bytes, sizeof bytes, &got)) return rc::kDiskIo;
  if (got < sizeof bytes) return rc::kOk;  // new: nothing written yet
  if (std::memcmp(bytes, kMagic, 4) == 0) {
    *generation = ReadLe32(bytes + 4);
    return rc::kOk;
  }
  // A header of zeros: entries were noted before any generation began.
  static const unsigned char kZeros[kJournalHeaderBytes] = {};
  return std::memcmp(bytes, kZeros, sizeof bytes) == 0 ? rc::kOk : rc::kDiskIo;
}

namespace {

// Appends the record numbers of the whole entries in `bytes` (each stored
// as number + 1); true when a 0, the end of the entries, was met.
bool TakeEntries(const unsigned char* bytes, std::size_t n, std::vector<std::uint32_t>* records) {
  for (std::size_t i = 0; i + 4 <= n; i += 4) {
    const std::uint32_t v = ReadLe32(bytes + i);
    if (v == 0) return true;
    records->push_back(v - 1);
  }
  return false;
}

}  // namespace

Code ReadJournalEntries(IndexJournal& journal, std::uint32_t from,
                        std::vector<std::uint32_t>* records) {
  records->clear();
  unsigned char bytes[4096];
  std::uint64_t pos = kJournalHeaderBytes + 4ull * from;
  // First from the view, as far as the file is known to reach: usually
  // the slot after this program's own last note, which ends the entries,
  // so that an operation with nothing to replay asks the system nothing.
  while (journal.view && pos + 4 <= journal.view_valid) {
    std::uint64_t n = journal.view_valid - pos;
    if (n > sizeof bytes) n = sizeof bytes;
    n &= ~std::uint64_t{3};
    if (!journal.view->Copy(pos, bytes, n)) {
      journal.view_valid = 0;
      break;
    }
    if (TakeEntries(bytes, static_cast<std::size_t>(n), records)) return rc::kOk;
    pos += n;
  }
  for (;; pos += sizeof bytes) {
    std::size_t got = 0;
    if (!ReadBytes(journal, pos, bytes, sizeof bytes, &got)) return rc::kDiskIo;
    if (TakeEntries(bytes, got, records)) return rc::kOk;
    if (got < sizeof bytes) return rc::kOk;  // the end of the file ends the entries
  }
}

bool JournalUnchanged(IndexJournal& journal, std::uint32_t generation, std::uint32_t slot) {
  const std::uint64_t end = kJournalHeaderBytes + 4ull * (slot + 1);
  if (!ViewCovers(journal, end)) return false;
  std::atomic_thread_fence(std::memory_order_acquire);
  // The header and the slot, in one copy when the slot is near (a journal
  // folded not long ago).
  unsigned char first[64];
  unsigned char header[kJournalHeaderBytes], word[4];
  bool copied;
  if (end <= sizeof first) {
    copied = journal.view->Copy(0, first, static_cast<std::size_t>(end));
    if (copied) {
      std::memcpy(header, first, sizeof header);
      std::memcpy(word, first + end - 4, sizeof word);
    }
  } else {
    copied = journal.view->Copy(0, header, sizeof header) && journal.view->Copy(end - 4, word, 4);
  }
  if (!copied) {
    journal.view_valid = 0;
    return false;
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  static const unsigned char kZeros[4] = {};
  bool known = std::memcmp(header, kMagic, 4) == 0 ||
               (generation == 0 && std::memcmp(header, kZeros, 4) == 0);
  return known && ReadLe32(header + 4) == generation && ReadLe32(word) == 0;
}

Code NoteJournalEntry(IndexJournal& journal, std::uint32_t slot, std::uint32_t r,
                      std::uint32_t count) {
  constexpr std::uint32_t kMostAtOnce = 256;
  if (count == 0 || count > kMostAtOnce) return rc::kDiskWriteError;
  const std::uint64_t pos = kJournalHeaderBytes + 4ull * slot;
  const std::size_t n = 4u * (count + 1);
  // Writing within the file costs the system less than making it longer.
  const bool within = pos + n <= journal.known_size;
  unsigned char small[4 * (kMostAtOnce + 1)];
  std::vector<unsigned char> large;
  unsigned char* bytes = small;
  if (!within) {
    large.assign(n + kZerosAhead, 0);
    bytes = large.data();
  }
  for (std::uint32_t i = 0; i < count; ++i) WriteLe32(bytes + 4 * i, r + i + 1);
  WriteLe32(bytes + 4 * count, 0);
  return WriteBytes(journal, pos, bytes, within ? n : large.size()) ? rc::kOk
                                                                    : rc::kDiskWriteError;
}

Code ClearJournalEntry(IndexJournal& journal, std::uint32_t slot) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  return WriteBytes(journal, kJournalHeaderBytes + 4ull * slot, bytes, sizeof bytes)
             ? rc::kOk
             : rc::kDiskWriteError;
}

Code StartJournalGeneration(IndexJournal& journal, std::uint32_t generation) {
  // The header and an empty slot 0, in one write.
  unsigned char bytes[kJournalHeaderBytes + 4] = {};
  std::memcpy(bytes, kMagic, 4);
  WriteLe32(bytes + 4, generation);
  return WriteBytes(journal, 0, bytes, sizeof bytes) ? rc::kOk : rc::kDiskIo;
}

bool ReadJournalFile(Runtime& rt, TextValue index_name, std::vector<std::uint32_t>* records) {
  records->clear();
  ResultMark mark(rt.results());
  TextValue name = JournalName(rt, index_name);
  if (name.missing()) return false;
  IndexJournal journal;
  if (FilesOf(rt.platform()).Open(name.view(), open_mode::kRead, &journal.file) != perr::kOk)
    return false;
  std::uint32_t generation = 0;
  bool ok = ReadJournalGeneration(journal, &generation) == rc::kOk &&
            ReadJournalEntries(journal, 0, records) == rc::kOk;
  CloseJournal(&journal);
  return ok;
}

}  // namespace vendalo
