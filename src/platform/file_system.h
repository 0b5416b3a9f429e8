// The file system of the device, as the runtime sees it.
//
// Names are device names: single-byte Latin-1 text such as
// "\My Documents\clients.FD" (see platform/device_names.h for how they are
// split, folded and compared).  The device has one root and no current
// folder; a name without a folder is a file at the root.  Lookups ignore the
// case of A-Z and keep the spelling of existing entries; a new file or
// folder takes the spelling it was given.  No implementation lets a name
// reach anything outside its root.
//
// Every operation returns a PlatformError (0 success, see
// platform/platform_error.h).  File data is never translated: there is no
// text mode, no line-end and no character-set conversion.
//
// Implementations: HostFileSystem (a host folder), MemoryFileSystem (tests),
// FaultyFileSystem (wraps another one and injects failures).  The runtime
// reaches the one in use through Platform::files (null: the process default
// host file system, see platform/platform_defaults.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/date_time.h"
#include "platform/platform_error.h"

namespace vendalo {

// Open mode bits.  The fopen-style modes the runtime uses map as follows
// (see ParseOpenMode):  "r" read;  "r+" read|write;  "w" write|create|
// truncate;  "w+" read|write|create|truncate;  "a" write|append|create;
// "a+" read|write|append|create.
namespace open_mode {
inline constexpr unsigned kRead = 1;
inline constexpr unsigned kWrite = 2;
inline constexpr unsigned kAppend = 4;     // every write goes to the end (REQUIRES kWrite)
inline constexpr unsigned kCreate = 8;     // create the file when it is missing
inline constexpr unsigned kTruncate = 16;  // an existing file is emptied
inline constexpr unsigned kExclusive = 32; // with kCreate: fail with kAlreadyExists when it exists
}  // namespace open_mode

// Mode bits for an fopen-style mode ("r", "w+b", "a+", ...; a "b" or "t"
// anywhere is ignored, since nothing is ever translated).  0 when the text
// is not such a mode.
unsigned ParseOpenMode(std::string_view fopen_mode);

// Attribute bits, with the device's numbering.
namespace file_attr {
inline constexpr std::uint32_t kReadOnly = 1;
inline constexpr std::uint32_t kHidden = 2;
inline constexpr std::uint32_t kSystem = 4;      // not a plain file or folder (device, socket)
inline constexpr std::uint32_t kDirectory = 16;
inline constexpr std::uint32_t kArchive = 32;    // set on every plain file
}  // namespace file_attr

// What the file system knows of one entry.
struct FileInfo {
  std::string name;            // Latin-1, the entry's own spelling, no folder
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;      // 0 for folders
  DateTime created;            // the host may report its status-change time here
  DateTime accessed;
  DateTime written;
};

class FileMapping;

// Advisory locks that cooperating programs take on a shared file (see
// File::Lock).
enum class FileLock : std::uint8_t { kNone, kShared, kExclusive };

// An open file or standard stream.  Closing happens in Close() or in the
// destructor.  Positions are byte offsets from the start of the file.
class File {
 public:
  virtual ~File() = default;
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Reads up to n bytes at the current position and advances it; *got
  // receives the count, which is 0 at or past the end (not an error).
  // Fewer than n bytes does not by itself mean the end: only 0 does.
  [[nodiscard]] virtual PlatformError Read(void* buf, std::size_t n, std::size_t* got) = 0;
  // Writes n bytes at the current position (at the end in append mode) and
  // advances it; *put receives the count written, which is n on success.
  [[nodiscard]] virtual PlatformError Write(const void* buf, std::size_t n,
                                            std::size_t* put) = 0;
  // Places the position; a position past the end is allowed (a later write
  // fills the gap with zero bytes).  Standard streams answer kSeek.
  [[nodiscard]] virtual PlatformError Seek(std::uint64_t pos) = 0;
  virtual std::uint64_t Tell() = 0;
  // The size in bytes; the position is left alone.  Standard streams answer
  // kNotSupported.
  [[nodiscard]] virtual PlatformError Size(std::uint64_t* size) = 0;
  // Makes the data written so far durable (on the host: on the disk).
  [[nodiscard]] virtual PlatformError Flush() = 0;
  // Closes the file; any later call answers kInvalidHandle.  A second
  // Close is harmless and answers 0.
  [[nodiscard]] virtual PlatformError Close() = 0;

