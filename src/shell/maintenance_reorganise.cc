#include "shell/maintenance_reorganise.h"

#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/data_file_names.h"
#include "data/dictionary.h"
#include "data/index_rebuild.h"
#include "data/open_files.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

constexpr std::size_t kChunkRecords = 1024;

// The names of one file's parts, copied out of the result stack.
struct Names {
  std::string data, index, copy, marker, lock;
};

bool NamesOf(Runtime& rt, std::uint16_t f, Names* out) {
  ResultMark mark(rt.results());
  TextValue data = PhysicalFileName(rt, f, filekind::kData);
  TextValue index = PhysicalFileName(rt, f, IndexFileKind(rt));
  TextValue copy = PhysicalFileName(rt, f, filekind::kTemporary);
  TextValue lock = LockFileName(rt, f);
  if (data.missing() || index.missing() || copy.missing() || lock.missing() || data.empty())
    return false;
  out->data = std::string(data.view());
  out->index = std::string(index.view());
  out->copy = std::string(copy.view());
  out->lock = std::string(lock.view());
  // The marker sits beside the copy: the copy's name with "SWP" for "TMP".
  out->marker = out->copy.substr(0, out->copy.size() - 3) + "SWP";
  return true;
}

// FNV-1a over the records as they are written; the marker holds it, so a
// copy is recognised as complete and unchanged before it is put in place.
struct Digest {
  std::uint64_t hash = 1469598103934665603ULL;
  std::uint64_t bytes = 0;
  void Add(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      hash ^= static_cast<unsigned char>(p[i]);
      hash *= 1099511628211ULL;
    }
    bytes += n;
  }
  bool operator==(const Digest&) const = default;
};

// Whether a file exists; false (and *failed set) when that cannot be told,
// which must never be taken for "missing".
bool Exists(FileSystem& fs, const std::string& name, bool* failed) {
  FileInfo info;
  PlatformError e = fs.Stat(name, &info);
  if (e == perr::kNotFound || e == perr::kPathNotFound) return false;
  if (e != perr::kOk) *failed = true;
  return e == perr::kOk && !(info.attributes & file_attr::kDirectory);
}

// The digest of a whole file; false when it cannot be read.
bool DigestOf(FileSystem& fs, const std::string& name, Digest* d) {
  std::unique_ptr<File> file;
  if (fs.Open(name, open_mode::kRead, &file) != perr::kOk) return false;
  std::vector<char> buf(1 << 16);
  for (;;) {
    std::size_t got = 0;
    if (file->Read(buf.data(), buf.size(), &got) != perr::kOk) return false;
    if (got == 0) break;
    d->Add(buf.data(), got);
  }
  return file->Close() == perr::kOk;
}

// Writes a small file whole and makes it durable.
bool WriteDurably(FileSystem& fs, const std::string& name, const std::string& text) {
  std::unique_ptr<File> file;
  if (fs.Open(name, open_mode::kWrite | open_mode::kCreate | open_mode::kTruncate, &file) !=
      perr::kOk)
    return false;
  std::size_t put = 0;
  bool ok = file->Write(text.data(), text.size(), &put) == perr::kOk && put == text.size() &&
            file->Flush() == perr::kOk;
  return file->Close() == perr::kOk && ok;
}

std::string MarkerText(const Digest& d) {
  return std::to_string(d.bytes) + " " + std::to_string(d.hash) + "\n";
}

// The digest the marker names; false for a missing or partly written one.
bool ReadMarker(FileSystem& fs, const std::string& name, Digest* d) {
  std::unique_ptr<File> file;
  if (fs.Open(name, open_mode::kRead, &file) != perr::kOk) return false;
  char buf[64];
  std::size_t got = 0;
  bool ok = file->Read(buf, sizeof buf, &got) == perr::kOk;
  (void)file->Close();
  if (!ok || got == 0 || buf[got - 1] != '\n') return false;
  const char* end = buf + got - 1;
  auto r1 = std::from_chars(buf, end, d->bytes);
  if (r1.ec != std::errc() || r1.ptr == end || *r1.ptr != ' ') return false;
  auto r2 = std::from_chars(r1.ptr + 1, end, d->hash);
  return r2.ec == std::errc() && r2.ptr == end;
}

