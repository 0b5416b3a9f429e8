/*
 * Keeps window entries in fixed slots and their stacking order in a separate list of slot numbers,
 * so raising a window or closing a gap shifts only that list. Lookups by window or position go
 * through the order list, and EnsureUsed first turns a never-used stack into an empty one.
 */
#include "screen/window_stack.h"

namespace vendalo {

void WindowStack::EnsureUsed() {
  // The never-used mark, 65535, lies above 32, so this one test recognises it.
  if (count_ <= kSlots) return;
  for (StackEntry& s : slots_) s = StackEntry{};
  count_ = 0;
}

std::uint16_t WindowStack::count() {
  EnsureUsed();
  return count_;
}

WindowHandle WindowStack::Top() {
  StackEntry* e = TopEntry();
  return e ? e->window : kNoWindow;
}

StackEntry* WindowStack::TopEntry() {
  EnsureUsed();
  if (count_ == 0) return nullptr;
  return &slots_[order_[count_ - 1]];
}

WindowHandle WindowStack::At(std::uint16_t i) {
  EnsureUsed();
  return i < count_ ? slots_[order_[i]].window : kNoWindow;
}

int WindowStack::OrderOf(WindowHandle window) {
  EnsureUsed();
  if (window == kNoWindow) return -1;
  for (int i = 0; i < count_; ++i)
    if (slots_[order_[i]].window == window) return i;
  return -1;
}

StackEntry* WindowStack::Find(WindowHandle window) {
  const int i = OrderOf(window);
  return i < 0 ? nullptr : &slots_[order_[i]];
}

bool WindowStack::Push(WindowHandle window, std::uint16_t show_mode) {
  EnsureUsed();
  if (window == kNoWindow || count_ >= kSlots || OrderOf(window) >= 0) return false;
  // The lowest free slot is reused, so slot numbers say nothing about age; the order list does.
  for (std::uint8_t s = 0; s < kSlots; ++s) {
    if (slots_[s].window != kNoWindow) continue;
    slots_[s] = StackEntry{window, kNoRecord, show_mode};
    order_[count_++] = s;
    return true;
  }
  return false;
}

bool WindowStack::Remove(WindowHandle window) {
  const int i = OrderOf(window);
  if (i < 0) return false;
  slots_[order_[i]] = StackEntry{};
  for (int k = i; k + 1 < count_; ++k) order_[k] = order_[k + 1];
  --count_;
  return true;
}

void WindowStack::Raise(WindowHandle window) {
  const int i = OrderOf(window);
  if (i < 0) return;
  const std::uint8_t slot = order_[i];
  // With order 3, 5, 7, raising the window in slot 3 gives 5, 7, 3.
  for (int k = i; k + 1 < count_; ++k) order_[k] = order_[k + 1];
  order_[count_ - 1] = slot;
}

void WindowStack::RecordRemoved(std::uint16_t record) {
  EnsureUsed();
  for (StackEntry& s : slots_) {
    // Without this test, an unassigned record of 65535 would count as a later one and drop to
    // 65534.
    if (s.window == kNoWindow || s.record == kNoRecord) continue;
    if (s.record == record) {
      s.record = kNoRecord;
    } else if (s.record > record) {
      --s.record;
    }
  }
}

}  // namespace vendalo
