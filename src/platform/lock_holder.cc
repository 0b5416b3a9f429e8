/*
 * Writes a lock owner's identity as text, parses it back and decides whether that owner has ended.
 * A process id means something only on its own host, so the decision rests on HostName giving the
 * same spelling each time.
 */
#include "platform/lock_holder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace vendalo {

namespace {

// Empty on failure, which LockHolderIsGone treats as an unknown host.
std::string HostName() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string out = buf;
  for (char& c : out) {
    if (static_cast<unsigned char>(c) <= ' ') c = '_';  // one word
  }
  return out;
}

}  // namespace

LockHolder ThisLockHolder() { return LockHolder{static_cast<std::int64_t>(getpid()), HostName()}; }

std::string LockFileText(const LockHolder& holder) {
  return " " + std::to_string(holder.pid) + " " + holder.host;
}

bool ParseLockFileText(std::string_view text, LockHolder* holder) {
  *holder = LockHolder{};
  if (text.size() < 2 || text[0] != ' ') return false;
  std::size_t i = 1;
  std::int64_t pid = 0;
  // The bound stops before `pid` can overflow; the digit left over then fails the blank test
  // below, so an overlong number is rejected.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && pid < (INT64_MAX - 9) / 10) {
    pid = pid * 10 + (text[i++] - '0');
  }
  if (pid <= 0 || i >= text.size() || text[i] != ' ') return false;
  std::string_view host = text.substr(i + 1);
  while (!host.empty() && (host.back() == '\r' || host.back() == '\n')) host.remove_suffix(1);
  if (host.empty()) return false;
  holder->pid = pid;
  holder->host = std::string(host);
  return true;
}

bool LockHolderIsGone(const LockHolder& holder) {
  if (holder.pid <= 0 || holder.host.empty() || holder.host != HostName()) return false;
  if (holder.pid > INT_MAX) return true;  // no process has such an id
  // Signal 0 delivers nothing and only probes. EPERM means the process exists under another user,
  // so only ESRCH counts as gone.
  return kill(static_cast<pid_t>(holder.pid), 0) != 0 && errno == ESRCH;
}

}  // namespace vendalo