Code Fail(Runtime& rt, Code code, std::string_view detail) {
  (void)RecordError(rt, 1, module::kDataFile, code, code);
  std::string text(detail.substr(0, 1000));
  (void)SetErrorDetail(rt, code, TextValue(text.data(), static_cast<std::uint16_t>(text.size())));
  return code;
}

// The swap, from a complete copy and its marker on: old index out, copy in
// place of the data file, new index, marker gone.  Each step may be done
// again after a stop.
Code Swap(Runtime& rt, std::uint16_t f, const Names& n) {
  FileSystem& fs = FilesOf(rt.platform());
  bool failed = false;
  const bool copied = Exists(fs, n.copy, &failed);
  if (failed) return Fail(rt, rc::kDiskIo, n.copy);
  if (copied) {
    // The old index would describe the old records: gone before the data
    // changes, so nobody ever reads the new records through it.
    const bool indexed = Exists(fs, n.index, &failed);
    if (failed || (indexed && fs.Delete(n.index) != perr::kOk)) return Fail(rt, rc::kDiskIo, n.index);
    if (fs.Replace(n.copy, n.data) != perr::kOk) return Fail(rt, rc::kDiskIo, n.data);
  }
  RebuildReport rebuilt;
  if (Code c = RebuildIndex(rt, f, &rebuilt)) return Fail(rt, c, n.index);
  if (fs.Delete(n.marker) != perr::kOk) return Fail(rt, rc::kDiskIo, n.marker);
  return rc::kOk;
}

}  // namespace

std::string LeftoverNotice(Leftover done, std::string_view name) {
  switch (done) {
    case Leftover::kFinished:
      return std::string(name) + ": an interrupted reorganisation was finished";
    case Leftover::kRolledBack:
      return std::string(name) + ": an interrupted reorganisation was rolled back";
    case Leftover::kNone:
      break;
  }
  return {};
}

Code RecoverReorganisation(Runtime& rt, std::uint16_t f, Leftover* done) {
  *done = Leftover::kNone;
  Names n;
  if (!NamesOf(rt, f, &n)) return rc::kDataOutBound;
  FileSystem& fs = FilesOf(rt.platform());
  bool failed = false;
  const bool marked = Exists(fs, n.marker, &failed);
  const bool copied = Exists(fs, n.copy, &failed);
  if (failed) return Fail(rt, rc::kDiskIo, n.marker);
  if (!marked && !copied) return rc::kOk;
  Digest want, have;
  if (marked && ReadMarker(fs, n.marker, &want) &&
      (!copied || (DigestOf(fs, n.copy, &have) && have == want))) {
    *done = Leftover::kFinished;
    return Swap(rt, f, n);
  }
  // No complete marker: the old data file was never touched.  The copy
  // goes; an index deleted meanwhile is made again from the old data.
  *done = Leftover::kRolledBack;
  if (copied && fs.Delete(n.copy) != perr::kOk) return Fail(rt, rc::kDiskIo, n.copy);
  const bool indexed = Exists(fs, n.index, &failed);
  const bool data_there = Exists(fs, n.data, &failed);
  if (failed) return Fail(rt, rc::kDiskIo, n.index);
  if (!indexed && data_there) {
    RebuildReport rebuilt;
    if (Code c = RebuildIndex(rt, f, &rebuilt)) return Fail(rt, c, n.index);
  }
  if (marked && fs.Delete(n.marker) != perr::kOk) return Fail(rt, rc::kDiskIo, n.marker);
  return rc::kOk;
}

