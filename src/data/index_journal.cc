#include "data/index_journal.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/file_queries.h"
#include "data/index_file.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

constexpr unsigned char kMagic[4] = {'V', 'I', 'J', '1'};

bool ReadAll(File& file, std::uint64_t pos, void* buf, std::size_t n, std::size_t* got) {
  return file.ReadAt(pos, buf, n, got) == perr::kOk;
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
  if (journal->file) (void)journal->file->Close();
  *journal = IndexJournal();
}

Code LockJournal(IndexJournal* journal, FileLock kind) {
  if (!journal->file) return rc::kOk;
  if (journal->file->Lock(kind) != perr::kOk) return rc::kFileIo;
  journal->held = kind;
  return rc::kOk;
}

Code ReadJournalHeader(IndexJournal& journal, JournalHeader* header) {
  *header = JournalHeader();
  unsigned char bytes[kJournalHeaderBytes];
  std::size_t got = 0;
  if (!ReadAll(*journal.file, 0, bytes, sizeof bytes, &got)) return rc::kDiskIo;
  if (got < sizeof bytes) return rc::kOk;  // new: nothing written yet
  if (std::memcmp(bytes, kMagic, 4) != 0) return rc::kDiskIo;
  header->generation = ReadLe32(bytes + 4);
  header->count = ReadLe32(bytes + 8);
  return rc::kOk;
}

Code ReadJournalEntries(IndexJournal& journal, std::uint32_t from, std::uint32_t to,
                        std::vector<std::uint32_t>* records) {
  records->clear();
  if (to <= from) return rc::kOk;
  std::vector<unsigned char> bytes(4ull * (to - from));
  std::size_t got = 0;
  if (!ReadAll(*journal.file, kJournalHeaderBytes + 4ull * from, bytes.data(), bytes.size(), &got))
    return rc::kDiskIo;
  for (std::size_t i = 0; i + 4 <= got; i += 4) {
    std::uint32_t v = ReadLe32(bytes.data() + i);
    if (v == 0) break;
    records->push_back(v - 1);
  }
  return rc::kOk;
}

Code NoteJournalEntry(IndexJournal& journal, std::uint32_t slot, std::uint32_t r) {
  unsigned char bytes[8];
  WriteLe32(bytes, r + 1);
  WriteLe32(bytes + 4, 0);
  std::size_t put = 0;
  if (journal.file->WriteAt(kJournalHeaderBytes + 4ull * slot, bytes, sizeof bytes, &put) !=
          perr::kOk ||
      put != sizeof bytes)
    return rc::kDiskWriteError;
  return rc::kOk;
}

Code ClearJournalEntry(IndexJournal& journal, std::uint32_t slot) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  std::size_t put = 0;
  if (journal.file->WriteAt(kJournalHeaderBytes + 4ull * slot, bytes, sizeof bytes, &put) !=
          perr::kOk ||
      put != sizeof bytes)
    return rc::kDiskWriteError;
  return rc::kOk;
}

Code CommitJournal(IndexJournal& journal, std::uint32_t generation, std::uint32_t count) {
  unsigned char bytes[kJournalHeaderBytes + 4];
  std::memcpy(bytes, kMagic, 4);
  WriteLe32(bytes + 4, generation);
  WriteLe32(bytes + 8, count);
  WriteLe32(bytes + 12, 0);
  WriteLe32(bytes + 16, 0);
  // A fresh generation starts with an empty slot 0.
  std::size_t n = count == 0 ? sizeof bytes : kJournalHeaderBytes;
  std::size_t put = 0;
  if (journal.file->WriteAt(0, bytes, n, &put) != perr::kOk || put != n) return rc::kDiskIo;
  return rc::kOk;
}

bool ReadJournalFile(Runtime& rt, TextValue index_name, std::vector<std::uint32_t>* records) {
  records->clear();
  ResultMark mark(rt.results());
  TextValue name = JournalName(rt, index_name);
  if (name.missing()) return false;
  IndexJournal journal;
  if (FilesOf(rt.platform()).Open(name.view(), open_mode::kRead, &journal.file) != perr::kOk)
    return false;
  JournalHeader header;
  bool ok = ReadJournalHeader(journal, &header) == rc::kOk &&
            ReadJournalEntries(journal, 0, header.count + 1, records) == rc::kOk;
  CloseJournal(&journal);
  return ok;
}

}  // namespace vendalo
