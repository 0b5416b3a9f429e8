/*
 * Maps small stream numbers to open platform files and reads and writes them by position, by count
 * or by line. Numbers below kFirstFile are the standard streams, whose entries stay empty until
 * TakeStandardStreams has run, which Open sees to; files take the lowest free entry above them.
 * Files can seek, so a line read fetches whole chunks and then moves back to the line's end.
 * Standard streams cannot, so they ignore positions and keep one byte read ahead in their entry.
 */
#include "data/stream_table.h"

#include <algorithm>
#include <cstring>

#include "core/error_record.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

// A null file marks the entry as free. A pushed-back byte is held as 0 to 255, so a zero byte is
// still distinct from -1, which means none.
struct StreamTable::Entry {
  std::unique_ptr<File> file;
  std::uint16_t flags = 0;
  int pushback = -1;  // a byte read ahead on a standard stream, which cannot seek back
};

namespace {

constexpr char kCtrlZ = 26;

bool IsStandard(std::uint16_t stream) { return stream < StreamTable::kFirstFile; }

// The platform mode for open flags.
unsigned ModeOf(std::uint16_t flags) {
  // kWrite wins over kAppend when both are set. kReadOnly only drops the "+", so together with
  // kWrite it gives "w", not a mode for reading.
  const char* m;
  if (flags & open_flag::kWrite) {
    m = (flags & open_flag::kReadOnly) ? "w" : "w+";
  } else if (flags & open_flag::kAppend) {
    m = (flags & open_flag::kReadOnly) ? "a" : "a+";
  } else {
    m = (flags & open_flag::kReadOnly) ? "r" : "r+";
  }
  return ParseOpenMode(m);
}

// Reads up to n bytes, taking a pushed-back byte first.
PlatformError ReadRaw(File& f, int& pushback, char* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  if (n == 0) return perr::kOk;
  // Only the one held byte is returned even when n is larger, so callers must accept short reads.
  if (pushback >= 0) {
    buf[0] = static_cast<char>(pushback);
    pushback = -1;
    *got = 1;
    return perr::kOk;
  }
  return f.Read(buf, n, got);
}

}  // namespace

StreamTable::StreamTable(Runtime& rt) : rt_(rt), entries_(new Entry[kEntries]) {}

StreamTable::~StreamTable() {
  // Starts at 0, so the standard streams are closed here too, although Close leaves them alone.
  for (std::uint16_t i = 0; i < kEntries; ++i) {
    if (entries_[i].file) (void)entries_[i].file->Close();
  }
}

FileSystem& StreamTable::files() { return FilesOf(rt_.platform()); }

void StreamTable::TakeStandardStreams() {
  if (standard_taken_) return;
  // Set before the opening, so a standard stream that fails to open is not tried again.
  standard_taken_ = true;
  static constexpr StandardStream kWhich[3] = {StandardStream::kInput, StandardStream::kOutput,
                                               StandardStream::kError};
  for (std::uint16_t i = 0; i < kFirstFile; ++i) {
    (void)files().OpenStandard(kWhich[i], &entries_[i].file);
    entries_[i].flags = i == kStdIn ? open_flag::kReadOnly : open_flag::kWrite;
  }
}

std::uint16_t StreamTable::Fail(TextValue name, std::uint16_t flags, Code code) {
  // A quiet caller gets the code itself where a stream number would stand, and nothing is
  // recorded; other callers get kFailed.
  if (flags & open_flag::kQuiet) return code;
  (void)RecordError(rt_, 1, module::kStreams, code, code);
  if (name.present() && !name.empty()) (void)SetErrorDetail(rt_, code, name, true);
  return kFailed;
}

