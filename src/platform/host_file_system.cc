/*
 * Maps device names onto a folder of the host through POSIX calls. An operation on a name first
 * walks it from the root to a RootEntry, which holds a descriptor of the containing folder, the
 * leaf name and the entry's status; the work is then done with *at() calls relative to that
 * descriptor. Since the host may change between the walk and the call, Open checks again on the
 * opened descriptor and rename uses a no-replace form. HostFile owns one descriptor, while the
 * ConsoleFile streams share a ConsoleState that decides between the terminal and a log.
 */
#include "platform/host_file_system.h"
#include "platform/host_local_time.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/device_names.h"
#include "platform/host_mapping.h"
#include "platform/root_walk.h"
#include "platform/unique_fd.h"

namespace vendalo {

// Shared by the file system and its console streams through a shared_ptr, so a stream still works
// after the file system is destroyed.
struct HostFileSystem::ConsoleState {
  bool capture = false;
  int log_fd = -1;
  int root_fd = -1;  // a descriptor of the device root, owned

  ~ConsoleState() {
    if (log_fd >= 0) close(log_fd);
    if (root_fd >= 0) close(root_fd);
  }
  // The descriptor output goes to now: the log (opened on first use) while
  // captured, else `own`.  -1 when the log cannot be opened.
  int Target(int own) {
    if (!capture) return own;
    if (log_fd < 0) {
      // O_NOFOLLOW refuses a symbolic link in the log's place, and O_NONBLOCK keeps the open from
      // hanging on a FIFO without a reader. After a failure log_fd stays -1, so the next write
      // tries again.
      log_fd = openat(root_fd, std::string(kConsoleLog).c_str(),
                      O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    }
    return log_fd;
  }
};

namespace {

DateTime FromTimespec(const timespec& ts) {
  // Nanoseconds are cut to milliseconds, not rounded: 123999999 becomes 123.
  return HostLocalTime(ts.tv_sec, static_cast<std::int32_t>(ts.tv_nsec / 1000000));
}

// Sets exactly one of kDirectory, kArchive and kSystem, then adds kReadOnly and kHidden on their
// own grounds. The status should be that of a link's target where the caller wants links followed,
// since a link itself would come out as kSystem.
void FillInfo(std::string name, const struct stat& st, FileInfo* info) {
  info->name = std::move(name);
  std::uint32_t a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= file_attr::kDirectory;
  } else if (S_ISREG(st.st_mode)) {
    a |= file_attr::kArchive;
  } else {
    a |= file_attr::kSystem;
  }
  // Read-only means that no write bit is set for owner, group or others: mode 0444 is read-only,
  // 0644 is not.
  if ((st.st_mode & 0222) == 0) a |= file_attr::kReadOnly;
  if (!info->name.empty() && info->name[0] == '.') a |= file_attr::kHidden;
  info->attributes = a;
  info->size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  info->created = FromTimespec(st.st_ctim);
  info->accessed = FromTimespec(st.st_atim);
  info->written = FromTimespec(st.st_mtim);
}

// Last component of a device name, folded, in host spelling ("" for the root).
std::string GivenLeaf(std::string_view name) {
  std::vector<std::string> comps;
  // The root and a name that cannot be split both give an empty string.
  if (SplitDeviceName(name, &comps) != perr::kOk || comps.empty()) return {};
  return Latin1ToUtf8(comps.back());
}

// Owns fd_, with -1 meaning closed. Apart from Tell, which answers 0, and a repeated Close, calls
// on a closed file answer kInvalidHandle.
class HostFile final : public File {
 public:
  explicit HostFile(int fd) : fd_(fd) {}
  ~HostFile() override {
    if (fd_ >= 0) close(fd_);
  }

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    auto* p = static_cast<char*>(buf);
    // Keeps reading until n bytes are there or the file ends, so a successful short count here
    // does mean the end. After a fault *got still holds what was read before it.
    while (*got < n) {
      ssize_t r = read(fd_, p + *got, n - *got);
      if (r < 0) {
        // A signal interrupted the call before any data moved, so it is simply repeated.
        if (errno == EINTR) continue;
        return errno == EBADF ? perr::kAccessDenied : perr::kReadFault;  // not open for reading
      }
      if (r == 0) break;
      *got += static_cast<std::size_t>(r);
    }
    return perr::kOk;
  }

