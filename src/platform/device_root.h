// The device root: the host folder that holds the device's file system, and
// the mapping of device names to host paths inside it.
//
// Mapping (see SplitDeviceName for the component rules): each component is
// looked up exactly first (its host spelling is the UTF-8 form of the
// folded Latin-1 name); when that misses, the folder's entries are compared
// with it ignoring the case of A-Z (and folding the entry's name the same
// way), and the first match in byte order is taken.  A component that
// matches nothing keeps its own spelling, and so do all after it.
//
// Containment: ".." never climbs above the root, and an existing entry on
// the way that is a symbolic link is resolved; a link whose target lies
// outside the root (or does not exist) makes the name kAccessDenied.
//
// Two ways in: Walk resolves a name in one pass relative to the root's open
// descriptor (see platform/root_walk.h) and is what every file operation
// uses, so a link swapped in by another process between a check and a use
// cannot lead outside.  Map gives the host path of a name for showing and
// naming only; a path from it must never be opened, since the host would
// resolve it again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform_error.h"
#include "platform/root_walk.h"

namespace vendalo {

// The default data folder every device has.
inline constexpr std::string_view kMyDocuments = "\\My Documents";

// Where a device name lands on the host.
struct HostName {
  std::string path;     // full host path
  std::string parent;   // host path of the folder that holds it (the root for the root)
  std::string leaf;     // host spelling of the last component; empty for the root
  bool exists = false;  // the entry exists (lstat)
};

class DeviceRoot final {
 public:
  DeviceRoot() = default;

  // The host folder to use: `option` (the --root option) when not empty,
  // else the environment variable VENDALO_ROOT when set and not empty, else
  // the current directory.
  static std::string ChooseFolder(std::string_view option);

  // Takes `host_folder` as the root: it must exist and be a folder (else
  // kPathNotFound); its real path (symbolic links resolved) is kept, and
  // the folder is held open, so that later walks start from this very
  // folder even when its path is changed.
  [[nodiscard]] PlatformError Open(const std::string& host_folder);
  bool is_open() const { return !root_.empty(); }
  // Real host path of the root, without a trailing '/' (except for "/").
  const std::string& host_path() const { return root_; }

  // Maps a device name.  kInvalidName for a name with a NUL byte,
  // kAccessDenied when a link leads outside the root.
  [[nodiscard]] PlatformError Map(std::string_view device_name, HostName* out) const;

  // Resolves a device name beneath the open root (kInvalidHandle when it is
  // not open, kInvalidName for a NUL byte, kAccessDenied for a link leading
  // outside).
  [[nodiscard]] PlatformError Walk(std::string_view device_name, LastLink last,
                                   RootEntry* out) const;
  // The root's descriptor (O_PATH), -1 when not open.
  int fd() const { return fd_ ? fd_->get() : -1; }

  // True when the real path `real` lies inside the root (or is the root).
  bool Contains(std::string_view real) const;

  // Creates the folder "\My Documents" when it is missing.
  [[nodiscard]] PlatformError EnsureMyDocuments() const;

 private:
  std::string root_;
  std::shared_ptr<UniqueFd> fd_;  // shared by copies of this root
};

}  // namespace vendalo
