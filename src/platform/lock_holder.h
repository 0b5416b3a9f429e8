// Who holds a lock file.  A lock file holds one space; what follows the
// space names its holder, "<process id> <host name>", so that a lock left
// behind by a program that was killed can be told from one still held.
// Readers take only the first space as the lock's content, so older lock
// files (a lone space) and newer ones read the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vendalo {

struct LockHolder {
  std::int64_t pid = 0;  // 0: not known
  std::string host;
};

// The running process on this host.
LockHolder ThisLockHolder();
// The text of a lock file made by `holder`: " <pid> <host>".
std::string LockFileText(const LockHolder& holder);
// The holder a lock file's text names; false when it names none (a lone
// space, or anything not in the form above).
bool ParseLockFileText(std::string_view text, LockHolder* holder);
// True when `holder` ran on this host and its process no longer exists.
bool LockHolderIsGone(const LockHolder& holder);

}  // namespace vendalo