  PlatformError Write(const void* buf, std::size_t n, std::size_t* put) override {
    *put = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    const auto* p = static_cast<const char*>(buf);
    // write may accept only part of the data; the loop continues from p + *put, and on failure
    // *put tells how much reached the file.
    while (*put < n) {
      ssize_t w = write(fd_, p + *put, n - *put);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EBADF) return perr::kAccessDenied;  // not open for writing
        return errno == ENOSPC || errno == EFBIG || errno == EDQUOT ? perr::kDiskFull
                                                                     : perr::kWriteFault;
      }
      *put += static_cast<std::size_t>(w);
    }
    return perr::kOk;
  }

  PlatformError Seek(std::uint64_t pos) override {
    if (fd_ < 0) return perr::kInvalidHandle;
    // off_t is signed, so a larger position would turn negative in the cast.
    if (pos > static_cast<std::uint64_t>(INT64_MAX)) return perr::kSeek;
    if (lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) return perr::kSeek;
    return perr::kOk;
  }

  std::uint64_t Tell() override {
    if (fd_ < 0) return 0;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
  }

  PlatformError Size(std::uint64_t* size) override {
    *size = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    struct stat st;
    if (fstat(fd_, &st) != 0) return PlatformErrorFromErrno(errno);
    *size = static_cast<std::uint64_t>(st.st_size);
    return perr::kOk;
  }

  // Writes are unbuffered; this makes them durable (a replacement is
  // flushed before it is renamed over the old file).
  PlatformError Flush() override {
    if (fd_ < 0) return perr::kInvalidHandle;
    // EINVAL means that the descriptor is of a kind that cannot be synced, which is taken as
    // success.
    return fdatasync(fd_) == 0 || errno == EINVAL ? perr::kOk : perr::kWriteFault;
  }

  PlatformError ReadAt(std::uint64_t pos, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    // Written as a subtraction so that pos + n cannot overflow: with n = 10, a pos of INT64_MAX -
    // 5 is refused and INT64_MAX - 10 is the last one accepted.
    if (pos > static_cast<std::uint64_t>(INT64_MAX) - n) return perr::kSeek;
    auto* p = static_cast<char*>(buf);
    while (*got < n) {
      // pread takes its own offset and leaves the file position alone, unlike the default ReadAt,
      // which seeks.
      ssize_t r = pread(fd_, p + *got, n - *got, static_cast<off_t>(pos + *got));
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno == EBADF ? perr::kAccessDenied : perr::kReadFault;
      }
      if (r == 0) break;
      *got += static_cast<std::size_t>(r);
    }
    return perr::kOk;
  }

  PlatformError WriteAt(std::uint64_t pos, const void* buf, std::size_t n,
                        std::size_t* put) override {
    *put = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    if (pos > static_cast<std::uint64_t>(INT64_MAX) - n) return perr::kSeek;
    const auto* p = static_cast<const char*>(buf);
    while (*put < n) {
      // On Linux, pwrite to a descriptor opened with O_APPEND adds at the end whatever offset is
      // given, so in append mode pos does not choose the place.
      ssize_t w = pwrite(fd_, p + *put, n - *put, static_cast<off_t>(pos + *put));
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EBADF) return perr::kAccessDenied;
        return errno == ENOSPC || errno == EFBIG || errno == EDQUOT ? perr::kDiskFull
                                                                     : perr::kWriteFault;
      }
      *put += static_cast<std::size_t>(w);
    }
    return perr::kOk;
  }

  PlatformError Map(std::uint64_t size, std::unique_ptr<FileMapping>* out) override {
    out->reset();
    if (fd_ < 0) return perr::kInvalidHandle;
    return MapHostFile(fd_, size, out);
  }

  // flock locks belong to the open file description, so two opens in one
  // process exclude each other as two processes do.
  PlatformError Lock(FileLock kind) override {
    if (fd_ < 0) return perr::kInvalidHandle;
    int op = kind == FileLock::kExclusive ? LOCK_EX : kind == FileLock::kShared ? LOCK_SH : LOCK_UN;
    // flock waits until the lock can be granted; a signal during the wait starts it again.
    while (flock(fd_, op) != 0) {
      if (errno != EINTR) return PlatformErrorFromErrno(errno);
    }
    return perr::kOk;
  }

  PlatformError Close() override {
    if (fd_ < 0) return perr::kOk;
    int r = close(fd_);
    // The descriptor is given up even when close reports an error. Linux has released the number
    // by then, and closing it again could hit a file opened since.
    fd_ = -1;
    return r == 0 ? perr::kOk : perr::kWriteFault;
  }

 private:
  int fd_;
};

