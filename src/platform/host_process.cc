/*
 * Hands the runtime its process id, language and command line, converting the command line to
 * UTF-16 at each CommandLine call. Utf8ToUtf16 walks the text through DecodeOne, whose answer 0
 * for a malformed start makes the caller fall back to that one raw byte.
 */
#include "platform/host_process.h"

#include <unistd.h>

#include <utility>

namespace vendalo {

HostProcess::HostProcess(std::string command_line, std::string language)
    : command_line_(std::move(command_line)), language_(std::move(language)) {}

InstanceHandle HostProcess::instance() const {
  return static_cast<InstanceHandle>(::getpid());
}

std::u16string HostProcess::CommandLine() const { return Utf8ToUtf16(command_line_); }

namespace {

// Length and value of the well-formed sequence at s[i], or 0 when there is
// none.
std::size_t DecodeOne(std::string_view s, std::size_t i, char32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  std::size_t n;
  char32_t v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, v = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, v = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, v = c & 0x07;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b(i + k) & 0x3F);
  }
  // Leads C0 and C1 were refused above, so two-byte forms need no minimum here. ED A0 80 yields
  // 0xD800, a surrogate, and is refused.
  if ((n == 3 && v < 0x800) || (n == 4 && v < 0x10000) || v > 0x10FFFF ||
      (v >= 0xD800 && v <= 0xDFFF))
    return 0;
  *cp = v;
  return n;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    std::size_t n = DecodeOne(utf8, i, &cp);
    // Only one byte is consumed, and decoding resumes at the next: a trailing E2 82 comes out as
    // U+00E2 and U+0082.
    if (n == 0) {
      cp = static_cast<unsigned char>(utf8[i]);
      n = 1;
    }
    i += n;
    if (cp < 0x10000) {
      out.push_back(static_cast<char16_t>(cp));
    } else {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
  }
  return out;
}

}  // namespace vendalo