  // Positioned transfers: as Seek then Read or Write, in one step where the
  // host can (the host implementation makes one system call and leaves the
  // position alone; this default moves it).
  [[nodiscard]] virtual PlatformError ReadAt(std::uint64_t pos, void* buf, std::size_t n,
                                             std::size_t* got);
  [[nodiscard]] virtual PlatformError WriteAt(std::uint64_t pos, const void* buf,
                                              std::size_t n, std::size_t* put);
  // Takes (kShared, kExclusive) or gives back (kNone) an advisory lock on
  // the whole file, waiting while another open file holds a lock that
  // excludes it; a lock already held is converted.  Locks belong to this
  // open file (not to the process), so two opens of one file exclude each
  // other; closing the file or ending the process gives the lock back.
  // Files that no other program can reach grant every lock at once (this
  // default).
  [[nodiscard]] virtual PlatformError Lock(FileLock kind);
  // A read-only view of the file's first `size` bytes (size > 0) that
  // shows the file's data as it changes, also by other programs.
  // kNotSupported where there is none (this default); callers then read.
  [[nodiscard]] virtual PlatformError Map(std::uint64_t size, std::unique_ptr<FileMapping>* out);
};

// A view made by File::Map.  Copies out of it are guarded: a part of the
// view that the file no longer holds (another program made the file
// shorter) fails the copy instead of ending the process.
class FileMapping {
 public:
  virtual ~FileMapping() = default;
  FileMapping() = default;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  virtual std::uint64_t size() const = 0;
  // Copies n bytes at pos (pos + n <= size()); false when the file no
  // longer holds them.
  [[nodiscard]] virtual bool Copy(std::uint64_t pos, void* to, std::size_t n) const = 0;
};

// The standard streams behind the name "CON".
enum class StandardStream : std::uint8_t { kInput = 0, kOutput = 1, kError = 2 };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  FileSystem() = default;
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Opens the file `name` with the mode bits of open_mode.  A missing file
  // without kCreate is kNotFound (kPathNotFound when a folder is missing); a
  // folder is kAccessDenied.  On success *file owns the open file.
  [[nodiscard]] virtual PlatformError Open(std::string_view name, unsigned mode,
                                           std::unique_ptr<File>* file) = 0;
  // One of the standard streams.  While the console is captured (see
  // CaptureConsole), output and error go to the console log instead of the
  // terminal and input reads as empty.
  [[nodiscard]] virtual PlatformError OpenStandard(StandardStream which,
                                                   std::unique_ptr<File>* file) = 0;
  // While a terminal user interface owns the terminal, nothing written to
  // the standard output or error may appear on it: with `capture` on, it
  // is appended to the console log file of the implementation instead.
  // Takes effect at once, also for streams already open.
  virtual void CaptureConsole(bool capture) = 0;

  // The entries of a folder that match a pattern: `pattern` is a device
  // name whose last component may hold '*' and '?' (MatchWildcard); a last
  // component without them finds that one entry.  "." and ".." are never
  // listed.  The entries come sorted by name (bytes, ignoring the case of
  // A-Z).  No match is kNotFound; a missing folder kPathNotFound.
  [[nodiscard]] virtual PlatformError Find(std::string_view pattern,
                                           std::vector<FileInfo>* found) = 0;
  // Attributes, size and times of one file or folder.
  [[nodiscard]] virtual PlatformError Stat(std::string_view name, FileInfo* info) = 0;
  // Sets the last-write time of a file (backup and restore keep it).
  [[nodiscard]] virtual PlatformError SetWriteTime(std::string_view name,
                                                   const DateTime& when) = 0;

  // Creates one folder; its parent must exist (else kPathNotFound); an
  // existing entry of that name is kAlreadyExists.
  [[nodiscard]] virtual PlatformError CreateFolder(std::string_view name) = 0;
  // Removes an empty folder (kDirNotEmpty otherwise).
  [[nodiscard]] virtual PlatformError RemoveFolder(std::string_view name) = 0;
  // Deletes a file; a folder is kAccessDenied, a missing file kNotFound.
  [[nodiscard]] virtual PlatformError Delete(std::string_view name) = 0;
  // Renames or moves a file or folder.  An existing `new_name` is
  // kAlreadyExists, unless it is the same entry (a change of letter case).
  [[nodiscard]] virtual PlatformError Rename(std::string_view old_name,
                                             std::string_view new_name) = 0;
  // Copies a file's data and last-write time.  With `fail_if_exists` an
  // existing target is kAlreadyExists; otherwise it is replaced.
  [[nodiscard]] virtual PlatformError Copy(std::string_view from, std::string_view to,
                                           bool fail_if_exists) = 0;
  // Puts the file `temp_name` in the place of `name` in one step: readers
  // see either the old file whole or the new one whole.  An existing `name`
  // must be a plain file that may be written (else kAccessDenied); a
  // missing one is simply created.  The caller writes and flushes
  // `temp_name` first, in the same folder as `name`.
  [[nodiscard]] virtual PlatformError Replace(std::string_view temp_name,
                                              std::string_view name) = 0;
};

// Convenience: true when `name` names an existing file or folder.
bool Exists(FileSystem& fs, std::string_view name);

}  // namespace vendalo
