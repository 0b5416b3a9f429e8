#include "platform/host_mapping.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>

#include <cerrno>
#include <cstring>

namespace vendalo {

namespace {

// The copy under way on this thread, if any: a SIGBUS inside it jumps
// back to its start.
thread_local sigjmp_buf* guard = nullptr;
struct sigaction previous_action;

void OnBusError(int sig, siginfo_t* info, void* context) {
  if (guard) siglongjmp(*guard, 1);
  // Not ours: behave as before the handler was installed.
  if (previous_action.sa_flags & SA_SIGINFO) {
    previous_action.sa_sigaction(sig, info, context);
    return;
  }
  if (previous_action.sa_handler != SIG_DFL && previous_action.sa_handler != SIG_IGN) {
    previous_action.sa_handler(sig);
    return;
  }
  signal(SIGBUS, SIG_DFL);
  raise(SIGBUS);
}

bool InstallHandler() {
  static const bool installed = [] {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &previous_action) == 0;
  }();
  return installed;
}

class HostMapping final : public FileMapping {
 public:
  HostMapping(void* base, std::uint64_t size) : base_(static_cast<char*>(base)), size_(size) {}
  ~HostMapping() override { munmap(base_, size_); }
  std::uint64_t size() const override { return size_; }
  bool Copy(std::uint64_t pos, void* to, std::size_t n) const override {
    if (pos > size_ || n > size_ - pos) return false;
    sigjmp_buf here;
    sigjmp_buf* outer = guard;
    if (sigsetjmp(here, 0) != 0) {
      guard = outer;
      return false;
    }
    guard = &here;
    std::memcpy(to, base_ + pos, n);
    guard = outer;
    return true;
  }

 private:
  char* base_;
  std::uint64_t size_;
};

}  // namespace

PlatformError MapHostFile(int fd, std::uint64_t size, std::unique_ptr<FileMapping>* out) {
  out->reset();
  if (size == 0 || size > (std::uint64_t{1} << 40) || !InstallHandler())
    return perr::kNotSupported;
  void* base = mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return perr::kNotSupported;
  *out = std::make_unique<HostMapping>(base, size);
  return perr::kOk;
}

}  // namespace vendalo
