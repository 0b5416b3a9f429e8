// TextBuilder: positioned writes into a caller-owned buffer.
#include "core/text_builder.h"

#include <cstring>

namespace vendalo {

TextValue TextBuilder::Append(TextValue t, std::uint16_t position) {
  if (code) return TextValue();
  if (t.missing()) {
    // An earlier failure reaches the builder: keep its code.
    code = t.code();
    return t;
  }
  const std::uint32_t at = position == 0xFFFF ? used : position;
  const std::uint32_t end = at + t.len;
  if (end > capacity || (!buffer && end > 0)) {
    code = rc::kStrConcatError;
    return TextValue();
  }
  if (!buffer) return TextValue();
  // Bytes between the used length and a later position keep whatever the
  // buffer held there.
  std::memmove(buffer + at, t.ptr, t.len);
  if (end > used) used = static_cast<std::uint16_t>(end);
  return TextValue(buffer + at, t.len);
}

}  // namespace vendalo
