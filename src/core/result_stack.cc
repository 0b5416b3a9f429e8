/*
 * Keeps temporaries in one data block, with a slot array recording where each one starts and how
 * long it is. Each push goes through PushBytes, which checks for room and moves top_ and
 * next_free_; the copying methods then fill the new slot. A release only moves those two back, so
 * the old bytes stay readable until a later push overwrites them, and ReturnText and KeepTexts
 * depend on that. Create must succeed before anything can be pushed.
 */
#include "core/result_stack.h"

#include <cstring>
#include <vector>

#include "core/memory_blocks.h"

namespace vendalo {

Code ResultStack::Create(MemoryBlocks& blocks, std::uint16_t slots) {
  if (slots_) return rc::kUndefWarning;
  // Slot 0 is the empty bottom, so a single slot would leave no room for a temporary.
  if (slots < 2) return rc::kOutOfMemory;
  data_size_ = static_cast<std::uint32_t>(slots) * kSlotBytes;
  data_ = static_cast<char*>(blocks.Allocate(owner::kResultStack, data_size_, 0));
  if (!data_) return rc::kOutOfMemory;
  slots_ = static_cast<Slot*>(
      blocks.Allocate(owner::kResultStack, static_cast<std::uint32_t>(slots) * sizeof(Slot), 0));
  if (!slots_) {
    (void)blocks.Free(owner::kResultStack, data_);
    data_ = nullptr;
    return rc::kOutOfMemory;
  }
  capacity_ = slots;
  top_ = 0;
  slots_[0] = Slot{data_, 0};
  next_free_ = data_;
  return rc::kOk;
}

// Both pointers are cleared even when a free fails, so the stack then counts as absent.
Code ResultStack::Destroy(MemoryBlocks& blocks) {
  Code c = rc::kOk;
  if (slots_) {
    Code a = blocks.Free(owner::kResultStack, slots_);
    if (a) c = a;
  }
  if (data_) {
    Code b = blocks.Free(owner::kResultStack, data_);
    if (b && !c) c = b;
  }
  slots_ = nullptr;
  data_ = nullptr;
  next_free_ = nullptr;
  capacity_ = 0;
  top_ = 0;
  return c;
}

TextValue ResultStack::PushBytes(std::uint16_t n, std::uint8_t fill) {
  if (!slots_ || top_ >= capacity_ - 1) return TextValue::Missing(rc::kOutOfMemory);
  std::uint32_t r = Round4(n);
  // The last byte is never handed out: with 2 slots (2048 bytes) an empty stack takes 2044 bytes,
  // but 2045 rounds up to 2048 and fails.
  if (next_free_ + r >= data_ + data_size_) return TextValue::Missing(rc::kOutOfMemory);
  ++top_;
  slots_[top_] = Slot{next_free_, n};
  if (fill != 255) std::memset(next_free_, fill, n);
  next_free_ += r;
  return TextValue(slots_[top_].start, n);
}

TextValue ResultStack::PushCopy(TextValue t) {
  if (t.missing()) return t;
  TextValue s = PushBytes(t.len, 255);
  if (s.missing()) return s;
  std::memmove(slots_[top_].start, t.ptr, t.len);
  return s;
}

TextValue ResultStack::PushConcat(TextValue a, TextValue b) {
  if (a.missing()) return a;
  if (b.missing()) return b;
  std::uint32_t n = static_cast<std::uint32_t>(a.len) + b.len;
  if (n > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  TextValue s = PushBytes(static_cast<std::uint16_t>(n), 255);
  if (s.missing()) return s;
  char* w = slots_[top_].start;
  std::memmove(w, a.ptr, a.len);
  std::memmove(w + a.len, b.ptr, b.len);
  return s;
}

TextValue ResultStack::PushNumber(std::int32_t v) {
  TextValue s = PushBytes(4, 255);
  if (s.missing()) return s;
  std::memcpy(slots_[top_].start, &v, 4);
  return s;
}

TextValue ResultStack::ReturnText(std::uint16_t m, TextValue t) {
  if (t.missing()) {
    ReleaseTo(m);
    return t;
  }
  ReleaseTo(m);
  // The released bytes are still intact: copying with memmove into the
  // freshly pushed slot is safe even when t overlaps it.
  return PushCopy(t);
}

Code ResultStack::KeepTexts(std::uint16_t m, std::initializer_list<TextValue*> texts) {
  // First copy above the top, so that the sources may lie anywhere in the
  // part to be released; then release and copy down in order.
  std::uint16_t above = top_;
  const std::uint16_t first = static_cast<std::uint16_t>(above + 1);
  for (TextValue* t : texts) {
    if (t->missing()) continue;
    TextValue c = PushCopy(*t);
    if (c.missing()) {
      ReleaseTo(above);
      return c.code();
    }
  }
  ReleaseTo(m);
  // With m = 2 and a top of 5, two texts are copied to slots 6 and 7, then down to 3 and 4.
  // Missing texts take no slot in either pass, which keeps idx in step.
  std::uint16_t idx = first;
  for (TextValue* t : texts) {
    if (t->missing()) continue;
    Slot src = slots_[idx++];  // still intact: pushing moves data down only
    TextValue c = PushCopy(TextValue(src.start, src.len));
    if (c.missing()) return c.code();
    *t = c;
  }
  return rc::kOk;
}

// A result of -1 may also be a stored -1, so it does not prove a wrong length.
std::int32_t ResultStack::AsNumber(TextValue t) {
  if (t.missing()) return -1;
  if (t.len == 0) return 0;
  if (t.len != 4) return -1;
  std::int32_t v;
  std::memcpy(&v, t.ptr, 4);
  return v;
}

}  // namespace vendalo
