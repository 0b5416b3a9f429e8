/*
 * Owns the open serial ports in a fixed set of slots: a port is handed over once, reached by slot
 * number, and closed either on release or by the destructor.
 */
#include "report/device_table.h"

#include "report/popup_text.h"

namespace vendalo {

DeviceTable::DeviceTable(Runtime&) {}

DeviceTable::~DeviceTable() {
  for (auto& port : serial_) {
    if (port) (void)port->Close();
  }
}

std::uint16_t DeviceTable::TakeSerialSlot(std::unique_ptr<SerialPort> port) {
  for (std::uint16_t i = 0; i < kSerialSlots; ++i) {
    if (!serial_[i]) {
      serial_[i] = std::move(port);
      return i;
    }
  }
  // The port was passed in by ownership, so the caller can no longer close it.
  if (port) (void)port->Close();
  return kNoSlot;
}

SerialPort* DeviceTable::serial(std::uint16_t slot) const {
  return slot < kSerialSlots ? serial_[slot].get() : nullptr;
}

PlatformError DeviceTable::ReleaseSerialSlot(std::uint16_t slot) {
  if (slot >= kSerialSlots || !serial_[slot]) return perr::kOk;
  // The close result must be taken while the port still exists, before reset destroys it.
  PlatformError e = serial_[slot]->Close();
  serial_[slot].reset();
  return e;
}

void DeviceTable::set_own_popup_screen(std::unique_ptr<PopupScreen> screen) {
  own_popup_screen_ = std::move(screen);
}

std::uint16_t DeviceTable::serial_in_use() const {
  std::uint16_t n = 0;
  for (const auto& port : serial_) n += port ? 1 : 0;
  return n;
}

}  // namespace vendalo
