/*
 * Opens a host terminal device under a COM name and drives it through a non-blocking descriptor.
 * Open turns the name into a device path, checks and locks the device, then hands the descriptor
 * to a HostSerialPort, which owns it until Close or destruction. Read and Write do the waiting
 * themselves with poll, within limits computed from the timeouts last set. Once Close has run, the
 * descriptor is -1 and the other operations answer kInvalidHandle.
 */
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/host_termios.h"
#include "platform/serial_ports.h"

namespace vendalo {

namespace {

std::uint64_t NowMs() {
  auto d = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Waits until the descriptor is ready for `events` or `ms` passed; true
// when ready.
bool WaitFor(int fd, short events, std::uint64_t ms) {
  pollfd p{fd, events, 0};
  // poll takes an int, so a longer wait is cut to its largest value, about 24.8 days.
  int timeout = ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
  for (;;) {
    int r = poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

class HostSerialPort final : public SerialPort {
 public:
  explicit HostSerialPort(int fd) : fd_(fd) {}
  ~HostSerialPort() override {
    if (fd_ >= 0) close(fd_);
  }

  PlatformError SetQueueSizes(std::uint32_t, std::uint32_t) override {
    // The host driver sizes its own queues.
    return fd_ < 0 ? perr::kInvalidHandle : perr::kOk;
  }

  PlatformError Purge() override {
    if (fd_ < 0) return perr::kInvalidHandle;
    return tcflush(fd_, TCIOFLUSH) == 0 ? perr::kOk : PlatformErrorFromErrno(errno);
  }

  PlatformError SetTimeouts(const SerialTimeouts& t) override {
    if (fd_ < 0) return perr::kInvalidHandle;
    timeouts_ = t;
    return perr::kOk;
  }

  PlatformError GetLineSettings(LineSettings* s) override {
    if (fd_ < 0) return perr::kInvalidHandle;
    termios t;
    if (tcgetattr(fd_, &t) != 0) return PlatformErrorFromErrno(errno);
    LineSettings out = ReadLineSettings(t);
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0) {
      out.dtr = (lines & TIOCM_DTR) != 0;
      out.rts = (lines & TIOCM_RTS) != 0;
    } else {
      out.dtr = lines_.dtr;  // no modem lines: report what was asked for
      out.rts = lines_.rts;
    }
    *s = out;
    return perr::kOk;
  }

  PlatformError SetLineSettings(const LineSettings& s) override {
    if (fd_ < 0) return perr::kInvalidHandle;
    speed_t speed;
    if (!TermiosSpeed(s.speed, &speed)) return perr::kInvalidParameter;
    // ApplyLineSettings indexes a four-entry table with data_bits - 5, so the range must be
    // settled before it runs.
    if (s.data_bits < 5 || s.data_bits > 8) return perr::kInvalidParameter;
    if (s.stop_bits != 1 && s.stop_bits != 2) return perr::kInvalidParameter;
    if (static_cast<unsigned>(s.parity) > 4) return perr::kInvalidParameter;
    termios t;
    if (tcgetattr(fd_, &t) != 0) return PlatformErrorFromErrno(errno);
    ApplyLineSettings(s, speed, &t);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return PlatformErrorFromErrno(errno);
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    // Modem lines exist only on real ports; a pseudo-terminal refuses them.
    (void)ioctl(fd_, s.dtr ? TIOCMBIS : TIOCMBIC, &dtr);
    (void)ioctl(fd_, s.rts ? TIOCMBIS : TIOCMBIC, &rts);
    // Kept only after the driver took the settings; GetLineSettings falls back on its dtr and rts
    // where the modem lines cannot be read.
    lines_ = s;
    return perr::kOk;
  }

  PlatformError Write(const void* buf, std::size_t n, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    // Widened to 64 bits before multiplying, so large requests do not wrap. A multiplier of 2, 100
    // bytes and a constant of 50 allow 250 ms for the whole call.
    std::uint64_t budget = static_cast<std::uint64_t>(timeouts_.write_multiplier) * n +
                           timeouts_.write_constant;
    if (budget == 0) budget = kDefaultWriteTimeoutMs;
    std::uint64_t deadline = NowMs() + budget;
    const auto* p = static_cast<const char*>(buf);
    while (*written < n) {
      ssize_t w = write(fd_, p + *written, n - *written);
      if (w > 0) {
        *written += static_cast<std::size_t>(w);
        continue;
      }
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return perr::kWriteFault;
      // Reached when the driver took nothing: wait for room, but only for what is left of the
      // budget. Bytes already accepted stay counted in *written on a timeout.
      std::uint64_t now = NowMs();
      if (now >= deadline || !WaitFor(fd_, POLLOUT, deadline - now)) return perr::kTimeout;
    }
    return perr::kOk;
  }

  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
    const SerialTimeouts& t = timeouts_;
    bool at_once = t.read_interval == 0xFFFFFFFF && t.read_multiplier == 0 &&
                   t.read_constant == 0;
    if (!at_once) {
      std::uint64_t wait = static_cast<std::uint64_t>(t.read_multiplier) * n + t.read_constant;
      // The result is not needed: after a wait that ran out, the read below finds nothing and the
      // call succeeds with *got at 0. Only one successful read is made, so fewer than n bytes may
      // come back.
      WaitFor(fd_, POLLIN, wait);
    }
    for (;;) {
      ssize_t r = read(fd_, buf, n);
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return perr::kOk;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return perr::kOk;
      return perr::kReadFault;
    }
  }

  PlatformError Close() override {
    if (fd_ < 0) return perr::kOk;
    int r = close(fd_);
    // Cleared even when close fails, so the destructor cannot close the same number again after it
    // may have been given to another file.
    fd_ = -1;
    return r == 0 ? perr::kOk : perr::kGeneralFailure;
  }

 private:
  int fd_;
  SerialTimeouts timeouts_;
  LineSettings lines_;
};

// The port number of "COMn" / "COMn:" (1..255), or 0.
int PortNumber(std::string_view name) {
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  // Three letters and one to three digits, so n below stays at 999 or less.
  if (name.size() < 4 || name.size() > 6) return 0;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  if (up(name[0]) != 'C' || up(name[1]) != 'O' || up(name[2]) != 'M') return 0;
  int n = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 255 ? n : 0;
}

}  // namespace

std::string HostSerialPorts::HostDeviceFor(std::string_view name) {
  int n = PortNumber(name);
  if (n == 0) return {};
  std::string var = "VENDALO_COM" + std::to_string(n);
  const char* env = std::getenv(var.c_str());
  // Ports count from 1 and ttyS devices from 0: COM3 is /dev/ttyS2 unless VENDALO_COM3 names
  // another device; an empty variable counts as unset.
  if (env && *env) return env;
  return "/dev/ttyS" + std::to_string(n - 1);
}

PlatformError HostSerialPorts::Open(std::string_view name, std::unique_ptr<SerialPort>* port) {
  port->reset();
  std::string dev = HostDeviceFor(name);
  if (dev.empty()) return perr::kNotFound;
  // O_NONBLOCK keeps open from waiting for a carrier and lets read and write return EAGAIN, which
  // the port's own timeouts rely on; O_NOCTTY keeps the device from becoming the controlling
  // terminal.
  int fd = open(dev.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PlatformErrorFromErrno(errno);
  if (!isatty(fd)) {
    close(fd);
    return perr::kNotSupported;
  }
  // Not shared: a second opener (in this process or another) is refused.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return perr::kSharingViolation;
  }
  *port = std::make_unique<HostSerialPort>(fd);
  return perr::kOk;
}

}  // namespace vendalo