// A standard stream.  The process's descriptors 0, 1 and 2 are never
// closed by it.
class ConsoleFile final : public File {
 public:
  ConsoleFile(std::shared_ptr<HostFileSystem::ConsoleState> state, int fd)
      : state_(std::move(state)), fd_(fd) {}

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (closed_) return perr::kInvalidHandle;
    if (fd_ != 0) return perr::kAccessDenied;
    // Success with *got = 0 reads as the end of input, so a program asking for input does not wait
    // on a terminal it may not use.
    if (state_->capture) return perr::kOk;  // the terminal belongs to the user interface
    // The loop only repeats interrupted calls. One successful read is enough, so a typed line is
    // delivered at once instead of waiting until n bytes have come.
    for (;;) {
      ssize_t r = read(0, buf, n);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return perr::kReadFault;
      *got = static_cast<std::size_t>(r);
      passed_ += *got;
      return perr::kOk;
    }
  }

  PlatformError Write(const void* buf, std::size_t n, std::size_t* put) override {
    *put = 0;
    if (closed_) return perr::kInvalidHandle;
    if (fd_ == 0) return perr::kAccessDenied;
    // Asked anew for each write, which is how a change of capture reaches streams that are already
    // open.
    int target = state_->Target(fd_);
    if (target < 0) return perr::kWriteFault;
    const auto* p = static_cast<const char*>(buf);
    while (*put < n) {
      ssize_t w = write(target, p + *put, n - *put);
      if (w < 0) {
        if (errno == EINTR) continue;
        return perr::kWriteFault;
      }
      *put += static_cast<std::size_t>(w);
    }
    passed_ += *put;
    return perr::kOk;
  }

  PlatformError Seek(std::uint64_t) override {
    return closed_ ? perr::kInvalidHandle : perr::kSeek;
  }
  std::uint64_t Tell() override { return passed_; }
  PlatformError Size(std::uint64_t* size) override {
    *size = 0;
    return closed_ ? perr::kInvalidHandle : perr::kNotSupported;
  }
  PlatformError Flush() override {
    if (closed_) return perr::kInvalidHandle;
    // Writes go straight to the descriptor, so there is nothing held back to flush.
    return perr::kOk;
  }
  PlatformError Close() override {
    // Only this object is marked closed; another stream on the same descriptor goes on working.
    closed_ = true;
    return perr::kOk;
  }

 private:
  std::shared_ptr<HostFileSystem::ConsoleState> state_;
  int fd_;
  std::uint64_t passed_ = 0;  // bytes read or written, reported by Tell
  bool closed_ = false;
};

// False for a file nobody may write: the read-only attribute.
bool Writable(const struct stat& st) { return (st.st_mode & 0222) != 0; }

