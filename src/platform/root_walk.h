// Resolving a name beneath the open device root, one component at a time.
//
// Every folder on the way is opened relative to the descriptor of the one
// before it, with O_NOFOLLOW, and the entry at the end is handed back as
// (descriptor of its folder, name in it).  Callers then act with the *at()
// calls on that pair (openat with O_NOFOLLOW, unlinkat, renameat, ...), so
// nothing is ever looked up again by a path the kernel would resolve on its
// own: swapping a folder for a link between the walk and the use cannot
// lead outside the root.
//
// Links are resolved here, never by the kernel: the link's text is read and
// its components are walked the same way ("..", absolute targets inside the
// root's real path).  A link whose target would leave the root, or a chain
// of more than kMaxLinks links, makes the name kAccessDenied.  ".." steps
// come only from link targets (device names lose them in SplitDeviceName)
// and are taken on the walk's own stack of folders, never by the kernel.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform_error.h"
#include "platform/unique_fd.h"

namespace vendalo {

// Whether a link in the last place is resolved (open, stat, copy) or taken
// as the entry itself (delete, rename, remove folder).
enum class LastLink : std::uint8_t { kFollow, kKeep };

// Where a name ends up.
struct RootEntry {
  UniqueFd folder;             // O_PATH descriptor of the folder holding the entry
  std::string leaf;            // host spelling in `folder`; empty: the root itself
  std::string given;           // host spelling of the name's own last component
  std::vector<std::string> folder_path;  // host components from the root to `folder`
  bool folder_exists = true;   // false: a folder of the name is missing (`folder` invalid)
  bool exists = false;         // the entry exists; then `st` holds its lstat
  struct stat st {};
};

inline constexpr int kMaxLinks = 40;

// One step of a walk: a device component (folded Latin-1, looked up exactly
// and then ignoring the case of A-Z) or a host name taken exactly.
struct WalkStep {
  std::string name;
  bool exact = false;
};

// Walks `steps` from `root_fd` (an O_PATH or O_RDONLY folder descriptor
// whose real host path is `root_path`).  kAccessDenied for a link leading
// outside, kInvalidName for a name the host refuses as too long.
[[nodiscard]] PlatformError WalkBeneath(int root_fd, std::string_view root_path,
                                        std::vector<WalkStep> steps, LastLink last,
                                        RootEntry* out);

// The host entry of `folder` whose folded device spelling equals `want`
// ignoring the case of A-Z (the first in byte order when several do);
// empty when none.
std::string FindIgnoringCaseAt(int folder_fd, std::string_view want);

}  // namespace vendalo
