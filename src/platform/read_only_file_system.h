// A file system that forwards every reading call to another one and
// refuses everything that would change it: opens for writing, creating,
// truncating or appending, and every call that makes, removes, renames,
// copies or re-dates an entry answer kAccessDenied without reaching the
// base.  Programs that promise to leave a folder as they found it (the
// linter) run over one, so that no reader can write by mistake.
#pragma once

#include <memory>

#include "platform/file_system.h"

namespace vendalo {

class ReadOnlyFileSystem final : public FileSystem {
 public:
  // `base` is not owned and must outlive every call made through this.
  explicit ReadOnlyFileSystem(FileSystem* base) : base_(base) {}

  // Calls refused since construction.
  int refused() const { return refused_; }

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

 private:
  PlatformError Refuse() {
    ++refused_;
    return perr::kAccessDenied;
  }

  FileSystem* base_;
  int refused_ = 0;
};

}  // namespace vendalo
