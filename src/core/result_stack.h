// The result stack: one stack of temporaries (texts and 4-byte numbers)
// shared by every operation of the runtime.
//
// Discipline: an operation takes a mark on entry, makes any number of
// temporaries, and on exit either returns one text above the mark
// (ReturnText), keeps several (KeepTexts), or releases to the mark and
// returns a code.  After an operation that returns a text, exactly one slot
// above the caller's mark is new.  Views into the stack follow the lifetime
// rule in core/text_value.h.
//
// Invariants: slot 0 always exists and is the empty text at the start of the
// data block; slot k+1 starts at slot k's start plus its length rounded up
// to a multiple of 4; next_free_ is the top slot's start plus its rounded
// length; at most capacity-1 temporaries exist above slot 0.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class MemoryBlocks;

class ResultStack final {
 public:
  static constexpr std::uint32_t kSlotBytes = 1024;  // data bytes per slot
  static constexpr std::uint16_t kNoMark = 0xFFFF;

  ResultStack() = default;
  ResultStack(const ResultStack&) = delete;
  ResultStack& operator=(const ResultStack&) = delete;

  // Obtains the data block and slot array (owner 9) from `blocks`.
  [[nodiscard]] Code Create(MemoryBlocks& blocks, std::uint16_t slots);
  // Returns both blocks to `blocks`; the first failing free's code.
  [[nodiscard]] Code Destroy(MemoryBlocks& blocks);
  bool exists() const { return slots_ != nullptr; }

  std::uint16_t capacity() const { return capacity_; }
  std::uint16_t top() const { return top_; }

  std::uint16_t TakeMark() const { return top_; }
  // m >= capacity (kNoMark among them) changes nothing.  Returns the top.
  std::uint16_t ReleaseTo(std::uint16_t m) {
    if (m >= capacity_ || m > top_) return top_;
    top_ = m;
    next_free_ = slots_[m].start + Round4(slots_[m].len);
    return top_;
  }

  // A new slot of n bytes, filled with `fill` unless it is 255.  Missing 145
  // when the stack is full (slots or bytes); nothing is pushed then.
  TextValue PushBytes(std::uint16_t n, std::uint8_t fill);
  TextValue PushCopy(TextValue t);
  TextValue PushConcat(TextValue a, TextValue b);
  // Pushes a 4-byte number temporary.
  TextValue PushNumber(std::int32_t v);
  TextValue TopText() const {
    if (!slots_) return TextValue::Missing(rc::kOutOfMemory);
    return TextValue(slots_[top_].start, slots_[top_].len);
  }
  // Writable bytes of the top slot (valid until the next push or release).
  char* TopData() const { return top_ ? slots_[top_].start : data_; }
  // Release to m, then push a copy of t (overlap-safe, so t may lie in the
  // released part).  The result is slot m + 1.
  TextValue ReturnText(std::uint16_t m, TextValue t);
  // Copies every text above the top, releases to m, copies them again
  // directly above m in order, and updates each text to its new copy.  A
  // missing text is left as it is.  Returns 0 or 145.
  [[nodiscard]] Code KeepTexts(std::uint16_t m, std::initializer_list<TextValue*> texts);

  // Reads a temporary as a number: length 4 gives its value, 0 gives 0, any
  // other length gives -1.
  static std::int32_t AsNumber(TextValue t);

  // True when `p` points into the data block (used by callers that must
  // copy before they release).
  bool Holds(const char* p) const { return p >= data_ && p < data_ + data_size_; }

 private:
  struct Slot {
    char* start;
    std::uint16_t len;
  };
  static std::uint32_t Round4(std::uint32_t n) { return (n + 3u) & ~3u; }

  std::uint16_t capacity_ = 0;
  std::uint16_t top_ = 0;
  char* data_ = nullptr;
  std::uint32_t data_size_ = 0;
  Slot* slots_ = nullptr;
  char* next_free_ = nullptr;
};

// RAII guard for the return convention: releases to the mark taken at
// construction unless Return() or Keep() handed a result back.
class ResultMark final {
 public:
  explicit ResultMark(ResultStack& rs) : rs_(rs), mark_(rs.TakeMark()) {}
  ~ResultMark() {
    if (armed_) rs_.ReleaseTo(mark_);
  }
  ResultMark(const ResultMark&) = delete;
  ResultMark& operator=(const ResultMark&) = delete;

  std::uint16_t mark() const { return mark_; }
  // ReturnText to the mark; a missing text releases and passes through.
  TextValue Return(TextValue t) {
    armed_ = false;
    if (t.missing()) {
      rs_.ReleaseTo(mark_);
      return t;
    }
    return rs_.ReturnText(mark_, t);
  }
  // Release now and hand back a code.
  Code Release(Code c) {
    armed_ = false;
    rs_.ReleaseTo(mark_);
    return c;
  }
  // Keep the slots pushed since the mark (the caller takes them over).
  void Disarm() { armed_ = false; }

 private:
  ResultStack& rs_;
  std::uint16_t mark_;
  bool armed_ = true;
};

}  // namespace vendalo
