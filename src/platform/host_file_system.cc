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

#include "platform/device_names.h"
#include "platform/host_mapping.h"

namespace vendalo {

struct HostFileSystem::ConsoleState {
  bool capture = false;
  int log_fd = -1;
  std::string log_path;

  ~ConsoleState() {
    if (log_fd >= 0) close(log_fd);
  }
  // The descriptor output goes to now: the log (opened on first use) while
  // captured, else `own`.  -1 when the log cannot be opened.
  int Target(int own) {
    if (!capture) return own;
    if (log_fd < 0) {
      log_fd = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    }
    return log_fd;
  }
};

namespace {

DateTime FromTimespec(const timespec& ts) {
  return HostLocalTime(ts.tv_sec, static_cast<std::int32_t>(ts.tv_nsec / 1000000));
}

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
  if ((st.st_mode & 0222) == 0) a |= file_attr::kReadOnly;
  if (!info->name.empty() && info->name[0] == '.') a |= file_attr::kHidden;
  info->attributes = a;
  info->size = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
  info->created = FromTimespec(st.st_ctim);
  info->accessed = FromTimespec(st.st_atim);
  info->written = FromTimespec(st.st_mtim);
}

std::string JoinHost(const std::string& folder, std::string_view leaf) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(leaf);
  return out;
}

