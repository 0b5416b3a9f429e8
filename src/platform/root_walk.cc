#include "platform/root_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

#include "platform/device_names.h"
#include "platform/latin1_utf8.h"

namespace vendalo {

namespace {

// A descriptor of its own for `fd`, so the caller's stays with its owner.
int Dup(int fd) { return fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// The text of the link `name` in `folder`; false when it is no link (any
// more) or cannot be read.
bool ReadLinkAt(int folder, const std::string& name, std::string* target) {
  char buf[4096];
  ssize_t n = readlinkat(folder, name.c_str(), buf, sizeof buf);
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf) return false;
  target->assign(buf, static_cast<std::size_t>(n));
  return true;
}

// Splits a link's text at '/', dropping empty and "." parts.
std::vector<WalkStep> LinkSteps(std::string_view text) {
  std::vector<WalkStep> steps;
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t j = text.find('/', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view part = text.substr(i, j - i);
    if (!part.empty() && part != ".") steps.push_back({std::string(part), true});
    i = j + 1;
  }
  return steps;
}

}  // namespace

std::string FindIgnoringCaseAt(int folder_fd, std::string_view want) {
  int fd = openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return {};
  }
  std::string best;
  while (dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (!EqualIgnoringCase(FoldPlatformName(Utf8ToLatin1(n)), want)) continue;
    if (best.empty() || n < best) best = n;
  }
  closedir(dir);
  return best;
}

PlatformError WalkBeneath(int root_fd, std::string_view root_path, std::vector<WalkStep> steps,
                          LastLink last, RootEntry* out) {
  *out = RootEntry{};
  std::deque<WalkStep> pending(std::make_move_iterator(steps.begin()),
                               std::make_move_iterator(steps.end()));
  // The device name's own components come first and in order; `name_left`
  // counts those not yet taken, so the last of them sets `given`.
  std::size_t name_left = steps.size();
  std::vector<UniqueFd> fds;       // fds[i]: the folder names[i], opened beneath fds[i-1]
  std::vector<std::string> names;  // host components from the root
  int links = 0;
  auto cur = [&] { return fds.empty() ? root_fd : fds.back().get(); };
  auto finish = [&](std::string leaf, bool exists, const struct stat& st) -> PlatformError {
    out->folder.Reset(Dup(cur()));
    if (!out->folder.valid()) return PlatformErrorFromErrno(errno);
    out->leaf = std::move(leaf);
    out->exists = exists;
    if (exists) out->st = st;
    out->folder_path = names;
    return perr::kOk;
  };

  while (!pending.empty()) {
    WalkStep step = std::move(pending.front());
    pending.pop_front();
    const bool from_name = name_left > 0 && !step.exact;
    if (from_name) --name_left;
    if (step.name == "..") {
      if (names.empty()) return perr::kAccessDenied;  // a link climbing above the root
      names.pop_back();
      fds.pop_back();
      continue;
    }
    const bool is_last = pending.empty();
    std::string spelled = step.exact ? step.name : Latin1ToUtf8(step.name);
    struct stat st;
    bool found = fstatat(cur(), spelled.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!found) {
      if (errno != ENOENT) return PlatformErrorFromErrno(errno);
      if (!step.exact) {
        std::string other = FindIgnoringCaseAt(cur(), step.name);
        if (!other.empty()) {
          spelled = std::move(other);
          found = fstatat(cur(), spelled.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        }
      }
    }
    if (from_name && name_left == 0) out->given = spelled;
    if (!found) {
      if (is_last) return finish(std::move(spelled), false, st);
      out->folder_exists = false;
      out->leaf = std::move(spelled);
      return perr::kOk;
    }
    if (S_ISLNK(st.st_mode) && (!is_last || last == LastLink::kFollow)) {
      if (++links > kMaxLinks) return perr::kAccessDenied;
      std::string target;
      if (!ReadLinkAt(cur(), spelled, &target)) {
        pending.push_front(std::move(step));  // changed meanwhile: look again
        if (from_name) ++name_left;
        continue;
      }
      std::string_view rest = target;
      if (!rest.empty() && rest[0] == '/') {
        if (root_path == "/") {
          rest.remove_prefix(1);
        } else if (rest.substr(0, root_path.size()) == root_path &&
                   (rest.size() == root_path.size() || rest[root_path.size()] == '/')) {
          rest.remove_prefix(root_path.size());
        } else {
          return perr::kAccessDenied;
        }
        names.clear();
        fds.clear();
      }
      std::vector<WalkStep> more = LinkSteps(rest);
      pending.insert(pending.begin(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
      continue;
    }
    if (is_last) return finish(std::move(spelled), true, st);
    if (!S_ISDIR(st.st_mode)) {  // a file where a folder should be
      out->folder_exists = false;
      out->leaf = std::move(spelled);
      return perr::kOk;
    }
    int fd = openat(cur(), spelled.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if ((errno == ELOOP || errno == ENOTDIR || errno == ENOENT) && ++links <= kMaxLinks) {
        pending.push_front(std::move(step));  // swapped meanwhile: look again
        if (from_name) ++name_left;
        continue;
      }
      return errno == ELOOP || errno == ENOTDIR ? perr::kAccessDenied
                                                : PlatformErrorFromErrno(errno);
    }
    fds.emplace_back(fd);
    names.push_back(std::move(spelled));
  }
  // The walk ended on a folder (the root, or after a link's ".." or
  // trailing part): name it by its parent and its own name.
  if (names.empty()) {
    struct stat st;
    if (fstat(root_fd, &st) != 0) return PlatformErrorFromErrno(errno);
    return finish(std::string(), true, st);
  }
  std::string leaf = std::move(names.back());
  names.pop_back();
  fds.pop_back();
  struct stat st;
  if (fstatat(cur(), leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    return PlatformErrorFromErrno(errno);
  }
  return finish(std::move(leaf), true, st);
}

}  // namespace vendalo
