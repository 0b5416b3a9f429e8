/*
 * Fixes one host folder as the root and resolves device names under it in two ways. Open has to
 * succeed first; until then Walk and Map return kInvalidHandle. Walk hands the split components
 * and the root's descriptor to WalkBeneath, while Map builds a path string one component at a time
 * and tests links with Contains. EnsureMyDocuments goes through Walk.
 */
#include "platform/device_root.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/device_names.h"

namespace vendalo {

namespace {

std::string JoinHost(const std::string& folder, std::string_view leaf) {
  std::string out = folder;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(leaf);
  return out;
}

// The entry of `folder` whose folded device spelling equals `want`
// ignoring case; the first in byte order when several do.  Empty when none.
std::string FindIgnoringCase(const std::string& folder, std::string_view want) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string best = FindIgnoringCaseAt(fd, want);
  close(fd);
  return best;
}

}  // namespace

std::string DeviceRoot::ChooseFolder(std::string_view option) {
  if (!option.empty()) return std::string(option);
  const char* env = std::getenv("VENDALO_ROOT");
  if (env && *env) return env;
  char buf[PATH_MAX];
  if (getcwd(buf, sizeof buf)) return buf;
  return ".";
}

PlatformError DeviceRoot::Open(const std::string& host_folder) {
  char buf[PATH_MAX];
  if (!realpath(host_folder.c_str(), buf)) return perr::kPathNotFound;
  struct stat st;
  if (stat(buf, &st) != 0 || !S_ISDIR(st.st_mode)) return perr::kPathNotFound;
  int fd = open(buf, O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return perr::kPathNotFound;
  // The members are set only after every check has passed, so a failed Open leaves an earlier root
  // in place. Copies made before a second Open keep the old descriptor through their shared
  // pointer.
  fd_ = std::make_shared<UniqueFd>(fd);
  root_ = buf;
  while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
  return perr::kOk;
}

PlatformError DeviceRoot::Walk(std::string_view device_name, LastLink last,
                               RootEntry* out) const {
  *out = RootEntry{};
  if (root_.empty() || !fd_) return perr::kInvalidHandle;
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(device_name, &comps)) return e;
  std::vector<WalkStep> steps;
  steps.reserve(comps.size());
  for (std::string& c : comps) steps.push_back({std::move(c), false});
  return WalkBeneath(fd_->get(), root_, std::move(steps), last, out);
}

bool DeviceRoot::Contains(std::string_view real) const {
  if (root_.empty()) return false;
  // Without this case the last test would reject /a, since the byte after the one-byte root is a
  // letter and not a separator.
  if (root_ == "/") return !real.empty() && real[0] == '/';
  if (real.substr(0, root_.size()) != root_) return false;
  // The prefix must end at a component boundary: with root /data/dev, /data/dev/a is inside but
  // /data/device is not.
  return real.size() == root_.size() || real[root_.size()] == '/';
}

PlatformError DeviceRoot::Map(std::string_view device_name, HostName* out) const {
  *out = HostName{};
  if (root_.empty()) return perr::kInvalidHandle;
  std::vector<std::string> comps;
  if (PlatformError e = SplitDeviceName(device_name, &comps)) return e;
  std::string path = root_;
  std::string parent = root_;
  std::string leaf;
  bool exists = true;  // `path` exists so far
  for (const std::string& comp : comps) {
    parent = path;
    std::string spelled = Latin1ToUtf8(comp);
    if (exists) {
      struct stat st;
      std::string exact = JoinHost(path, spelled);
      if (lstat(exact.c_str(), &st) != 0) {
        std::string other = FindIgnoringCase(path, comp);
        if (other.empty()) {
          // From here on nothing is looked up; the remaining components are appended in their
          // folded UTF-8 spelling, so a name that does not exist yet still gets a path.
          exists = false;
        } else {
          spelled = other;
        }
      }
    }
    leaf = spelled;
    path = JoinHost(path, spelled);
    if (!exists) continue;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      exists = false;
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      char buf[PATH_MAX];
      // The resolved target serves only this check; an accepted link stays in path under its own
      // name.
      if (!realpath(path.c_str(), buf) || !Contains(buf)) return perr::kAccessDenied;
    }
  }
  out->path = std::move(path);
  out->parent = std::move(parent);
  out->leaf = std::move(leaf);
  out->exists = exists;
  return perr::kOk;
}

PlatformError DeviceRoot::EnsureMyDocuments() const {
  RootEntry e;
  if (PlatformError r = Walk(kMyDocuments, LastLink::kFollow, &e)) return r;
  if (e.exists) return S_ISDIR(e.st.st_mode) ? perr::kOk : perr::kAlreadyExists;
  // Creating relative to the descriptor that Walk returned avoids looking the parent up again by
  // its path.
  if (mkdirat(e.folder.get(), e.leaf.c_str(), 0777) != 0) return PlatformErrorFromErrno(errno);
  return perr::kOk;
}

}  // namespace vendalo
