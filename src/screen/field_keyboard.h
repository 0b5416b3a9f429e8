// The keyboard state that all field controls share: the modifiers the
// fields have seen pressed and an open scan sequence (the text a barcode
// scanner types between a group separator 0x1D and the next control
// character).
#pragma once

#include <cstdint>

namespace vendalo {

namespace keyboard_bit {
inline constexpr std::uint8_t kShift = 1;
inline constexpr std::uint8_t kCtrl = 2;
inline constexpr std::uint8_t kScanning = 4;
}  // namespace keyboard_bit

struct FieldKeyboard {
  static constexpr std::uint8_t kScanCapacity = 32;  // 31 characters and a NUL

  std::uint8_t bits = 0;
  std::uint8_t scan_length = 0;
  char scan[kScanCapacity] = {};
  // Characters of the open sequence that did not fit (dropped).
  std::uint16_t scan_dropped = 0;
};

}  // namespace vendalo
