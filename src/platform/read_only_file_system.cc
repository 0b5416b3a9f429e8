/*
 * Sorts calls into those passed to the base and those answered by Refuse, which also counts them.
 * Open is the one call that can go either way, decided by its mode bits, and a file it opens comes
 * back wrapped in ReadOnlyFile. Standard streams are handed on as the base gives them, without
 * that wrapper.
 */
#include "platform/read_only_file_system.h"

namespace vendalo {

namespace {

// A file opened for reading whose writes are refused as well (a read-only
// open of the base would refuse them too; this does not rely on it).
class ReadOnlyFile final : public File {
 public:
  explicit ReadOnlyFile(std::unique_ptr<File> base) : base_(std::move(base)) {}
  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    return base_->Read(buf, n, got);
  }
  // Reports zero bytes written, so a caller that looks only at the count sees no progress; `put`
  // may be null. This refusal is not added to refused(), since the file has no link to the file
  // system that made it.
  PlatformError Write(const void*, std::size_t, std::size_t* put) override {
    if (put) *put = 0;
    return perr::kAccessDenied;
  }
  PlatformError Seek(std::uint64_t pos) override { return base_->Seek(pos); }
  std::uint64_t Tell() override { return base_->Tell(); }
  PlatformError Size(std::uint64_t* size) override { return base_->Size(size); }
  // Succeeds without asking the base: no write gets through this object, so nothing can be
  // waiting.
  PlatformError Flush() override { return 0; }
  PlatformError Close() override { return base_->Close(); }

 private:
  std::unique_ptr<File> base_;
};

// One of these bits is enough for a refusal: a mode that reads but also carries kCreate is turned
// down, because it could add an entry.
constexpr unsigned kChanging =
    open_mode::kWrite | open_mode::kAppend | open_mode::kCreate | open_mode::kTruncate;

}  // namespace

PlatformError ReadOnlyFileSystem::Open(std::string_view name, unsigned mode,
                                       std::unique_ptr<File>* file) {
  // Tested before the base is called, since a create or truncate would already have taken effect
  // by the time the base returned.
  if (mode & kChanging) return Refuse();
  std::unique_ptr<File> opened;
  // Success is 0, so a nonzero result is the base's own error; it is passed on uncounted, with
  // *file left as it was.
  if (PlatformError e = base_->Open(name, mode, &opened)) return e;
  *file = std::make_unique<ReadOnlyFile>(std::move(opened));
  return 0;
}

PlatformError ReadOnlyFileSystem::OpenStandard(StandardStream which,
                                               std::unique_ptr<File>* file) {
  return base_->OpenStandard(which, file);
}

PlatformError ReadOnlyFileSystem::Find(std::string_view pattern, std::vector<FileInfo>* found) {
  return base_->Find(pattern, found);
}

PlatformError ReadOnlyFileSystem::Stat(std::string_view name, FileInfo* info) {
  return base_->Stat(name, info);
}

PlatformError ReadOnlyFileSystem::SetWriteTime(std::string_view, const DateTime&) {
  return Refuse();
}
PlatformError ReadOnlyFileSystem::CreateFolder(std::string_view) { return Refuse(); }
PlatformError ReadOnlyFileSystem::RemoveFolder(std::string_view) { return Refuse(); }
PlatformError ReadOnlyFileSystem::Delete(std::string_view) { return Refuse(); }
PlatformError ReadOnlyFileSystem::Rename(std::string_view, std::string_view) { return Refuse(); }
PlatformError ReadOnlyFileSystem::Copy(std::string_view, std::string_view, bool) {
  return Refuse();
}
PlatformError ReadOnlyFileSystem::Replace(std::string_view, std::string_view) { return Refuse(); }

}  // namespace vendalo
