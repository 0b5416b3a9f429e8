// TextFormat: printf-style formatting into a temporary of bounded length.
//
// The format is taken apart conversion by conversion: literal text is
// copied, every standard conversion is handed to snprintf with its own
// argument, and %v (a TextValue*, printed with its length, honouring the
// '-' flag, the width and the precision) is written here.  The output goes
// into one zero-filled temporary of max + 1 bytes; reaching max + 1
// characters, a conversion the runtime does not support (%n among them) or
// a failing snprintf makes the result a missing text 146, recorded with
// the FormatStrings module.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {
namespace {

enum class Length : std::uint8_t { kNone, kHH, kH, kL, kLL, kJ, kZ, kT, kBigL };

// Output window: [buf, buf + cap); pos characters written so far.
struct Sink {
  char* buf;
  std::uint32_t cap;
  std::uint32_t pos = 0;

  bool Put(const char* s, std::uint32_t n) {
    if (pos + n >= cap) return false;
    std::memcpy(buf + pos, s, n);
    pos += n;
    return true;
  }
  bool Pad(std::uint32_t n) {
    if (pos + n >= cap) return false;
    std::memset(buf + pos, ' ', n);
    pos += n;
    return true;
  }
  // Accounts for what snprintf reported having written at buf + pos.
  bool Took(int n) {
    if (n < 0) return false;
    pos += static_cast<std::uint32_t>(n);
    return pos < cap;
  }
  char* at() { return buf + pos; }
  std::size_t room() const { return cap - pos; }
};

// Appends decimal digits of v (>= 0) to spec.
bool AppendNumber(char* spec, std::size_t& sl, std::size_t max, long v) {
  char digits[24];
  int n = std::snprintf(digits, sizeof digits, "%ld", v);
  if (n < 0 || sl + static_cast<std::size_t>(n) >= max) return false;
  std::memcpy(spec + sl, digits, static_cast<std::size_t>(n));
  sl += static_cast<std::size_t>(n);
  return true;
}

// Formats into the sink; false on overflow or an unsupported conversion.
bool FormatAll(Sink& out, const char* f, va_list ap) {
  while (*f) {
    if (*f != '%') {
      const char* e = std::strchr(f, '%');
      std::uint32_t n = static_cast<std::uint32_t>(e ? e - f : std::strlen(f));
      if (!out.Put(f, n)) return false;
      f += n;
      continue;
    }
    ++f;
    // Rebuild the conversion with any '*' resolved, so that snprintf gets
    // exactly one argument.
    char spec[48];
    std::size_t sl = 0;
    spec[sl++] = '%';
    bool left = false;
    while (*f && std::strchr("-+ #0'", *f)) {
      if (*f == '-') left = true;
      if (sl + 1 >= sizeof spec) return false;
      spec[sl++] = *f++;
    }
    long width = -1;
    if (*f == '*') {
      ++f;
      int w = va_arg(ap, int);
      if (w < 0) {
        left = true;
        spec[sl++] = '-';
        w = -w;
      }
      width = w;
      if (!AppendNumber(spec, sl, sizeof spec, width)) return false;
    } else {
      if (*f >= '0' && *f <= '9') width = 0;
      while (*f >= '0' && *f <= '9') {
        width = width * 10 + (*f - '0');
        if (width > 0xFFFF) return false;  // wider than any text
        spec[sl++] = *f++;
      }
    }
    long precision = -1;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        ++f;
        int p = va_arg(ap, int);
        if (p >= 0) {  // a negative precision counts as none
          precision = p;
          spec[sl++] = '.';
          if (!AppendNumber(spec, sl, sizeof spec, precision)) return false;
        }
      } else {
        precision = 0;
        spec[sl++] = '.';
        while (*f >= '0' && *f <= '9') {
          precision = precision * 10 + (*f - '0');
          if (precision > 0xFFFF) return false;
          spec[sl++] = *f++;
        }
      }
    }
    Length len = Length::kNone;
    switch (*f) {
      case 'h':
        len = f[1] == 'h' ? Length::kHH : Length::kH;
        break;
      case 'l':
        len = f[1] == 'l' ? Length::kLL : Length::kL;
        break;
      case 'j': len = Length::kJ; break;
      case 'z': len = Length::kZ; break;
      case 't': len = Length::kT; break;
      case 'L': len = Length::kBigL; break;
      default: break;
    }
    const std::size_t len_chars = (len == Length::kHH || len == Length::kLL) ? 2
                                  : len == Length::kNone                    ? 0
                                                                            : 1;
    if (sl + len_chars + 2 >= sizeof spec) return false;
    for (std::size_t k = 0; k < len_chars; ++k) spec[sl++] = *f++;
    const char conv = *f;
    if (conv == '\0') return false;  // a lone '%' at the end
    ++f;
    spec[sl++] = conv;
    spec[sl] = '\0';