bool SameEntry(const struct stat& a, const struct stat& b) {
  // Inode numbers are unique only within one device, so both are compared. Two hard links to one
  // file count as the same entry.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name to hand to an *at() call for an entry: "." for the root itself.
const char* AtName(const RootEntry& e) { return e.leaf.empty() ? "." : e.leaf.c_str(); }

// A fresh short name for a temporary file next to another.
std::string TemporaryLeaf(std::string_view prefix) {
  static std::mt19937 rng{std::random_device{}()};
  static constexpr char kChars[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name(prefix);
  // sizeof counts the terminating null, hence the - 1, which leaves 62 characters to pick from.
  // The name is random but may still be taken, so the caller must create it with O_EXCL.
  for (int i = 0; i < 6; ++i) name.push_back(kChars[rng() % (sizeof kChars - 1)]);
  return name;
}

// Opens the plain file `leaf` of `folder` without following a link and
// without blocking on a FIFO that was swapped in; *st receives its status.
// -1 with errno set (ELOOP, EACCES for a non-plain file, ...).
int OpenPlainAt(int folder, const std::string& leaf, int flags, struct stat* st) {
  int fd = openat(folder, leaf.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
  if (fd < 0) return -1;
  // The type is checked on the open descriptor, not by name, so the entry cannot be exchanged
  // between the check and the use.
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
    close(fd);
    // Set after close, which may change errno itself.
    errno = EACCES;
    return -1;
  }
  int fl = fcntl(fd, F_GETFL);
  // O_NONBLOCK was needed only for the open; later reads and writes should block as usual.
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace

PlatformError HostFileSystem::Create(const std::string& host_folder,
                                     std::unique_ptr<HostFileSystem>* fs) {
  std::unique_ptr<HostFileSystem> made;
  if (PlatformError e = OpenExisting(host_folder, &made)) return e;
  // Differs from OpenExisting only in this step. *fs is assigned after it, so a failure here
  // leaves the caller's pointer untouched.
  if (PlatformError e = made->root_.EnsureMyDocuments()) return e;
  *fs = std::move(made);
  return perr::kOk;
}

PlatformError HostFileSystem::OpenExisting(const std::string& host_folder,
                                           std::unique_ptr<HostFileSystem>* fs) {
  std::unique_ptr<HostFileSystem> made(new HostFileSystem());
  if (PlatformError e = made->root_.Open(host_folder)) return e;
  made->console_ = std::make_shared<ConsoleState>();
  // The console state gets a descriptor of its own because it may outlive root_ and closes what it
  // holds.
  made->console_->root_fd = fcntl(made->root_.fd(), F_DUPFD_CLOEXEC, 0);
  *fs = std::move(made);
  return perr::kOk;
}

HostFileSystem::~HostFileSystem() = default;

PlatformError HostFileSystem::WalkExisting(std::string_view name, LastLink last,
                                           RootEntry* e) const {
  if (PlatformError r = root_.Walk(name, last, e)) return r;
  // A missing folder is tested first, so that kNotFound means that the folder is there and only
  // the last component is missing.
  if (!e->folder_exists) return perr::kPathNotFound;
  return e->exists ? perr::kOk : perr::kNotFound;
}

PlatformError HostFileSystem::Open(std::string_view name, unsigned mode,
                                   std::unique_ptr<File>* file) {
  file->reset();
  using namespace open_mode;
  bool reads = mode & kRead, writes = mode & kWrite;
  // Appending or truncating needs write access, so kRead|kTruncate is refused. A mode of 0, which
  // ParseOpenMode returns for bad text, is refused as well.
  if ((!reads && !writes) || ((mode & (kAppend | kTruncate)) && !writes)) {
    return perr::kInvalidParameter;
  }
  // A file made or removed by someone else between the walk and the open
  // makes the open look again (a few times), never guess.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each round starts from a fresh walk, so every check is made against the current state of the
    // host.
    RootEntry e;
    if (PlatformError r = root_.Walk(name, LastLink::kFollow, &e)) return r;
    if (!e.folder_exists) return perr::kPathNotFound;
    if (e.leaf.empty()) return perr::kAccessDenied;  // the root itself
    int flags = reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    if (e.exists) {
      if (!S_ISREG(e.st.st_mode)) return perr::kAccessDenied;
      if ((mode & kCreate) && (mode & kExclusive)) return perr::kAlreadyExists;
      // Read-only holds even for a process that may override permissions.
      if (writes && !Writable(e.st)) return perr::kAccessDenied;
    } else {
      if (!(mode & kCreate)) return perr::kNotFound;
      // O_EXCL makes the open fail with EEXIST when the file has appeared since the walk; the next
      // round then treats it as an existing file and applies the checks above.
      flags |= O_CREAT | O_EXCL;
    }
    if (mode & kAppend) flags |= O_APPEND;
    struct stat st;
    int fd = OpenPlainAt(e.folder.get(), e.leaf, flags, &st);
    if (fd < 0) {
      // EEXIST is the caller's answer under kExclusive and otherwise a reason to look again.
      // ENOENT is retried only when the walk had seen the file, which means that it was removed in
      // between.
      if ((errno == EEXIST && !(mode & kExclusive)) || (errno == ENOENT && e.exists)) continue;
      return PlatformErrorFromErrno(errno);
    }
    // Closes the descriptor on the error returns below, until Release hands it to the HostFile.
    UniqueFd owned(fd);
    // Repeats the read-only test on the file actually opened. A file created just now is exempt,
    // since the umask may have taken its write bits while this descriptor can still write.
    if (writes && e.exists && !Writable(st)) return perr::kAccessDenied;
    // Truncation waits until the type and the read-only state are checked; O_TRUNC in the flags
    // would have emptied the file before that.
    if ((mode & kTruncate) && ftruncate(fd, 0) != 0) return PlatformErrorFromErrno(errno);
    *file = std::make_unique<HostFile>(owned.Release());
    return perr::kOk;
  }
  // Reached when the file kept appearing or vanishing through all four rounds.
  return perr::kSharingViolation;
}

PlatformError HostFileSystem::OpenStandard(StandardStream which, std::unique_ptr<File>* file) {
  *file = std::make_unique<ConsoleFile>(console_, static_cast<int>(which));
  return perr::kOk;
}

void HostFileSystem::CaptureConsole(bool capture) {
  console_->capture = capture;
  // The log is closed when capture ends and opened again on the next captured write; O_APPEND then
  // keeps its earlier text.
  if (!capture && console_->log_fd >= 0) {
    close(console_->log_fd);
    console_->log_fd = -1;
  }
}

PlatformError HostFileSystem::Find(std::string_view pattern, std::vector<FileInfo>* found) {
  found->clear();
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(pattern, &comps)) return e;
  // The root has no last component, so there is nothing to match.
  if (comps.empty()) return perr::kNotFound;
  std::string want = comps.back();
  comps.pop_back();
  std::string folder_name;
  // Joins the parent components again, so {"a", "b"} becomes "\a\b"; a pattern at the root leaves
  // the name empty.
  for (const std::string& c : comps) folder_name += "\\" + c;
  RootEntry d;
  if (PlatformError e = root_.Walk(folder_name, LastLink::kFollow, &d)) return e;
  if (!d.folder_exists || !d.exists || !S_ISDIR(d.st.st_mode)) return perr::kPathNotFound;
  int dfd = openat(d.folder.get(), AtName(d), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dfd < 0) return PlatformErrorFromErrno(errno);
  // On success dir takes over dfd and closedir releases both; only on failure must dfd be closed
  // by hand.
  DIR* dir = fdopendir(dfd);
  if (!dir) {
    close(dfd);
    return PlatformErrorFromErrno(errno);
  }
  // Host steps from the root to the listed folder, for following links.
  std::vector<WalkStep> base;
  for (const std::string& c : d.folder_path) base.push_back({c, true});
  if (!d.leaf.empty()) base.push_back({d.leaf, true});
  bool wild = HasWildcard(want);
  while (dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string device = Utf8ToLatin1(n);
    if (device.find('\\') != std::string::npos) continue;  // no device name can reach it
    std::string folded = FoldPlatformName(device);
    if (wild ? !MatchWildcard(want, folded) : !EqualIgnoringCase(want, folded)) continue;
    struct stat est;
    // An entry that vanished since readdir is left out. Links are not followed here, so that they
    // can be recognised and resolved within the root below.
    if (fstatat(dirfd(dir), e->d_name, &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(est.st_mode)) {
      // A link leading outside the root (or nowhere) is not part of the device.
      std::vector<WalkStep> steps = base;
      // Each link is resolved from the root again, through the folder's own steps plus the link's
      // name, so WalkBeneath can judge where the whole path leads.
      steps.push_back({std::string(n), true});
      RootEntry target;
      if (WalkBeneath(root_.fd(), root_.host_path(), std::move(steps), LastLink::kFollow,
                      &target) != perr::kOk ||
          !target.exists) {
        continue;
      }
      // The entry keeps the link's name but shows the type, size and times of its target.
      est = target.st;
    }
    FileInfo info;
    FillInfo(std::move(device), est, &info);
    found->push_back(std::move(info));
  }
  closedir(dir);
  if (found->empty()) return perr::kNotFound;
  // Compares with A-Z lowered, then puts the shorter name first, then compares raw bytes. "ABC"
  // and "abc" tie on the first two tests and the last puts "ABC" first, which keeps the order the
  // same whatever order readdir gave. The unsigned casts place Latin-1 letters above 127 after
  // 'z'.
  std::sort(found->begin(), found->end(), [](const FileInfo& a, const FileInfo& b) {
    std::size_t n = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < n; ++i) {
      auto ca = static_cast<unsigned char>(a.name[i]), cb = static_cast<unsigned char>(b.name[i]);
      if (ca >= 'A' && ca <= 'Z') ca += 32;
      if (cb >= 'A' && cb <= 'Z') cb += 32;
      if (ca != cb) return ca < cb;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
  });
  return perr::kOk;
}

PlatformError HostFileSystem::Stat(std::string_view name, FileInfo* info) {
  *info = FileInfo{};
  RootEntry e;
  if (PlatformError r = WalkExisting(name, LastLink::kFollow, &e)) return r;
  FillInfo(Utf8ToLatin1(e.given.empty() ? e.leaf : e.given), e.st, info);
  return perr::kOk;
}

PlatformError HostFileSystem::SetWriteTime(std::string_view name, const DateTime& when) {
  RootEntry e;
  // The lookup precedes the date check, so a missing file with an invalid date is reported as
  // missing.
  if (PlatformError r = WalkExisting(name, LastLink::kFollow, &e)) return r;
  if (!IsValidDateTime(when)) return perr::kInvalidParameter;
  std::tm tm{};
  // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  tm.tm_year = when.year - 1900;
  tm.tm_mon = when.month - 1;
  tm.tm_mday = when.day;
  tm.tm_hour = when.hour;
  tm.tm_min = when.minute;
  tm.tm_sec = when.second;
  // -1 lets mktime work out whether daylight saving applied at that local time.
  tm.tm_isdst = -1;
  time_t secs = mktime(&tm);
  if (secs == static_cast<time_t>(-1)) return perr::kInvalidParameter;
  timespec times[2];
  times[0].tv_sec = 0;
  // UTIME_OMIT leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = secs;
  // mktime handles whole seconds, so milliseconds are added here: 250 becomes 250000000
  // nanoseconds.
  times[1].tv_nsec = static_cast<long>(when.millisecond) * 1000000L;
  if (utimensat(e.folder.get(), AtName(e), times, AT_SYMLINK_NOFOLLOW) != 0) {
    return PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::CreateFolder(std::string_view name) {
  RootEntry e;
  if (PlatformError r = root_.Walk(name, LastLink::kKeep, &e)) return r;
  if (!e.folder_exists) return perr::kPathNotFound;
  if (e.exists) return perr::kAlreadyExists;
  if (mkdirat(e.folder.get(), e.leaf.c_str(), 0777) != 0) {
    // The walk found the parent, so ENOENT means that it was removed since then, and the missing
    // part is the path.
    return errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::RemoveFolder(std::string_view name) {
  RootEntry e;
  if (PlatformError r = WalkExisting(name, LastLink::kKeep, &e)) return r;
  if (e.leaf.empty() || !S_ISDIR(e.st.st_mode)) return perr::kAccessDenied;
  if (unlinkat(e.folder.get(), e.leaf.c_str(), AT_REMOVEDIR) != 0) {
    // POSIX allows EEXIST as well as ENOTEMPTY for a folder that still has entries, and here
    // EEXIST cannot have its usual meaning of a name already taken.
    return errno == EEXIST ? perr::kDirNotEmpty : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Delete(std::string_view name) {
  RootEntry e;
  if (PlatformError r = WalkExisting(name, LastLink::kKeep, &e)) return r;
  // unlink asks for write permission on the folder, not on the file, so the read-only attribute
  // has to be enforced here. Entries that are not regular files are exempt from that test.
  if (e.leaf.empty() || S_ISDIR(e.st.st_mode) || (S_ISREG(e.st.st_mode) && !Writable(e.st))) {
    return perr::kAccessDenied;
  }
  if (unlinkat(e.folder.get(), e.leaf.c_str(), 0) != 0) return PlatformErrorFromErrno(errno);
  return perr::kOk;
}

namespace {

// renameat that never replaces an existing entry (where the host's file
// system can tell; else a plain rename after the caller's check).
int RenameNoReplace(int from_dir, const char* from, int to_dir, const char* to) {
  int r = renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE);
  // EINVAL comes from a file system without support for the flag and ENOSYS from a kernel without
  // the call. Other errors, such as EEXIST, stand as the answer.
  if (r != 0 && (errno == EINVAL || errno == ENOSYS)) r = renameat(from_dir, from, to_dir, to);
  return r;
}

}  // namespace

PlatformError HostFileSystem::Rename(std::string_view old_name, std::string_view new_name) {
  RootEntry from, to;
  if (PlatformError e = WalkExisting(old_name, LastLink::kKeep, &from)) return e;
  if (from.leaf.empty()) return perr::kAccessDenied;
  if (PlatformError e = root_.Walk(new_name, LastLink::kKeep, &to)) return e;
  if (!to.folder_exists) return perr::kPathNotFound;
  if (to.leaf.empty()) return perr::kAlreadyExists;
  std::string target = to.leaf;
  if (to.exists) {
    // An existing target is acceptable only when both names lead to the same entry, as when
    // "notes.txt" is renamed to "Notes.txt".
    if (!SameEntry(from.st, to.st)) return perr::kAlreadyExists;
    target = GivenLeaf(new_name);  // a change of letter case
    // The wanted spelling is the one already there, so no host call is made.
    if (target == from.leaf) return perr::kOk;
  }
  // The no-replace form also covers a target that appeared after the walk, which the check above
  // could not see.
  if (RenameNoReplace(from.folder.get(), from.leaf.c_str(), to.folder.get(), target.c_str()) !=
      0) {
    return errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Replace(std::string_view temp_name, std::string_view name) {
  RootEntry from, to;
  if (PlatformError e = WalkExisting(temp_name, LastLink::kKeep, &from)) return e;
  if (from.leaf.empty() || !S_ISREG(from.st.st_mode)) return perr::kAccessDenied;
  // The target is walked with kFollow and the temporary file with kKeep, so a link at `name` stays
  // in place and the file it leads to is replaced.
  if (PlatformError e = root_.Walk(name, LastLink::kFollow, &to)) return e;
  if (!to.folder_exists) return perr::kPathNotFound;
  if (to.leaf.empty()) return perr::kAccessDenied;
  if (to.exists) {
    if (!S_ISREG(to.st.st_mode) || !Writable(to.st)) return perr::kAccessDenied;
    if (SameEntry(from.st, to.st)) return perr::kOk;
  }
  // A plain renameat is right here, as replacing the target is the purpose, and the host swaps the
  // name in one step.
  if (renameat(from.folder.get(), from.leaf.c_str(), to.folder.get(), to.leaf.c_str()) != 0) {
    return PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Copy(std::string_view from, std::string_view to,
                                   bool fail_if_exists) {
  RootEntry src, dst;
  if (PlatformError e = WalkExisting(from, LastLink::kFollow, &src)) return e;
  if (src.leaf.empty() || !S_ISREG(src.st.st_mode)) return perr::kAccessDenied;
  if (PlatformError e = root_.Walk(to, LastLink::kFollow, &dst)) return e;
  if (!dst.folder_exists) return perr::kPathNotFound;
  if (dst.leaf.empty()) return perr::kAccessDenied;
  if (dst.exists) {
    if (fail_if_exists) return perr::kAlreadyExists;
    if (!S_ISREG(dst.st.st_mode) || !Writable(dst.st)) return perr::kAccessDenied;
    // Source and target are one file, possibly under two names, so the copy is refused.
    if (SameEntry(dst.st, src.st)) return perr::kSharingViolation;
  }
  struct stat st;
  // st comes from the opened source, and its times are the ones given to the copy further down.
  UniqueFd in(OpenPlainAt(src.folder.get(), src.leaf, O_RDONLY, &st));
  if (!in.valid()) return PlatformErrorFromErrno(errno);
  // The copy is written next to the target and renamed over it at the end,
  // so that a failed copy leaves an existing target as it was.  The
  // temporary name is made fresh and exclusively (never an existing file of
  // the user's) and is short whatever the target's name.
  std::string temp;
  UniqueFd out;
  for (int attempt = 0; attempt < 100 && !out.valid(); ++attempt) {
    temp = TemporaryLeaf(".vendalo-copy-");
    // Created in the target's own folder so that the final rename stays within one file system.
    // Only a name already taken leads to another try; other errors end the loop at once.
    out.Reset(openat(dst.folder.get(), temp.c_str(),
                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.valid() && errno != EEXIST) break;
  }
  if (!out.valid()) return PlatformErrorFromErrno(errno);
  PlatformError result = perr::kOk;
  char buf[65536];
  for (;;) {
    ssize_t r = read(in.get(), buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      result = perr::kReadFault;
      break;
    }
    if (r == 0) break;
    ssize_t done = 0;
    // A write may be partial: of 65536 bytes read, 40000 may go first and the next round sends
    // 25536 from buf + 40000.
    while (done < r) {
      ssize_t w = write(out.get(), buf + done, static_cast<std::size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        result = errno == ENOSPC || errno == EDQUOT ? perr::kDiskFull : perr::kWriteFault;
        break;
      }
      done += w;
    }
    // The break on a write error leaves only the inner loop, so the outer one has to be ended
    // here.
    if (result) break;
  }
  if (result == perr::kOk) {
    // Set after the last write, because writing would move the modification time again.
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out.get(), times);
    if (fdatasync(out.get()) != 0 && errno != EINVAL) result = perr::kWriteFault;
  }
  // Release keeps the UniqueFd from closing the descriptor a second time. A close error counts
  // only when nothing failed earlier, so the first cause is the one reported.
  if (close(out.Release()) != 0 && result == perr::kOk) result = perr::kWriteFault;
  if (result == perr::kOk &&
      renameat(dst.folder.get(), temp.c_str(), dst.folder.get(), dst.leaf.c_str()) != 0) {
    result = PlatformErrorFromErrno(errno);
  }
  // Runs after a failed rename too, so the temporary file is removed on each failure that follows
  // its creation.
  if (result != perr::kOk) unlinkat(dst.folder.get(), temp.c_str(), 0);
  return result;
}

}  // namespace vendalo
