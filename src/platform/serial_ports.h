// Serial ports: open a port by its device name ("COM1:"), set its queues,
// time-outs and line state, write to it and read what has arrived.
//
// Every call returns a PlatformError (platform/platform_error.h).  A write
// never waits for ever: when the port does not take every byte within the
// write time-out it answers kTimeout with the count it did take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform_error.h"

namespace vendalo {

// The device's parity numbering.
enum class Parity : std::uint8_t { kNone = 0, kOdd = 1, kEven = 2, kMark = 3, kSpace = 4 };

struct LineSettings {
  std::uint32_t speed = 9600;    // bits per second
  std::uint8_t data_bits = 8;    // 5..8
  Parity parity = Parity::kNone;
  std::uint8_t stop_bits = 1;    // 1 or 2
  bool parity_check = false;     // received bytes with a parity error are flagged
  bool dtr = true;               // data-terminal-ready line on
  bool rts = false;              // request-to-send line on
  bool hardware_flow = false;    // flow control by clear-to-send (and data-set-ready)
  bool software_flow = false;    // flow control by XON / XOFF

  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// Time-outs in milliseconds.  A read with read_interval all ones and both
// read terms 0 returns at once with what has arrived.  A write may take
// write_multiplier * bytes + write_constant; when both are 0 the port
// uses SerialPort::kDefaultWriteTimeoutMs instead of waiting without end.
struct SerialTimeouts {
  std::uint32_t read_interval = 0xFFFFFFFF;
  std::uint32_t read_multiplier = 0;
  std::uint32_t read_constant = 0;
  std::uint32_t write_multiplier = 0;
  std::uint32_t write_constant = 0;
};

class SerialPort {
 public:
  static constexpr std::uint32_t kDefaultWriteTimeoutMs = 5000;

  virtual ~SerialPort() = default;
  SerialPort() = default;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Suggested input and output queue sizes in bytes.
  [[nodiscard]] virtual PlatformError SetQueueSizes(std::uint32_t input,
                                                    std::uint32_t output) = 0;
  // Drops everything queued in both directions.
  [[nodiscard]] virtual PlatformError Purge() = 0;
  [[nodiscard]] virtual PlatformError SetTimeouts(const SerialTimeouts& t) = 0;
  [[nodiscard]] virtual PlatformError GetLineSettings(LineSettings* s) = 0;
  // kInvalidParameter for a speed, data-bit or stop-bit value the port
  // cannot take; nothing is changed then.
  [[nodiscard]] virtual PlatformError SetLineSettings(const LineSettings& s) = 0;
  // Writes n bytes; *written receives the count taken (n on success).
  [[nodiscard]] virtual PlatformError Write(const void* buf, std::size_t n,
                                            std::size_t* written) = 0;
  // Reads what has arrived, up to n bytes, waiting as the read time-outs say.
  [[nodiscard]] virtual PlatformError Read(void* buf, std::size_t n, std::size_t* got) = 0;
  // Releases the port; later calls answer kInvalidHandle.
  [[nodiscard]] virtual PlatformError Close() = 0;
};

class SerialPorts {
 public:
  virtual ~SerialPorts() = default;
  // Opens an existing port for reading and writing, not shared: a port
  // that is open already answers kSharingViolation.  `name` is "COMn" with
  // or without the trailing ':' (any letter case); other names kNotFound.
  [[nodiscard]] virtual PlatformError Open(std::string_view name,
                                           std::unique_ptr<SerialPort>* port) = 0;
};

// Serial ports of the host (termios).  COMn: is the device named by the
// environment variable VENDALO_COMn when it is set and not empty, else
// /dev/ttyS<n-1>.  A host device that is not a terminal is kNotSupported.
// The DTR and RTS lines are set where the device has them (a
// pseudo-terminal has not; that is not an error).
class HostSerialPorts final : public SerialPorts {
 public:
  PlatformError Open(std::string_view name, std::unique_ptr<SerialPort>* port) override;
  // The host device for a port name; empty when the name is not COMn.
  static std::string HostDeviceFor(std::string_view name);
};

}  // namespace vendalo
