#include "data/index_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_file_names.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/index_file.h"
#include "data/index_journal.h"

namespace vendalo {

namespace {

// At most this many findings of one kind are listed one by one.
constexpr int kListed = 10;

// Collects findings for the report and caps the number listed per kind. The report must outlive
// this object, since the destructor still writes to it.
class Findings {
 public:
  explicit Findings(IndexCheckReport* report) : report_(report) {}
  // Adds the closing lines for kinds that passed the cap: 13 findings of "unsorted" give ten lines
  // and then "... and 3 more: unsorted". They come last in the report, in the alphabetical order
  // of the map.
  ~Findings() {
    for (const auto& [kind, count] : counts_) {
      if (count > kListed) {
        report_->findings.push_back(
            {faults_[kind], "... and " + std::to_string(count - kListed) + " more: " + kind});
      }
    }
  }
  // The kind is both the counting key and the words of the closing line. Its fault flag is kept as
  // well, so that the closing line of a mere note does not make the report faulty.
  void Add(const std::string& kind, bool fault, const std::string& text) {
    int& n = counts_[kind];
    faults_[kind] = fault;
    if (++n <= kListed) report_->findings.push_back({fault, text});
  }

 private:
  IndexCheckReport* report_;
  std::map<std::string, int> counts_;
  std::map<std::string, bool> faults_;
};

std::string Num(std::uint64_t n) { return std::to_string(n); }

// Reads `count` words at `pos`; false on a short read.
bool ReadWords(Runtime& rt, std::uint16_t stream, std::uint32_t pos, std::uint32_t count,
               std::vector<std::uint32_t>* out) {
  out->resize(count);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * 4);
  std::uint32_t got = 0;
  // With a count of 0 nothing is read, got stays 0 and the test below succeeds, so an empty list
  // is not an error.
  if (count) ReadDataAt(rt, stream, pos, bytes.data(), count * 4, &got);
  if (got != count * 4) return false;
  for (std::uint32_t i = 0; i < count; ++i) (*out)[i] = ReadLe32(bytes.data() + 4 * i);
  return true;
}

}  // namespace