Code ReorganiseFile(Runtime& rt, std::uint16_t f, ReorganiseHook hook, void* data,
                    ReorganiseReport* report) {
  *report = ReorganiseReport();
  FileEntry entry;
  if (f == 0 || !GetFileEntry(rt, f, &entry) || entry.record_length == 0)
    return rc::kDataOutBound;
  Names n;
  if (!NamesOf(rt, f, &n)) return rc::kOutOfMemory;
  if (Code c = CloseDataFile(rt, f)) return c;
  if (Code c = RecoverReorganisation(rt, f, &report->leftover)) return c;
  FileSystem& fs = FilesOf(rt.platform());
  bool failed = false;
  if (Exists(fs, n.lock, &failed)) (void)fs.Delete(n.lock);
  // A file never written has no records to keep: nothing to do.
  const bool present = Exists(fs, n.data, &failed);
  if (failed) return Fail(rt, rc::kDiskIo, n.data);
  if (!present) return rc::kOk;

  const std::size_t length = entry.record_length;
  KeyDescriptor key;
  const bool keyed = GetKey(rt, f, 1, &key);
  std::vector<char> key_value(keyed ? key.total_length() : 0);

  std::unique_ptr<File> in, out;
  if (fs.Open(n.data, open_mode::kRead, &in) != perr::kOk) return Fail(rt, rc::kFileNotFound, n.data);
  std::uint64_t size = 0;
  if (in->Size(&size) != perr::kOk) return Fail(rt, rc::kDiskIo, n.data);
  if (size % length) {
    (void)in->Close();
    return Fail(rt, rc::kFileIo, n.data + ": ends in a partial record");
  }
  if (fs.Open(n.copy, open_mode::kWrite | open_mode::kCreate | open_mode::kTruncate, &out) !=
      perr::kOk)
    return Fail(rt, rc::kDiskIo, n.copy);
  std::vector<char> chunk, kept;
  try {
    chunk.resize(kChunkRecords * length);
    kept.reserve(kChunkRecords * length);
  } catch (const std::bad_alloc&) {
    return rc::kOutOfMemory;
  }
  Digest digest;
  bool ok = true;
  for (std::uint64_t pos = 0; ok && pos < size;) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), size - pos));
    std::size_t got = 0;
    ok = in->Read(chunk.data(), want, &got) == perr::kOk && got == want;
    if (!ok) break;
    pos += got;
    kept.clear();
    for (std::size_t at = 0; at < got; at += length) {
      const char* record = chunk.data() + at;
      ++report->records;
      if (hook) {
        TextValue k;
        if (keyed) {
          std::uint16_t w = CutKeyValue(key, TextValue(record, static_cast<std::uint16_t>(length)),
                                        key_value.data());
          k = TextValue(key_value.data(), w);
        }
        hook(rt, report->kept, k, data);
      }
      if (static_cast<unsigned char>(record[0]) == kDeletedMark) continue;
      kept.insert(kept.end(), record, record + length);
      ++report->kept;
    }
    std::size_t put = 0;
    ok = kept.empty() || (out->Write(kept.data(), kept.size(), &put) == perr::kOk && put == kept.size());
    digest.Add(kept.data(), kept.size());
  }
  (void)in->Close();
  ok = ok && out->Flush() == perr::kOk;
  ok = out->Close() == perr::kOk && ok;
  Digest reread;
  if (!ok || !DigestOf(fs, n.copy, &reread) || !(reread == digest)) {
    // The old files are as they were; the copy is not needed.
    (void)fs.Delete(n.copy);
    return Fail(rt, rc::kDiskIo, n.copy);
  }
  if (!WriteDurably(fs, n.marker, MarkerText(digest))) {
    (void)fs.Delete(n.marker);
    (void)fs.Delete(n.copy);
    return Fail(rt, rc::kDiskIo, n.marker);
  }
  return Swap(rt, f, n);
}

}  // namespace vendalo