std::uint16_t StreamTable::Open(TextValue name, std::uint16_t flags) {
  TakeStandardStreams();
  if (name.missing() || name.empty() || name.size() >= kMaxName) {
    return Fail(name, flags, rc::kBadInputData);
  }
  std::uint16_t slot = kEntries;
  for (std::uint16_t i = kFirstFile; i < kEntries; ++i) {
    if (!entries_[i].file) {
      slot = i;
      break;
    }
  }
  if (slot == kEntries) return Fail(name, flags, rc::kDataOutBound);
  if (name.Is("CON")) {
    // The console takes no entry. Only kWrite alone, kQuiet aside, selects output; any other
    // combination selects input.
    return (flags & ~open_flag::kQuiet) == open_flag::kWrite ? kStdOut : kStdIn;
  }
  unsigned mode = ModeOf(flags);
  std::unique_ptr<File> f;
  PlatformError e = files().Open(name.view(), mode, &f);
  if (e != perr::kOk && !(flags & open_flag::kReadOnly)) {
    // Create the file empty, then open it again.  The creation is
    // exclusive, so a file that exists but failed to open is never emptied.
    std::unique_ptr<File> made;
    using namespace open_mode;
    if (files().Open(name.view(), kRead | kWrite | kCreate | kExclusive, &made) == perr::kOk) {
      (void)made->Close();
    }
    // The second open uses the caller's own mode and is tried even if the creation failed, since
    // the file may have appeared in the meantime.
    e = files().Open(name.view(), mode, &f);
  }
  if (e != perr::kOk) return Fail(name, flags, rc::kFileNotFound);
  entries_[slot].file = std::move(f);
  entries_[slot].flags = flags;
  entries_[slot].pushback = -1;
  return slot;
}

Code StreamTable::Close(std::uint16_t stream) {
  // Closing a standard stream, a free entry or a number out of range counts as success, so a
  // second Close does no harm.
  if (IsStandard(stream) || stream >= kEntries || !entries_[stream].file) return rc::kOk;
  PlatformError e = entries_[stream].file->Close();
  // The entry is freed even when closing failed, so the number can be reused and the failure is
  // reported once.
  entries_[stream] = Entry{};
  return e == perr::kOk ? rc::kOk : rc::kFileIo;
}

File* StreamTable::file(std::uint16_t stream) const {
  return stream < kEntries ? entries_[stream].file.get() : nullptr;
}

std::uint16_t StreamTable::open_files() const {
  std::uint16_t n = 0;
  for (std::uint16_t i = kFirstFile; i < kEntries; ++i) n += entries_[i].file ? 1 : 0;
  return n;
}

Code StreamTable::Seek(std::uint16_t stream, std::uint32_t position) {
  File* f = file(stream);
  if (!f || IsStandard(stream)) return rc::kDiskIo;
  return f->Seek(position) == perr::kOk ? rc::kOk : rc::kDiskIo;
}

std::uint32_t StreamTable::Tell(std::uint16_t stream) {
  File* f = file(stream);
  if (!f || IsStandard(stream)) return kCurrent;
  std::uint64_t at = f->Tell();
  // kCurrent already means failure, so a position that large is lowered to kCurrent - 1.
  return at >= kCurrent ? kCurrent - 1 : static_cast<std::uint32_t>(at);
}

std::uint32_t StreamTable::Size(std::uint16_t stream) {
  File* f = file(stream);
  if (!f || IsStandard(stream)) return 0xFFFF;
  std::uint64_t size = 0;
  if (f->Size(&size) != perr::kOk) return 0xFFFF;
  return size >= kCurrent ? kCurrent - 1 : static_cast<std::uint32_t>(size);
}

bool StreamTable::AtEnd(std::uint16_t stream) {
  File* f = file(stream);
  if (!f) return true;
  // A standard stream never reports its end here; a loop over one must stop when Read returns
  // kFailed.
  if (IsStandard(stream)) return false;
  std::uint64_t size = 0;
  if (f->Size(&size) != perr::kOk) return true;
  return f->Tell() >= size;
}

std::uint16_t StreamTable::Write(std::uint16_t stream, std::uint32_t position, TextValue text) {
  File* f = file(stream);
  if (!f || text.missing()) return kFailed;
  if (!IsStandard(stream)) {
    PlatformError e;
    if (position == kAtEnd) {
      std::uint64_t size = 0;
      e = f->Size(&size);
      if (e == perr::kOk) e = f->Seek(size);
    } else {
      e = f->Seek(position);
    }
    if (e != perr::kOk) return kFailed;
  }
  std::uint16_t done = 0;
  while (done < text.len) {
    std::size_t n = std::min<std::size_t>(kChunk, text.len - done);
    std::size_t put = 0;
    // A short write counts as failure, though chunks already written stay in the file.
    if (f->Write(text.ptr + done, n, &put) != perr::kOk || put != n) return kFailed;
    done = static_cast<std::uint16_t>(done + n);
  }
  return done;
}