Code CheckIndexAgainstData(Runtime& rt, std::uint16_t f, IndexCheckReport* report) {
  *report = IndexCheckReport();
  FileEntry file;
  if (!GetFileEntry(rt, f, &file) || file.record_length == 0) return rc::kDataOutBound;
  const std::uint16_t length = file.record_length;
  report->keys = file.key_count;

  ResultMark mark(rt.results());
  TextValue data_name = PhysicalFileName(rt, f, filekind::kData);
  TextValue index_name = PhysicalFileName(rt, f, IndexFileKind(rt));
  if (data_name.missing() || index_name.missing()) return mark.Release(rc::kOutOfMemory);
  std::uint16_t data = kNoStream, index = kNoStream;
  if (OpenDataStream(rt, data_name, DataOpen::kReadOnly, &data) != rc::kOk)
    return mark.Release(rc::kFileNotFound);
  Findings findings(report);

  std::uint32_t size = 0;
  if (!DataStreamSize(rt, data, &size)) size = 0;
  report->records = size / length;
  if (size % length) {
    findings.Add("partial record", true,
                 "data file: " + Num(size) + " bytes is not a whole number of " + Num(length) +
                     "-byte records (" + Num(size % length) + " bytes after record " +
                     Num(report->records) + ")");
  }
  // Every whole record, read once.
  std::vector<char> records(static_cast<std::size_t>(report->records) * length);
  std::uint32_t got = 0;
  if (!records.empty()) ReadDataAt(rt, data, 0, records.data(), size - size % length, &got);
  (void)CloseDataStream(rt, data);
  auto record = [&](std::uint32_t r) {
    return records.data() + static_cast<std::size_t>(r) * length;
  };

  std::vector<std::uint32_t> free_list;
  std::vector<std::vector<std::uint32_t>> lists(file.key_count);
  if (DataFileExists(rt, index_name) &&
      OpenDataStream(rt, index_name, DataOpen::kReadOnly, &index) == rc::kOk) {
    report->index_present = true;
    std::uint32_t isize = 0;
    (void)DataStreamSize(rt, index, &isize);
    std::vector<std::uint32_t> header;
    bool ok = isize == 0 || (isize >= kIndexHeaderBytes && ReadWords(rt, index, 0, 2, &header));
    if (!ok) {
      findings.Add("index size", true,
                   "index file: " + Num(isize) + " bytes, shorter than its header");
    } else if (isize > 0) {
      std::uint64_t want = kIndexHeaderBytes + 4ull * header[0] + 4ull * header[1] * file.key_count;
      if (want != isize) {
        findings.Add("index size", true,
                     "index file: " + Num(isize) + " bytes, but F=" + Num(header[0]) + " and N=" +
                         Num(header[1]) + " with " + Num(file.key_count) + " keys need " +
                         Num(want));
        ok = false;
      } else {
        report->free = header[0];
        report->live = header[1];
        std::uint32_t pos = kIndexHeaderBytes;
        ok = ReadWords(rt, index, pos, header[0], &free_list);
        pos += 4 * header[0];
        for (std::uint16_t k = 0; ok && k < file.key_count; ++k) {
          ok = ReadWords(rt, index, pos, header[1], &lists[k]);
          pos += 4 * header[1];
        }
        if (!ok) findings.Add("index read", true, "index file: short read");
      }
    }
    (void)CloseDataStream(rt, index);
    if (!ok) {
      free_list.clear();
      for (auto& l : lists) l.clear();
    }
  }
  if (static_cast<std::uint64_t>(report->live) + report->free > report->records) {
    findings.Add("counts", true,
                 "index: N=" + Num(report->live) + " and F=" + Num(report->free) +
                     " but the data file has " + Num(report->records) + " records");
  }

  // Records named in the journal changed after the index file was written:
  // the next open replays them, so their places are not judged here.
  const std::uint32_t n_records = report->records;
  std::vector<std::uint32_t> journaled;
  std::vector<std::uint8_t> pending(n_records, 0);
  if (ReadJournalFile(rt, index_name, &journaled)) {
    for (std::uint32_t r : journaled)
      if (r < n_records) pending[r] = 1;
    std::sort(journaled.begin(), journaled.end());
    journaled.erase(std::unique(journaled.begin(), journaled.end()), journaled.end());
    report->journaled = static_cast<std::uint32_t>(journaled.size());
    if (!journaled.empty()) {
      findings.Add("journal", false,
                   Num(journaled.size()) +
                       " records changed since the index file was written (in its journal); "
                       "the next open brings the index up to date");
    }
  }
  auto settled = [&](std::uint32_t r) { return r >= n_records || !pending[r]; };

  // Where each record stands: live (in key 1), free, counted per list.
  std::vector<std::uint8_t> live(n_records, 0), freed(n_records, 0);
  for (std::uint16_t k = 0; k < file.key_count; ++k) {
    KeyDescriptor key;
    (void)GetKey(rt, f, static_cast<std::uint16_t>(k + 1), &key);
    std::string previous, value(key.total_length(), ' ');
    std::vector<std::uint8_t> seen(n_records, 0);
    std::uint32_t place = 0;
    bool have_previous = false;
    for (std::uint32_t r : lists[k]) {
      std::string where = "key " + Num(k + 1) + " place " + Num(place++) + ": record " + Num(r);
      if (r >= n_records) {
        findings.Add("out of range", true, where + " is beyond the data file");
        continue;
      }
      if (seen[r]++) findings.Add("doubled", true, where + " is in the list twice");
      if (!settled(r)) continue;
      std::uint16_t n = CutKeyValue(key, TextValue(record(r), length), value.data());
      std::string current(value.data(), n);
      if (have_previous && current < previous)
        findings.Add("unsorted", true, where + " is out of order (\"" + current + "\" after \"" +
                                           previous + "\")");
      previous = current;
      have_previous = true;
    }
    for (std::uint32_t r = 0; r < n_records; ++r) {
      if (k == 0) {
        live[r] = seen[r] ? 1 : 0;
      } else if ((seen[r] != 0) != (live[r] != 0) && settled(r)) {
        findings.Add("key sets", true,
                     "record " + Num(r) + (seen[r] ? " is in key " : " is missing from key ") +
                         Num(k + 1) + (seen[r] ? " but not in key 1" : ""));
      }
    }
  }
  for (std::uint32_t r : free_list) {
    if (r >= n_records) {
      findings.Add("out of range", true,
                   "free list: record " + Num(r) + " is beyond the data file");
      continue;
    }
    if (freed[r]++) findings.Add("free doubled", true, "free list: record " + Num(r) + " twice");
    if (!settled(r)) continue;
    if (live[r]) findings.Add("free live", true, "free list: record " + Num(r) + " is also live");
    if (record(r)[0] != kDeletedMark)
      findings.Add("free unmarked", true, "free list: record " + Num(r) + " is not marked deleted");
  }
  std::uint32_t lagging = 0;
  for (std::uint32_t r = 0; r < n_records; ++r) {
    if (!settled(r)) continue;
    if (live[r] && record(r)[0] == kDeletedMark)
      findings.Add("live deleted", true, "record " + Num(r) + " is live but marked deleted");
    if (live[r] || freed[r]) continue;
    if (record(r)[0] == kDeletedMark) {
      findings.Add("lost free", false, "record " + Num(r) + " is deleted but not on the free list");
    } else {
      ++lagging;
      findings.Add("not indexed", true, "record " + Num(r) + " is not in the index");
    }
  }
  if (lagging) {
    findings.Add("lagging", true,
                 "the index lags behind the data file: " + Num(lagging) + " records not in it");
  }
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
