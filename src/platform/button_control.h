// The "BUTTON" control: push buttons and check boxes.
//
// A push button sends kNotifyClicked to its parent on Enter, Space, a click
// (mouse pressed and released on it) or kMsgClick.  A check box does the
// same on Space, a click or kMsgClick (Enter is left to its owner); an
// auto check box toggles its state first.  A disabled button does nothing.
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

class MemoryWindowSystem;
std::uint32_t ButtonProcedure(MemoryWindowSystem& windows, const Message& message);

constexpr bool IsCheckBoxStyle(std::uint32_t s) {
  return (s & (style::kButtonCheckBox | style::kButtonAutoCheck)) != 0;
}

}  // namespace vendalo
