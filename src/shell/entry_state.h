// What the runtime entry was given, kept for its later phases
// (configuration, first command, shutdown) and for anyone who asks for the
// application code or the instance handle while the application runs.
#pragma once

#include <cstdint>
#include <string>

#include "core/result_code.h"
#include "core/runtime.h"
#include "platform/process.h"

namespace vendalo {

// The application's event handler: takes an event code (a signed 8-bit
// value, see below) and answers a result code.
using EventHandler = Code (*)(Runtime& rt, int event);

// Start flags (bit values) given by the application entry.
namespace startflag {
inline constexpr std::uint8_t kLoadDictionary = 2;            // always load it at start-up
inline constexpr std::uint8_t kMissingDictionaryIsFine = 4;   // loader 156 / 164: no error
inline constexpr std::uint8_t kLoadDictionaryIfRenamed = 8;   // when /APNAME: differs from the code
}  // namespace startflag

// Event codes.  The start and ready events carry the start flags in their
// high nibble and are read as signed 8-bit values (flags 8 give -127).
constexpr int StartEventCode(std::uint8_t flags) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(flags * 16 + 1));
}
constexpr int ReadyEventCode(std::uint8_t flags) {
  return static_cast<std::int8_t>(static_cast<std::uint8_t>(flags * 16 + 2));
}
inline constexpr int kExitEvent = 3;
// The low four bits tell the events apart: 1 start, 2 ready, 3 exit.
constexpr int EventKind(int event) { return event & 0x0F; }

class EntryState final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kEntry;
  explicit EntryState(Runtime&) {}

  InstanceHandle instance = 0;
  std::string application_code;  // empty when the entry gave none
  std::string description;
  std::string first_command;
  std::uint8_t start_flags = 0;
  EventHandler event_handler = nullptr;  // may be null
};

}  // namespace vendalo
