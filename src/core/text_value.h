// TextValue: the one way text travels through the runtime.
//
// A text value is a pointer to single-byte (Latin-1) characters and an
// unsigned 16-bit length.  It is never NUL-terminated and never owns its
// characters.  A missing text has no pointer; its length field then carries
// the result code that explains why (0 there reads as 65535).
//
// LIFETIME RULE (referred to by every operation that returns a view):
// a text value is valid only as long as the storage it points into is left
// alone.  For the result stack that means: until anyone releases the stack
// below the slot that holds it.  For the string area: until the next change
// of the string area (every change moves the text behind it).  For a record
// buffer: until the buffer is loaded or edited.  Anything that must outlive
// the current operation is copied into the string area or an owned block.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/result_code.h"

namespace vendalo {

struct TextValue {
  const char* ptr = "";
  std::uint16_t len = 0;

  constexpr TextValue() = default;
  constexpr TextValue(const char* p, std::uint16_t n) : ptr(p), len(n) {}

  // A missing text carrying `code` (0 is stored as is and read as 65535).
  static constexpr TextValue Missing(Code code) { return TextValue(nullptr, code); }
  // A view of a host string; longer than 65535 bytes gives a missing 146.
  static TextValue Of(std::string_view s) {
    if (s.size() > 0xFFFF) return Missing(rc::kStringTooLong);
    return TextValue(s.data(), static_cast<std::uint16_t>(s.size()));
  }

  constexpr bool missing() const { return ptr == nullptr; }
  constexpr bool present() const { return ptr != nullptr; }
  // 0 for a present text, else the carried code (65535 when it is 0).
  constexpr Code code() const {
    if (ptr) return 0;
    return len ? len : rc::kUnstated;
  }
  // Length of a present text; 0 for a missing one.
  constexpr std::uint16_t size() const { return ptr ? len : 0; }
  constexpr bool empty() const { return size() == 0; }
  constexpr const char* data() const { return ptr; }
  constexpr unsigned char at(std::uint16_t i) const {
    return static_cast<unsigned char>(ptr[i]);
  }
  constexpr char operator[](std::uint16_t i) const { return ptr[i]; }
  constexpr std::string_view view() const {
    return ptr ? std::string_view(ptr, len) : std::string_view();
  }
  std::string str() const { return std::string(view()); }
  // Byte-for-byte equality with a host string (a missing text equals nothing).
  bool Is(std::string_view s) const { return ptr && view() == s; }
};

// `"abc"_tv` makes a constant text value (tests and built-in tables).
constexpr TextValue operator""_tv(const char* s, std::size_t n) {
  return TextValue(s, static_cast<std::uint16_t>(n));
}

}  // namespace vendalo
