// The open-stream table: the one place where the runtime opens stream files.
//
// 40 entries, numbered 0 to 39; a stream number is the index of its entry.
// Entries 0, 1 and 2 are the standard input, output and error streams,
// taken from the platform the first time any file is opened (and reserved
// for them even when the platform has none); entries 3 to 39 hold files,
// so at most 37 files are open at once.  The table lives in the runtime
// (rt.store<StreamTable>()) and closes whatever is still open when the
// runtime goes.  It uses rt.platform().files, or the process default file
// system when that is null.
//
// Positions are 32-bit byte offsets, so that data files may pass 64 KB; the
// "current position" and "end of file" markers are kCurrent / kAtEnd (the
// script language's 65535 must be turned into them by its callers).
// Every file is opened byte for byte: nothing is translated.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

class File;
class FileSystem;

// Open flags (bit values, combined).
namespace open_flag {
inline constexpr std::uint16_t kReadWrite = 1;  // read and update (no bit of its own)
inline constexpr std::uint16_t kWrite = 2;      // created empty ("w")
inline constexpr std::uint16_t kAppend = 4;     // "a"
inline constexpr std::uint16_t kReadOnly = 8;   // no update, no creation of a missing file
inline constexpr std::uint16_t kQuiet = 128;    // a failure is returned, not recorded
}  // namespace open_flag

class StreamTable final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kStreams;
  static constexpr std::uint16_t kEntries = 40;
  static constexpr std::uint16_t kFirstFile = 3;
  static constexpr std::uint16_t kStdIn = 0;
  static constexpr std::uint16_t kStdOut = 1;
  static constexpr std::uint16_t kStdErr = 2;
  static constexpr std::uint16_t kMaxName = 384;     // names this long or longer are refused
  static constexpr std::uint16_t kChunk = 512;       // bytes per platform transfer
  static constexpr std::uint16_t kLineBuffer = 4096; // longest line ReadLine returns whole
  static constexpr std::uint32_t kCurrent = 0xFFFFFFFF;  // Read: at the current position
  static constexpr std::uint32_t kAtEnd = 0xFFFFFFFF;    // Write: at the end of the file
  static constexpr std::uint16_t kLineMode = 0xFFFF;     // Read: one line
  static constexpr std::uint16_t kFailed = 0xFFFF;       // count / open result on failure

  explicit StreamTable(Runtime& rt);
  ~StreamTable() override;
  StreamTable(const StreamTable&) = delete;
  StreamTable& operator=(const StreamTable&) = delete;

  // Opens `name` with open flags and returns its stream number.  The name
  // "CON" (exact) gives 1 (standard output) when the flags apart from the
  // quiet bit are exactly kWrite, else 0 (standard input), and takes no
  // entry.  Mode: kWrite "w", kAppend "a", neither "r"; without kReadOnly
  // also update ("+"), and an update open of a missing file first creates
  // it empty.  Failures: 163 for an empty name or one of kMaxName
  // characters or more, 168 when no entry is free (checked before "CON"),
  // 164 when the file cannot be opened or created.  With kQuiet the code is
  // returned; without it the code is recorded (module Streams), the name is
  // appended to the error detail, and the result is 65535.
  [[nodiscard]] std::uint16_t Open(TextValue name, std::uint16_t flags);
  // Closes a file and frees its entry; 0 to 2, empty entries and numbers
  // of 40 or more are ignored.  0, or 131 when the platform reported a
  // failure while closing (the entry is freed all the same).
  Code Close(std::uint16_t stream);
  // Places the read and write position: 0, or 130 (Disk I/O) when the
  // platform refuses or the stream is not an open file.
  [[nodiscard]] Code Seek(std::uint16_t stream, std::uint32_t position);
  // The current position; kCurrent when the stream is not an open file.
  std::uint32_t Tell(std::uint16_t stream);
  // The file's size in bytes, the position left alone; 65535 for the
  // standard streams and for a stream that is not open.
  std::uint32_t Size(std::uint16_t stream);
  // True when the position is at or past the size (and for a stream that
  // is not open); false for the standard streams.
  bool AtEnd(std::uint16_t stream);
  // Writes `text` at `position` (kAtEnd: at the end; ignored for the
  // standard streams) in chunks of at most kChunk bytes.  The number of
  // bytes written, or 65535 as soon as a chunk is written short, for a
  // missing text, or for a stream that is not open.
  [[nodiscard]] std::uint16_t Write(std::uint16_t stream, std::uint32_t position, TextValue text);
  // Reads into `buffer` (capacity `size`), first placing the stream at
  // `position` unless it is kCurrent.  With a count: up to `count` bytes
  // (never past the buffer or the end).  With kLineMode: one line, which
  // ends at CR LF, at a lone CR or at a lone LF; the line end is skipped,
  // the stream is left just after it and the line's length is returned; a
  // Ctrl-Z (26) that is the file's last byte and fills a kChunk read of its
  // own (at the start of a line, or after whole chunks of it) is dropped;
  // at the end of the file the bytes read so far form the last line; a line longer than the
  // buffer comes back in pieces.  65535 when nothing was read.
  [[nodiscard]] std::uint16_t Read(std::uint16_t stream, std::uint32_t position,
                                   std::uint16_t count, char* buffer, std::uint16_t size);
  // The next line (Read in line mode with a kLineBuffer buffer) as a text
  // on the result stack (return convention, core/result_stack.h); missing
  // with 130 at the end of the file or for a stream that is not open, or
  // with the result stack's code.
  TextValue ReadLine(std::uint16_t stream);

  // The open file of an entry (null when it is empty), for the layers that
  // keep their own files in the table.  Owned by the table.
  File* file(std::uint16_t stream) const;
  // Number of entries of 3 and up in use.
  std::uint16_t open_files() const;

 private:
  struct Entry;
  FileSystem& files();
  void TakeStandardStreams();
  std::uint16_t Fail(TextValue name, std::uint16_t flags, Code code);

  Runtime& rt_;
  bool standard_taken_ = false;
  std::unique_ptr<Entry[]> entries_;
};

}  // namespace vendalo