// Returns the number of bytes read or, in line mode, the line's length without its ending. An
// empty line gives 0, while kFailed means nothing was read, whether through end of file or an
// error.
std::uint16_t StreamTable::Read(std::uint16_t stream, std::uint32_t position, std::uint16_t count,
                                char* buffer, std::uint16_t size) {
  File* f = file(stream);
  if (!f || !buffer) return kFailed;
  Entry& entry = entries_[stream];
  bool standard = IsStandard(stream);
  if (position != kCurrent && !standard) {
    if (f->Seek(position) != perr::kOk) return kFailed;
    entry.pushback = -1;
  }
  bool lines = count == kLineMode;
  // In line mode the buffer size is the limit, so a longer line comes back in parts over
  // successive calls.
  std::uint16_t want = lines ? size : std::min(count, size);
  if (want == 0) return 0;
  // A standard stream cannot seek back over what was read ahead, so it is
  // read a byte at a time in line mode.
  std::size_t chunk = (lines && standard) ? 1 : kChunk;
  // Remembered so that the file can be set just behind the line ending once it is found.
  std::uint64_t start = standard ? 0 : f->Tell();
  std::uint16_t have = 0;
  while (have < want) {
    // Chunks keep to kChunk boundaries from the start, even when the
    // platform returns less than asked.
    std::size_t n = std::min<std::size_t>(chunk - have % chunk, want - have);
    std::size_t got = 0;
    if (ReadRaw(*f, entry.pushback, buffer + have, n, &got) != perr::kOk || got == 0) break;
    // In a file "AB", CR, LF, Ctrl-Z the first call returns 2 and leaves the position at 4; the
    // second reads only the Ctrl-Z, stops with nothing counted and returns kFailed.
    if (lines && have % kChunk == 0 && got == 1 && buffer[have] == kCtrlZ && !standard) {
      // A lone Ctrl-Z at the end of the file, where a chunk of its own
      // begins, is no data: not a line, nor the end of a longer one.
      std::uint64_t total = 0;
      if (f->Size(&total) == perr::kOk && f->Tell() >= total) break;
    }
    std::uint16_t from = have;
    have = static_cast<std::uint16_t>(have + got);
    if (!lines) continue;
    for (std::uint16_t i = from; i < have; ++i) {
      char c = buffer[i];
      if (c != '\r' && c != '\n') continue;
      std::uint16_t skip = 1;
      if (c == '\r') {
        if (i + 1 < have) {
          if (buffer[i + 1] == '\n') skip = 2;
        } else {
          // The CR ends what was read: look at the next byte for its LF.
          char next;
          std::size_t one = 0;
          // For a file, reading one byte too far does not matter, as the seek below sets the
          // position anew. On a standard stream the byte must be kept for the next read or it
          // would be lost.
          if (ReadRaw(*f, entry.pushback, &next, 1, &one) == perr::kOk && one == 1) {
            if (next == '\n') {
              skip = 2;
            } else if (standard) {
              entry.pushback = static_cast<unsigned char>(next);
            }
          }
        }
      }
      // Starting at 100 with "AB", CR, LF, "CD" in the buffer, i is 2 and skip is 2, so the next
      // read begins at 104. The buffer still holds the bytes after the line; only the returned
      // count tells where it ends.
      if (!standard && f->Seek(start + i + skip) != perr::kOk) return kFailed;
      return i;
    }
  }
  // A last line without an ending is returned like any other, as are bytes read before an error.
  return have == 0 ? kFailed : have;
}

TextValue StreamTable::ReadLine(std::uint16_t stream) {
  ResultMark mark(rt_.results());
  if (!file(stream)) return TextValue::Missing(rc::kDiskIo);
  char line[kLineBuffer];
  std::uint16_t n = Read(stream, kCurrent, kLineMode, line, sizeof line);
  // End of file and a failed read both become kDiskIo; an empty line passes with length 0.
  if (n == kFailed) return TextValue::Missing(rc::kDiskIo);
  return mark.Return(TextValue(line, n));
}

}  // namespace vendalo
