// TextBuilder: appends texts into a caller-owned buffer with a sticky code.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

struct TextBuilder {
  Code code = 0;            // sticky: 0 sound, 153 after an overflow
  std::uint16_t capacity = 0;
  char* buffer = nullptr;
  std::uint16_t used = 0;

  TextBuilder() = default;
  TextBuilder(char* buf, std::uint16_t cap) : capacity(cap), buffer(buf) {}

  // Writes `t` at `position` (65535: at the used length); returns a view of
  // the written part, or an empty text when the builder already carries a
  // code or the write would pass the capacity (the builder then takes 153).
  // A missing `t` gives the builder its code and is returned.  Bytes between
  // the used length and a later position keep what the buffer held.
  TextValue Append(TextValue t, std::uint16_t position = 0xFFFF);
  TextValue text() const { return TextValue(buffer ? buffer : "", used); }
};

}  // namespace vendalo
