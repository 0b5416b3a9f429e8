// A pseudo-terminal pair for serial-port tests: the code under test opens
// the terminal side (its name is given to it through VENDALO_COMn), the test
// plays the far end on the master side.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vendalo::testing_support {

class PseudoTerminal {
 public:
  // Opens the pair; ok() tells whether it worked.
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    terminal_ = ptsname(master_);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0 && !terminal_.empty(); }
  int master() const { return master_; }
  const std::string& terminal() const { return terminal_; }

  // The line settings of the terminal side as the port left them.
  termios TerminalState() const {
    int fd = open(terminal_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    EXPECT_GE(fd, 0);
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    close(fd);
    return t;
  }
  // Reads from the master side until `want` bytes came or 5 s passed.
  std::string ReadMaster(std::size_t want) const {
    std::string out;
    char buf[256];
    while (out.size() < want) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      ssize_t r = read(master_, buf, sizeof buf);
      if (r <= 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
  }

 private:
  int master_ = -1;
  std::string terminal_;
};

}  // namespace vendalo::testing_support
