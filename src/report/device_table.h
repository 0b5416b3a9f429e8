// The output devices' own state in the runtime (rt.store<DeviceTable>()):
// the four serial-port slots, whether the printer table is built, the
// limits of serial writes and the popup text box.
//
// The device records themselves belong to their callers (report/
// device_record.h); a serial device's record holds the number of its slot
// here.  Ports still open when the runtime goes are closed with it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/runtime.h"
#include "platform/serial_ports.h"

namespace vendalo {

class PopupScreen;

class DeviceTable final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kDevices;
  static constexpr std::uint16_t kSerialSlots = 4;
  static constexpr std::uint16_t kNoSlot = 0xFFFF;
  // A serial write that has not handed every byte to the port after this
  // many milliseconds gives up (report/serial_device.h).
  static constexpr std::uint32_t kSerialWriteLimitMs = 1000;

  explicit DeviceTable(Runtime&);
  ~DeviceTable() override;
  DeviceTable(const DeviceTable&) = delete;
  DeviceTable& operator=(const DeviceTable&) = delete;

  // Puts an open port into a free slot and returns the slot (0 to 3), or
  // kNoSlot when all four are taken (the port is then closed).
  std::uint16_t TakeSerialSlot(std::unique_ptr<SerialPort> port);
  // The port of a slot; null when the slot is free or out of range.
  SerialPort* serial(std::uint16_t slot) const;
  // Closes the slot's port and frees the slot; the port's close result
  // (kOk for a free slot).
  PlatformError ReleaseSerialSlot(std::uint16_t slot);
  std::uint16_t serial_in_use() const;

  std::uint32_t serial_write_limit_ms() const { return serial_write_limit_ms_; }
  // Tests shorten the limit so that a port nobody reads gives up quickly.
  void set_serial_write_limit_ms(std::uint32_t ms) { serial_write_limit_ms_ = ms; }

  bool printer_table_built() const { return printer_table_built_; }
  void set_printer_table_built(bool on) { printer_table_built_ = on; }

  // The screen the popup text box is shown on (not owned; null: the one
  // made on the platform's window system, if any).  See report/popup_text.h.
  PopupScreen* popup_screen() const { return popup_screen_; }
  void set_popup_screen(PopupScreen* screen) { popup_screen_ = screen; }
  // The popup screen this table made itself (owned), or null.
  PopupScreen* own_popup_screen() const { return own_popup_screen_.get(); }
  void set_own_popup_screen(std::unique_ptr<PopupScreen> screen);
  bool popup_shown() const { return popup_shown_; }
  void set_popup_shown(bool on) { popup_shown_ = on; }

 private:
  std::unique_ptr<SerialPort> serial_[kSerialSlots];
  std::uint32_t serial_write_limit_ms_ = kSerialWriteLimitMs;
  bool printer_table_built_ = false;
  PopupScreen* popup_screen_ = nullptr;
  std::unique_ptr<PopupScreen> own_popup_screen_;
  bool popup_shown_ = false;
};

}  // namespace vendalo
