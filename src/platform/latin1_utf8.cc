// UTF-8 <-> Latin-1.
#include "platform/latin1_utf8.h"

namespace vendalo {

// Picks the shortest form by the size of `cp`: U+00E9 takes the second branch and gives 0xC0 | 3
// and 0x80 | 0x29, the bytes C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  // The cast keeps bytes from 0x80 up from being sign-extended where char is signed.
  for (char c : latin1) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// Appends to `out` without clearing it, so text already there stays in front. `bad_offset` may be
// null and is written only on failure.
bool Utf8ToLatin1(std::string_view s, std::string& out, std::size_t* bad_offset) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Only two-byte forms can hold U+0080..U+00FF (lead bytes C2 and C3);
    // anything else is either broken or outside Latin-1.
    if ((b == 0xC2 || b == 0xC3) && i + 1 < s.size() &&
        (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
      out += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
      i += 2;
      continue;
    }
    if (bad_offset) *bad_offset = i;
    return false;
  }
  return true;
}

std::string Utf8ToLatin1(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    auto c = static_cast<unsigned char>(utf8[i]);
    // The number of continuation bytes the lead announces; 0 covers ASCII as well as bytes that
    // cannot lead.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    std::uint32_t cp = extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    // i + extra is the index of the last continuation byte.
    bool valid = extra > 0 && i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; valid && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    // Overlong forms are not valid characters.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, below the minimum 0x80 for two bytes, so C0 and then 80 are kept as
    // single characters.
    if (valid && cp < kMin[extra]) valid = false;
    if (c < 0x80 || !valid) {
      out.push_back(static_cast<char>(c));  // ASCII, or a stray byte taken as Latin-1
      ++i;
      continue;
    }
    // A character above U+00FF costs one '?' for its whole sequence: E2 82 AC (U+20AC) becomes a
    // single '?'.
    out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

}  // namespace vendalo
