// The window stack: the top-level windows the runtime opened, in 32 slots,
// and an order list of slot numbers whose last entry is the window on top.
//
// Invariants: `count` order entries name distinct used slots (window not
// 0); a slot is used exactly while the order list names it.  The stack
// starts never used (count 65535); the first lookup clears every slot and
// sets the count to 0.  With count 0 there is no window on top.
#pragma once

#include <cstdint>

#include "platform/window_types.h"

namespace vendalo {

struct StackEntry {
  WindowHandle window = kNoWindow;  // 0: the slot is free
  std::uint16_t record = 0xFFFF;    // window-record index; 65535: none assigned yet
  std::uint16_t show_mode = 0;      // 0 normal, 4 maximised
};

inline constexpr std::uint16_t kNoRecord = 0xFFFF;
inline constexpr std::uint16_t kShowNormal = 0;
inline constexpr std::uint16_t kShowMaximized = 4;

class WindowStack {
 public:
  static constexpr std::uint16_t kSlots = 32;
  static constexpr std::uint16_t kNeverUsed = 0xFFFF;

  // Windows on the stack (clears a never-used stack first).
  std::uint16_t count();
  bool never_used() const { return count_ == kNeverUsed; }
  // The window on top, or 0.
  WindowHandle Top();
  StackEntry* TopEntry();
  // The window at order position i (0 = oldest), or 0.
  WindowHandle At(std::uint16_t i);
  // The entry of a window, or null when it is not on the stack.
  StackEntry* Find(WindowHandle window);
  // Puts a window on top with record 65535; false (nothing changes) when
  // all slots are used or the window is 0 or on the stack already.
  bool Push(WindowHandle window, std::uint16_t show_mode);
  // Takes a window off the stack wherever it is in the order (its slot is
  // freed, the entries above it move down one place); false when it is not
  // on the stack.
  bool Remove(WindowHandle window);
  // Moves a window's entry to the top of the order list; the entries that
  // were above it move down one place.
  void Raise(WindowHandle window);
  // A window record was removed: entries naming it get 65535, entries
  // naming a later one are renumbered.
  void RecordRemoved(std::uint16_t record);

 private:
  void EnsureUsed();
  int OrderOf(WindowHandle window);

  StackEntry slots_[kSlots];
  std::uint8_t order_[kSlots] = {};
  std::uint16_t count_ = kNeverUsed;
};

}  // namespace vendalo