    char* w = out.at();
    const std::size_t room = out.room();
    int n = -1;
    switch (conv) {
      case '%':
        if (!out.Put("%", 1)) return false;
        continue;
      case 'v': {
        const TextValue* tv = va_arg(ap, TextValue*);
        TextValue t = (tv && tv->present()) ? *tv : TextValue();
        std::uint32_t shown = t.len;
        if (precision >= 0 && static_cast<std::uint32_t>(precision) < shown) {
          shown = static_cast<std::uint32_t>(precision);
        }
        std::uint32_t pad = width > static_cast<long>(shown) ? width - shown : 0;
        if (!left && !out.Pad(pad)) return false;
        if (!out.Put(t.ptr, shown)) return false;
        if (left && !out.Pad(pad)) return false;
        continue;
      }
      case 'd':
      case 'i':
        switch (len) {
          case Length::kL: n = std::snprintf(w, room, spec, va_arg(ap, long)); break;
          case Length::kLL: n = std::snprintf(w, room, spec, va_arg(ap, long long)); break;
          case Length::kJ: n = std::snprintf(w, room, spec, va_arg(ap, std::intmax_t)); break;
          case Length::kZ:
          case Length::kT: n = std::snprintf(w, room, spec, va_arg(ap, std::ptrdiff_t)); break;
          case Length::kBigL: return false;
          default: n = std::snprintf(w, room, spec, va_arg(ap, int)); break;
        }
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        switch (len) {
          case Length::kL: n = std::snprintf(w, room, spec, va_arg(ap, unsigned long)); break;
          case Length::kLL:
            n = std::snprintf(w, room, spec, va_arg(ap, unsigned long long));
            break;
          case Length::kJ: n = std::snprintf(w, room, spec, va_arg(ap, std::uintmax_t)); break;
          case Length::kZ:
          case Length::kT: n = std::snprintf(w, room, spec, va_arg(ap, std::size_t)); break;
          case Length::kBigL: return false;
          default: n = std::snprintf(w, room, spec, va_arg(ap, unsigned)); break;
        }
        break;
      case 'c':
        if (len != Length::kNone) return false;
        n = std::snprintf(w, room, spec, va_arg(ap, int));
        break;
      case 's': {
        if (len != Length::kNone) return false;
        const char* s = va_arg(ap, const char*);
        n = std::snprintf(w, room, spec, s ? s : "");
        break;
      }
      case 'p':
        if (len != Length::kNone) return false;
        n = std::snprintf(w, room, spec, va_arg(ap, void*));
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (len == Length::kBigL) {
          n = std::snprintf(w, room, spec, va_arg(ap, long double));
        } else if (len == Length::kNone || len == Length::kL) {
          n = std::snprintf(w, room, spec, va_arg(ap, double));
        } else {
          return false;
        }
        break;
      default:  // %n and anything unknown
        return false;
    }
    if (!out.Took(n)) return false;
  }
  return true;
}

}  // namespace

TextValue TextFormatV(Runtime& rt, std::uint16_t max_length, const char* format, va_list ap) {
  if (!format) return TextValue::Missing(rc::kBadInputData);
  // The temporary holds max + 1 bytes; a slot holds at most 65535.
  const std::uint16_t max = max_length == 0xFFFF ? 0xFFFE : max_length;
  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  TextValue buf = rs.PushBytes(static_cast<std::uint16_t>(max + 1), 0);
  if (buf.missing()) return mark.Return(buf);
  Sink out{rs.TopData(), static_cast<std::uint32_t>(max) + 1};
  va_list args;
  va_copy(args, ap);
  const bool ok = FormatAll(out, format, args);
  va_end(args);
  if (!ok) {
    (void)RecordError(rt, 1, module::kFormatStrings, rc::kStringTooLong, 0);
    return mark.Return(TextValue::Missing(rc::kStringTooLong));
  }
  return mark.Return(TextValue(out.buf, static_cast<std::uint16_t>(out.pos)));
}

TextValue TextFormat(Runtime& rt, std::uint16_t max_length, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  TextValue r = TextFormatV(rt, max_length, format, ap);
  va_end(ap);
  return r;
}

}  // namespace vendalo
