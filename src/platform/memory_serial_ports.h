// Serial ports held in memory, for tests of the output devices: every
// "COMn" port exists, remembers its settings and what was written to it,
// and can be told to take only so many bytes before its writes time out.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/serial_ports.h"

namespace vendalo {

class MemorySerialPorts final : public SerialPorts {
 public:
  // What one port saw.  Lives as long as the MemorySerialPorts.
  struct State {
    bool open = false;
    LineSettings line;
    SerialTimeouts timeouts;
    std::uint32_t input_queue = 0, output_queue = 0;
    int purges = 0;
    std::string written;         // every byte taken
    std::string to_read;         // what reads hand out
    std::size_t accept = SIZE_MAX;  // bytes still taken before writes time out
  };

  PlatformError Open(std::string_view name, std::unique_ptr<SerialPort>* port) override;
  // The state of port n (1 for COM1), made on first use.
  State& port(int n) { return ports_[n]; }

 private:
  std::map<int, State> ports_;
};

}  // namespace vendalo