// Last component of a device name, folded, in host spelling ("" for the root).
std::string GivenLeaf(std::string_view name) {
  std::vector<std::string> comps;
  if (SplitDeviceName(name, &comps) != perr::kOk || comps.empty()) return {};
  return Latin1ToUtf8(comps.back());
}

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
    while (*got < n) {
      ssize_t r = read(fd_, p + *got, n - *got);
      if (r < 0) {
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

  PlatformError Flush() override { return fd_ < 0 ? perr::kInvalidHandle : perr::kOk; }

  PlatformError ReadAt(std::uint64_t pos, void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    if (pos > static_cast<std::uint64_t>(INT64_MAX) - n) return perr::kSeek;
    auto* p = static_cast<char*>(buf);
    while (*got < n) {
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
    while (flock(fd_, op) != 0) {
      if (errno != EINTR) return PlatformErrorFromErrno(errno);
    }
    return perr::kOk;
  }

  PlatformError Close() override {
    if (fd_ < 0) return perr::kOk;
    int r = close(fd_);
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
    if (state_->capture) return perr::kOk;  // the terminal belongs to the user interface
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
    return perr::kOk;
  }
  PlatformError Close() override {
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

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (lstat(a.c_str(), &sa) != 0 || lstat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

PlatformError HostFileSystem::Create(const std::string& host_folder,
                                     std::unique_ptr<HostFileSystem>* fs) {
  std::unique_ptr<HostFileSystem> made(new HostFileSystem());
  if (PlatformError e = made->root_.Open(host_folder)) return e;
  if (PlatformError e = made->root_.EnsureMyDocuments()) return e;
  made->console_ = std::make_shared<ConsoleState>();
  made->console_->log_path = JoinHost(made->root_.host_path(), kConsoleLog);
  *fs = std::move(made);
  return perr::kOk;
}

HostFileSystem::~HostFileSystem() = default;

PlatformError HostFileSystem::MapExisting(std::string_view name, HostName* h) const {
  if (PlatformError e = root_.Map(name, h)) return e;
  if (h->exists) return perr::kOk;
  struct stat st;
  if (stat(h->parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return perr::kPathNotFound;
  return perr::kNotFound;
}

PlatformError HostFileSystem::Open(std::string_view name, unsigned mode,
                                   std::unique_ptr<File>* file) {
  file->reset();
  using namespace open_mode;
  bool reads = mode & kRead, writes = mode & kWrite;
  if ((!reads && !writes) || ((mode & (kAppend | kTruncate)) && !writes)) {
    return perr::kInvalidParameter;
  }
  HostName h;
  if (PlatformError e = root_.Map(name, &h)) return e;
  if (h.leaf.empty()) return perr::kAccessDenied;  // the root itself
  int flags = O_CLOEXEC | O_NOCTTY | (reads && writes ? O_RDWR : writes ? O_WRONLY : O_RDONLY);
  if (h.exists) {
    struct stat st;
    if (stat(h.path.c_str(), &st) != 0) return PlatformErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode)) return perr::kAccessDenied;
    if ((mode & kCreate) && (mode & kExclusive)) return perr::kAlreadyExists;
    // Read-only holds even for a process that may override permissions.
    if (writes && !Writable(st)) return perr::kAccessDenied;
  } else {
    if (!(mode & kCreate)) {
      struct stat st;
      if (stat(h.parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return perr::kPathNotFound;
      return perr::kNotFound;
    }
    // A new entry: never follow a link that appeared meanwhile.
    flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
  }
  if (mode & kTruncate) flags |= O_TRUNC;
  if (mode & kAppend) flags |= O_APPEND;
  int fd = open(h.path.c_str(), flags, 0666);
  if (fd < 0 && errno == EEXIST && !(mode & kExclusive) && !h.exists) {
    // Another program created it between the lookup and the open: open
    // the file it made, as if it had been there (once; no creation now).
    std::unique_ptr<File> made;
    PlatformError e = Open(name, mode & ~kCreate, &made);
    if (e == perr::kOk) *file = std::move(made);
    return e == perr::kNotFound ? perr::kAlreadyExists : e;
  }
  if (fd < 0) {
    if (errno == ENOENT) return perr::kPathNotFound;  // the folder is missing
    return PlatformErrorFromErrno(errno);
  }
  *file = std::make_unique<HostFile>(fd);
  return perr::kOk;
}

PlatformError HostFileSystem::OpenStandard(StandardStream which, std::unique_ptr<File>* file) {
  *file = std::make_unique<ConsoleFile>(console_, static_cast<int>(which));
  return perr::kOk;
}

void HostFileSystem::CaptureConsole(bool capture) {
  console_->capture = capture;
  if (!capture && console_->log_fd >= 0) {
    close(console_->log_fd);
    console_->log_fd = -1;
  }
}

PlatformError HostFileSystem::Find(std::string_view pattern, std::vector<FileInfo>* found) {
  found->clear();
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(pattern, &comps)) return e;
  if (comps.empty()) return perr::kNotFound;
  std::string want = comps.back();
  comps.pop_back();
  std::string folder_name;
  for (const std::string& c : comps) folder_name += "\\" + c;
  HostName h;
  if (PlatformError e = root_.Map(folder_name, &h)) return e;
  struct stat st;
  if (!h.exists || stat(h.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return perr::kPathNotFound;
  }
  DIR* dir = opendir(h.path.c_str());
  if (!dir) return PlatformErrorFromErrno(errno);
  bool wild = HasWildcard(want);
  while (dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string device = Utf8ToLatin1(n);
    if (device.find('\\') != std::string::npos) continue;  // no device name can reach it
    std::string folded = FoldPlatformName(device);
    if (wild ? !MatchWildcard(want, folded) : !EqualIgnoringCase(want, folded)) continue;
    std::string path = JoinHost(h.path, n);
    struct stat est;
    if (lstat(path.c_str(), &est) != 0) continue;
    if (S_ISLNK(est.st_mode)) {
      char buf[PATH_MAX];
      // A link leading outside the root is not part of the device.
      if (!realpath(path.c_str(), buf) || !root_.Contains(buf)) continue;
      if (stat(path.c_str(), &est) != 0) continue;
    }
    FileInfo info;
    FillInfo(std::move(device), est, &info);
    found->push_back(std::move(info));
  }
  closedir(dir);
  if (found->empty()) return perr::kNotFound;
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
  HostName h;
  if (PlatformError e = MapExisting(name, &h)) return e;
  struct stat st;
  if (stat(h.path.c_str(), &st) != 0) return PlatformErrorFromErrno(errno);
  FillInfo(Utf8ToLatin1(h.leaf), st, info);
  return perr::kOk;
}

PlatformError HostFileSystem::SetWriteTime(std::string_view name, const DateTime& when) {
  HostName h;
  if (PlatformError e = MapExisting(name, &h)) return e;
  if (!IsValidDateTime(when)) return perr::kInvalidParameter;
  std::tm tm{};
  tm.tm_year = when.year - 1900;
  tm.tm_mon = when.month - 1;
  tm.tm_mday = when.day;
  tm.tm_hour = when.hour;
  tm.tm_min = when.minute;
  tm.tm_sec = when.second;
  tm.tm_isdst = -1;
  time_t secs = mktime(&tm);
  if (secs == static_cast<time_t>(-1)) return perr::kInvalidParameter;
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = secs;
  times[1].tv_nsec = static_cast<long>(when.millisecond) * 1000000L;
  if (utimensat(AT_FDCWD, h.path.c_str(), times, 0) != 0) return PlatformErrorFromErrno(errno);
  return perr::kOk;
}

PlatformError HostFileSystem::CreateFolder(std::string_view name) {
  HostName h;
  if (PlatformError e = root_.Map(name, &h)) return e;
  if (h.exists) return perr::kAlreadyExists;
  if (mkdir(h.path.c_str(), 0777) != 0) {
    return errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::RemoveFolder(std::string_view name) {
  HostName h;
  if (PlatformError e = MapExisting(name, &h)) return e;
  if (h.leaf.empty()) return perr::kAccessDenied;
  struct stat st;
  if (lstat(h.path.c_str(), &st) != 0) return PlatformErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return perr::kAccessDenied;
  if (rmdir(h.path.c_str()) != 0) {
    return errno == EEXIST ? perr::kDirNotEmpty : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Delete(std::string_view name) {
  HostName h;
  if (PlatformError e = MapExisting(name, &h)) return e;
  struct stat st;
  if (h.leaf.empty() || lstat(h.path.c_str(), &st) != 0 || S_ISDIR(st.st_mode) ||
      (S_ISREG(st.st_mode) && !Writable(st))) {
    return perr::kAccessDenied;
  }
  if (unlink(h.path.c_str()) != 0) return PlatformErrorFromErrno(errno);
  return perr::kOk;
}

PlatformError HostFileSystem::Rename(std::string_view old_name, std::string_view new_name) {
  HostName from, to;
  if (PlatformError e = MapExisting(old_name, &from)) return e;
  if (from.leaf.empty()) return perr::kAccessDenied;
  if (PlatformError e = root_.Map(new_name, &to)) return e;
  if (to.leaf.empty()) return perr::kAlreadyExists;
  std::string target = to.path;
  if (to.exists) {
    if (!SameEntry(from.path, to.path)) return perr::kAlreadyExists;
    target = JoinHost(to.parent, GivenLeaf(new_name));  // a change of letter case
  }
  if (rename(from.path.c_str(), target.c_str()) != 0) {
    return errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Replace(std::string_view from_name, std::string_view to_name) {
  HostName from, to;
  if (PlatformError e = MapExisting(from_name, &from)) return e;
  if (from.leaf.empty()) return perr::kAccessDenied;
  if (PlatformError e = root_.Map(to_name, &to)) return e;
  if (to.leaf.empty()) return perr::kAccessDenied;
  struct stat st;
  if (lstat(from.path.c_str(), &st) != 0) return PlatformErrorFromErrno(errno);
  if (S_ISDIR(st.st_mode)) return perr::kAccessDenied;
  std::string target = to.path;
  if (to.exists) {
    struct stat dt;
    if (lstat(to.path.c_str(), &dt) != 0) return PlatformErrorFromErrno(errno);
    if (S_ISDIR(dt.st_mode) || (S_ISREG(dt.st_mode) && !Writable(dt))) return perr::kAccessDenied;
  }
  // rename(2) replaces the target in one step.
  if (rename(from.path.c_str(), target.c_str()) != 0) {
    return errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
  }
  return perr::kOk;
}

PlatformError HostFileSystem::Copy(std::string_view from, std::string_view to,
                                   bool fail_if_exists) {
  HostName src, dst;
  if (PlatformError e = MapExisting(from, &src)) return e;
  struct stat st;
  if (stat(src.path.c_str(), &st) != 0) return PlatformErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return perr::kAccessDenied;
  if (PlatformError e = root_.Map(to, &dst)) return e;
  if (dst.leaf.empty()) return perr::kAccessDenied;
  if (dst.exists) {
    if (fail_if_exists) return perr::kAlreadyExists;
    struct stat dt;
    if (stat(dst.path.c_str(), &dt) != 0 || !S_ISREG(dt.st_mode) || !Writable(dt)) {
      return perr::kAccessDenied;
    }
    if (dt.st_dev == st.st_dev && dt.st_ino == st.st_ino) return perr::kSharingViolation;
  }
  int in = open(src.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return PlatformErrorFromErrno(errno);
  // The copy is written next to the target and renamed over it at the end,
  // so that a failed copy leaves an existing target as it was.  The
  // temporary name is made fresh and exclusively (never an existing file of
  // the user's) and is short whatever the target's name.
  std::string temp = JoinHost(dst.parent, ".vendalo-copy-XXXXXX");
  int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    PlatformError e = errno == ENOENT ? perr::kPathNotFound : PlatformErrorFromErrno(errno);
    close(in);
    return e;
  }
  // mkostemp makes the file private; a copy gets the permissions a newly
  // created file would have.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(out, 0666 & ~mask);
  PlatformError result = perr::kOk;
  char buf[65536];
  for (;;) {
    ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      result = perr::kReadFault;
      break;
    }
    if (r == 0) break;
    ssize_t done = 0;
    while (done < r) {
      ssize_t w = write(out, buf + done, static_cast<std::size_t>(r - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        result = errno == ENOSPC || errno == EDQUOT ? perr::kDiskFull : perr::kWriteFault;
        break;
      }
      done += w;
    }
    if (result) break;
  }
  close(in);
  if (result == perr::kOk) {
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0 && result == perr::kOk) result = perr::kWriteFault;
  if (result == perr::kOk && rename(temp.c_str(), dst.path.c_str()) != 0) {
    result = PlatformErrorFromErrno(errno);
  }
  if (result != perr::kOk) unlink(temp.c_str());
  return result;
}

}  // namespace vendalo
