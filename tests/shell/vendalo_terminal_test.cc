// The demo in a terminal: vendalo on a pseudo-terminal of 80 x 25, driven
// by the keys a user presses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

// Runs the program as a child on the slave side of a pseudo-terminal, while the test holds the
// master side to read its drawing and type its keys. Check ok() before any other call.
class TerminalRun {
 public:
  // A failed step leaves master_ or pid_ negative, which ok() reports.
  explicit TerminalRun(const std::string& root) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string slave = ptsname(master_);
    winsize size{25, 80, 0, 0};
    pid_ = fork();
    if (pid_ == 0) {
      // A new session has no controlling terminal, so the slave opened next can become it.
      setsid();
      const int fd = open(slave.c_str(), O_RDWR);
      // Set before execl, so the program finds 25 rows by 80 columns from its start.
      ioctl(fd, TIOCSWINSZ, &size);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("TERM", "xterm", 1);
      execl(VENDALO_PATH, VENDALO_PATH, "--root", root.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit skips the exit handlers and stream buffers copied
      // from the test process.
      _exit(127);
    }
  }
  ~TerminalRun() {
    // Once ExitCode has reaped the child, its pid may belong to another process and must not be
    // signalled.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0 && pid_ > 0; }

  // Reads what the program draws until `text` has appeared (5 s at most).
  bool WaitFor(const std::string& text) {
    char buf[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      pollfd p{master_, POLLIN, 0};
      // The short timeout brings the loop back to the deadline check when nothing is drawn.
      if (poll(&p, 1, 100) <= 0) continue;
      const ssize_t r = read(master_, buf, sizeof buf);
      if (r <= 0) return false;
      seen_.append(buf, static_cast<std::size_t>(r));
    }
    // Drops everything through the match but keeps what follows: after waiting for "Stock", "a
    // Stock b" leaves " b". A later wait for the same text needs it drawn again.
    seen_.erase(0, seen_.find(text) + text.size());
    return true;
  }
  void Press(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));  // past the Esc delay
  }
  // The exit code, or -1 when the program did not end within 5 s.
  int ExitCode() {
    char buf[4096];
    // 100 turns of up to 50 ms give the 5 s.
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        // An end by a signal also gives -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) (void)!read(master_, buf, sizeof buf);  // keep the pty drained
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string seen_;
};

TEST(VendaloTerminal, TheDemoMenusWorkWithTheKeys) {
  TempFolder tmp;
  const std::string root = tmp / "demo";
  std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                        std::filesystem::copy_options::recursive);
  TerminalRun run(root);
  ASSERT_TRUE(run.ok());
  ASSERT_TRUE(run.WaitFor("Maintenance")) << "the main menu is drawn";
  run.Press("\x1bOB");  // Down: Stock
  run.Press("\r");
  ASSERT_TRUE(run.WaitFor("Items to reorder")) << "Enter opens the sub-menu";
  run.Press("\x1b");
  run.Press("\x1b");
  EXPECT_EQ(run.ExitCode(), 0) << "Esc went back, the second closed the last menu";
}

}  // namespace
}  // namespace vendalo
