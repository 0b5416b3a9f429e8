/*
 * Reads the whole records of a data file into memory, splits them by their first byte into deleted
 * and live ones, and sorts the live ones once per key. RebuildIndex checks the file number, makes
 * both names and opens the journal, then leaves the reading, sorting and writing to Rebuild. The
 * journal moves to its next generation only after the index has been written, and is closed last.
 */
#include "data/index_rebuild.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/data_file_names.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/index_file.h"
#include "data/index_journal.h"

namespace vendalo {

namespace {

// WriteIndexFile is the last step, so a failure before it leaves the index file untouched.
Code Rebuild(Runtime& rt, std::uint16_t f, TextValue data_name, TextValue index_name,
             RebuildReport* report) {
  FileEntry file;
  // A record length of zero is refused here because the size is divided by it below.
  if (!GetFileEntry(rt, f, &file) || file.record_length == 0) return rc::kDataOutBound;
  const std::uint16_t length = file.record_length;
  std::uint16_t data = kNoStream;
  if (OpenDataStream(rt, data_name, DataOpen::kReadOnly, &data) != rc::kOk)
    return rc::kFileNotFound;
  std::uint32_t size = 0;
  if (!DataStreamSize(rt, data, &size)) {
    (void)CloseDataStream(rt, data);
    return rc::kFileNotFound;
  }
  // With records of 100 bytes, a file of 1050 bytes gives 10 records and 50 partial bytes.
  report->records = size / length;
  report->partial_bytes = size % length;
  std::vector<char> records;
  try {
    records.resize(static_cast<std::size_t>(report->records) * length);
  } catch (const std::bad_alloc&) {
    (void)CloseDataStream(rt, data);
    return rc::kOutOfMemory;
  }
  std::uint32_t got = 0;
  // A file without a whole record skips the read; got stays 0, which is the length expected below,
  // and an empty index is written.
  if (!records.empty()) ReadDataAt(rt, data, 0, records.data(), size - size % length, &got);
  (void)CloseDataStream(rt, data);
  if (got != size - size % length) return rc::kDiskReadError;
  auto record = [&](std::uint32_t r) { return records.data() + std::size_t{r} * length; };

  std::vector<std::uint32_t> live, free_list;
  // Record numbers are added in ascending order, which the stable sort below relies on for equal
  // keys.
  for (std::uint32_t r = 0; r < report->records; ++r)
    (record(r)[0] == kDeletedMark ? free_list : live).push_back(r);
  report->live = static_cast<std::uint32_t>(live.size());
  report->free = static_cast<std::uint32_t>(free_list.size());

  std::vector<std::vector<std::uint32_t>> lists(file.key_count);
  std::vector<const std::uint32_t*> heads(file.key_count);
  for (std::uint16_t k = 0; k < file.key_count; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, f, static_cast<std::uint16_t>(k + 1), &key)) return rc::kDataOutBound;
    // Every key value cut once, then one sort by them.
    const std::size_t width = key.total_length();
    // One row of width bytes per live record, blank until its key value is cut into it.
    std::vector<char> values(live.size() * width, ' ');
    for (std::size_t i = 0; i < live.size(); ++i)
      (void)CutKeyValue(key, TextValue(record(live[i]), length), values.data() + i * width);
    std::vector<std::uint32_t> order(live.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts positions in live, not record numbers. With live 0, 2, 5 and values B, A, B the order
    // becomes 1, 0, 2 and the key's list 2, 0, 5.
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
      return std::memcmp(values.data() + a * width, values.data() + b * width, width) < 0;
    });
    lists[k].resize(live.size());
    for (std::size_t i = 0; i < order.size(); ++i) lists[k][i] = live[order[i]];
    heads[k] = lists[k].data();
  }
  // The image only points into free_list and lists, so both must outlive the write.
  IndexImage image{report->free, report->live, file.key_count, free_list.data(), heads.data()};
  return WriteIndexFile(rt, index_name, image);
}

}  // namespace

Code RebuildIndex(Runtime& rt, std::uint16_t f, RebuildReport* report) {
  *report = RebuildReport();
  // Zero is refused here and does not stand for the current file.
  if (f == 0 || f > FileCount(rt)) return rc::kDataOutBound;
  ResultMark mark(rt.results());
  TextValue data_name = PhysicalFileName(rt, f, filekind::kData);
  TextValue index_name = PhysicalFileName(rt, f, IndexFileKind(rt));
  if (data_name.missing() || index_name.missing()) return mark.Release(rc::kOutOfMemory);
  IndexJournal journal;
  // Without a journal nobody else can be sharing the file's index.
  bool shared = OpenJournal(rt, index_name, true, &journal) == rc::kOk && journal.writable;
  if (shared && LockJournal(&journal, FileLock::kExclusive) != rc::kOk) shared = false;
  Code c = Rebuild(rt, f, data_name, index_name, report);
  if (c == rc::kOk && shared) {
    // The journal's changes are all in the new index: a new generation.
    std::uint32_t generation = 0;
    // A generation that cannot be read counts as 0, so the new one is 1.
    if (ReadJournalGeneration(journal, &generation) != rc::kOk) generation = 0;
    if (StartJournalGeneration(journal, generation + 1) != rc::kOk) c = rc::kDiskIo;
  }
  CloseJournal(&journal);  // gives the lock back
  return mark.Release(c);
}

}  // namespace vendalo
