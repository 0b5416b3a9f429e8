// A file system that forwards to another one and makes chosen calls fail,
// so that the layers above can be tested against disk errors: the n-th
// open, read, write, seek, ... from now fails with a chosen error, reads
// can be made short, and writes can stop part-way.
//
// Counts are per kind of call and include calls on files opened before
// the plan was set.  Files opened through this wrapper keep working (and
// keep obeying the plan) after the wrapper is gone.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/file_system.h"

namespace vendalo {

class FaultyFileSystem final : public FileSystem {
 public:
  enum class Op : std::uint8_t {
    kOpen,  // Open (the standard streams are never failed)
    kRead,
    kWrite,
    kSeek,
    kSize,
    kClose,
    kFind,
    kStat,
    kCreateFolder,
    kDelete,  // Delete and RemoveFolder
    kRename,
    kCopy,
    kReplace,
    kCount
  };

  // `base` is not owned and must outlive every call made through this.
  explicit FaultyFileSystem(FileSystem* base);
  ~FaultyFileSystem() override;

  // The nth call of `op` from now (1 = the next one) fails with `error`
  // without reaching the base; with `sticky` every later call fails too.
  // nth 0 removes the fault of `op`.
  void FailAt(Op op, int nth, PlatformError error = perr::kGeneralFailure, bool sticky = false);
  // Every read hands back at most `max` bytes (0: no limit).  Short reads
  // are not errors; only a read of 0 bytes means the end.
  void LimitReads(std::size_t max);
  // A write of more than `max` bytes writes only the first `max` and then
  // fails with kDiskFull (0: no limit).
  void LimitWrites(std::size_t max);
  // Calls of `op` seen since construction or Reset.
  int calls(Op op) const;
  // Removes every fault and zeroes the counts.
  void Reset();

  PlatformError Open(std::string_view name, unsigned mode,
                     std::unique_ptr<File>* file) override;
  PlatformError OpenStandard(StandardStream which, std::unique_ptr<File>* file) override;
  void CaptureConsole(bool capture) override { base_->CaptureConsole(capture); }
  PlatformError Find(std::string_view pattern, std::vector<FileInfo>* found) override;
  PlatformError Stat(std::string_view name, FileInfo* info) override;
  PlatformError SetWriteTime(std::string_view name, const DateTime& when) override;
  PlatformError CreateFolder(std::string_view name) override;
  PlatformError RemoveFolder(std::string_view name) override;
  PlatformError Delete(std::string_view name) override;
  PlatformError Rename(std::string_view old_name, std::string_view new_name) override;
  PlatformError Copy(std::string_view from, std::string_view to, bool fail_if_exists) override;
  PlatformError Replace(std::string_view temp_name, std::string_view name) override;

  struct Plan;  // shared with the open files

 private:
  FileSystem* base_;
  std::shared_ptr<Plan> plan_;
};

}  // namespace vendalo
