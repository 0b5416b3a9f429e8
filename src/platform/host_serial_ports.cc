#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/serial_ports.h"

namespace vendalo {

namespace {

struct SpeedEntry {
  std::uint32_t bps;
  speed_t code;
};

constexpr SpeedEntry kSpeeds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedCode(std::uint32_t bps, speed_t* code) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.bps == bps) {
      *code = e.code;
      return true;
    }
  }
  return false;
}

std::uint32_t SpeedBps(speed_t code) {
  for (const SpeedEntry& e : kSpeeds) {
    if (e.code == code) return e.bps;
  }
  return 0;
}

std::uint64_t NowMs() {
  auto d = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Waits until the descriptor is ready for `events` or `ms` passed; true
// when ready.
bool WaitFor(int fd, short events, std::uint64_t ms) {
  pollfd p{fd, events, 0};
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
    LineSettings out;
    out.speed = SpeedBps(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
      case CS5: out.data_bits = 5; break;
      case CS6: out.data_bits = 6; break;
      case CS7: out.data_bits = 7; break;
      default: out.data_bits = 8; break;
    }
    if (!(t.c_cflag & PARENB)) {
      out.parity = Parity::kNone;
    } else if (t.c_cflag & CMSPAR) {
      out.parity = (t.c_cflag & PARODD) ? Parity::kMark : Parity::kSpace;
    } else {
      out.parity = (t.c_cflag & PARODD) ? Parity::kOdd : Parity::kEven;
    }
    out.stop_bits = (t.c_cflag & CSTOPB) ? 2 : 1;
    out.parity_check = (t.c_iflag & INPCK) != 0;
    out.hardware_flow = (t.c_cflag & CRTSCTS) != 0;
    out.software_flow = (t.c_iflag & (IXON | IXOFF)) != 0;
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
    if (!SpeedCode(s.speed, &speed)) return perr::kInvalidParameter;
    if (s.data_bits < 5 || s.data_bits > 8) return perr::kInvalidParameter;
    if (s.stop_bits != 1 && s.stop_bits != 2) return perr::kInvalidParameter;
    if (static_cast<unsigned>(s.parity) > 4) return perr::kInvalidParameter;
    termios t;
    if (tcgetattr(fd_, &t) != 0) return PlatformErrorFromErrno(errno);
    // Byte-transparent: no line editing, echo, signals or translation.
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IGNPAR);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    static constexpr tcflag_t kSizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= kSizes[s.data_bits - 5];
    switch (s.parity) {
      case Parity::kNone: break;
      case Parity::kOdd: t.c_cflag |= PARENB | PARODD; break;
      case Parity::kEven: t.c_cflag |= PARENB; break;
      case Parity::kMark: t.c_cflag |= PARENB | CMSPAR | PARODD; break;
      case Parity::kSpace: t.c_cflag |= PARENB | CMSPAR; break;
    }
    if (s.stop_bits == 2) t.c_cflag |= CSTOPB;
    if (s.parity_check) t.c_iflag |= INPCK;
    if (s.hardware_flow) t.c_cflag |= CRTSCTS;
    if (s.software_flow) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) return PlatformErrorFromErrno(errno);
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    // Modem lines exist only on real ports; a pseudo-terminal refuses them.
    (void)ioctl(fd_, s.dtr ? TIOCMBIS : TIOCMBIC, &dtr);
    (void)ioctl(fd_, s.rts ? TIOCMBIS : TIOCMBIC, &rts);
    lines_ = s;
    return perr::kOk;
  }

  PlatformError Write(const void* buf, std::size_t n, std::size_t* written) override {
    *written = 0;
    if (fd_ < 0) return perr::kInvalidHandle;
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
  if (env && *env) return env;
  return "/dev/ttyS" + std::to_string(n - 1);
}

PlatformError HostSerialPorts::Open(std::string_view name, std::unique_ptr<SerialPort>* port) {
  port->reset();
  std::string dev = HostDeviceFor(name);
  if (dev.empty()) return perr::kNotFound;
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
