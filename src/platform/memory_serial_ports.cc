/*
 * Hands out serial ports that act on a State record kept in a map instead of on hardware. Open
 * turns a name into a port number, marks that port's State as open and wraps a pointer to it.
 * Calls on the port then read or change that State, so settings and written bytes can still be
 * looked at after the port is closed.
 */
#include "platform/memory_serial_ports.h"

#include <algorithm>
#include <cstring>

namespace vendalo {

namespace {

class MemorySerialPort final : public SerialPort {
 public:
  // `s` points into a std::map, whose elements stay in place when others are added. A port must
  // not outlive the MemorySerialPorts that made it.
  explicit MemorySerialPort(MemorySerialPorts::State* s) : s_(s) {}
  ~MemorySerialPort() override {
    if (s_) s_->open = false;
  }

  PlatformError SetQueueSizes(std::uint32_t in, std::uint32_t out) override {
    if (!s_) return perr::kInvalidHandle;
    s_->input_queue = in;
    s_->output_queue = out;
    return perr::kOk;
  }
  PlatformError Purge() override {
    if (!s_) return perr::kInvalidHandle;
    ++s_->purges;
    s_->to_read.clear();
    return perr::kOk;
  }
  PlatformError SetTimeouts(const SerialTimeouts& t) override {
    if (!s_) return perr::kInvalidHandle;
    s_->timeouts = t;
    return perr::kOk;
  }
  PlatformError GetLineSettings(LineSettings* l) override {
    if (!s_) return perr::kInvalidHandle;
    *l = s_->line;
    return perr::kOk;
  }
  PlatformError SetLineSettings(const LineSettings& l) override {
    if (!s_) return perr::kInvalidHandle;
    if (l.speed == 0 || l.data_bits < 5 || l.data_bits > 8 ||
        (l.stop_bits != 1 && l.stop_bits != 2) ||
        static_cast<unsigned>(l.parity) > 4) {
      return perr::kInvalidParameter;
    }
    s_->line = l;
    return perr::kOk;
  }
  PlatformError Write(const void* buf, std::size_t n, std::size_t* written) override {
    *written = 0;
    if (!s_) return perr::kInvalidHandle;
    // With accept at 3 and n at 5, three bytes are kept, accept drops to 0 and the call times out
    // with *written at 3. SIZE_MAX means no limit and is not counted down.
    std::size_t take = std::min(n, s_->accept);
    s_->written.append(static_cast<const char*>(buf), take);
    if (s_->accept != SIZE_MAX) s_->accept -= take;
    *written = take;
    return take == n ? perr::kOk : perr::kTimeout;
  }
  PlatformError Read(void* buf, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (!s_) return perr::kInvalidHandle;
    *got = std::min(n, s_->to_read.size());
    std::memcpy(buf, s_->to_read.data(), *got);
    s_->to_read.erase(0, *got);
    return perr::kOk;
  }
  PlatformError Close() override {
    if (s_) s_->open = false;
    // The null pointer marks this object as closed, so its destructor cannot clear the open flag
    // of a port that was opened again in the meantime.
    s_ = nullptr;
    return perr::kOk;
  }

 private:
  MemorySerialPorts::State* s_;
};

}  // namespace

PlatformError MemorySerialPorts::Open(std::string_view name, std::unique_ptr<SerialPort>* port) {
  port->reset();
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  if (name.size() < 4 || (name[0] | 32) != 'c' || (name[1] | 32) != 'o' || (name[2] | 32) != 'm') {
    return perr::kNotFound;
  }
  int n = 0;
  for (char c : name.substr(3)) {
    // Testing n before it is multiplied keeps a long run of digits from overflowing the int.
    if (c < '0' || c > '9' || n > 255) return perr::kNotFound;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 255) return perr::kNotFound;
  State& s = ports_[n];
  if (s.open) return perr::kSharingViolation;
  s.open = true;
  *port = std::make_unique<MemorySerialPort>(&s);
  return perr::kOk;
}

}  // namespace vendalo
