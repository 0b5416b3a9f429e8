// Option parameters: finding KEY:value / KEY=value items in option texts.
#include "core/option_params.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {
namespace {

constexpr TextValue kDelimiters = ": &/"_tv;

bool IsDelimiter(char ch, ParamForm form) {
  if (form == ParamForm::kNul) return ch == '\0';
  return std::memchr(kDelimiters.ptr, static_cast<unsigned char>(ch), kDelimiters.len) != nullptr;
}

// Position of the first occurrence of key + `joiner` that counts (at the
// start or after a delimiter), or kNone.  Searching the key and checking
// the character after it finds exactly the occurrences of key + joiner, in
// the same order, without building the pattern.
std::uint16_t FindKey(TextValue options, TextValue key, char joiner, ParamForm form) {
  const Scan mode = form == ParamForm::kNul ? Scan::kPlain : Scan::kQuoteAware;
  const std::uint32_t len = options.len;
  for (std::uint32_t from = 0; from < len;) {
    std::uint16_t h = TextFind(options, key, mode, static_cast<std::uint16_t>(from));
    if (h == kNone) return kNone;
    const std::uint32_t after = static_cast<std::uint32_t>(h) + key.len;
    if (after < len && options.ptr[after] == joiner &&
        (h == 0 || IsDelimiter(options.ptr[h - 1], form))) {
      return h;
    }
    from = static_cast<std::uint32_t>(h) + 1;
  }
  return kNone;
}

}  // namespace

ParamSpan ParamFind(Runtime& rt, TextValue options, TextValue key, ParamForm form) {
  (void)rt;
  ParamSpan r;
  if (options.missing()) {
    r.code = options.code();
    return r;
  }
  // An empty key would match any joiner that follows a delimiter.
  if (key.missing() || key.len == 0) return r;
  char joiner = ':';
  std::uint16_t h = FindKey(options, key, joiner, form);
  if (h == kNone) {
    joiner = '=';
    h = FindKey(options, key, joiner, form);
  }
  if (h == kNone) return r;
  const std::uint16_t start = static_cast<std::uint16_t>(h + key.len + 1);
  std::uint16_t end = form == ParamForm::kNul
                          ? TextFindChar(options, start, '\0', Scan::kPlain)
                          : TextFindAny(options, start, kDelimiters, Scan::kQuoteAware);
  if (end == kNone) end = options.len;
  r.start = start;
  r.length = static_cast<std::uint16_t>(end - start);
  r.code = rc::kOk;
  return r;
}

TextValue ParamValue(Runtime& rt, TextValue options, TextValue key, int how, ParamForm form) {
  ParamSpan span = ParamFind(rt, options, key, form);
  TextValue v;
  if (span.code == rc::kOk) {
    v = TextValue(options.ptr + span.start, span.length);
  } else if (span.code != rc::kUnstated) {
    return TextValue::Missing(span.code);
  }
  if (how == 1) return TextUnquote(v);
  if (how == 3) return TextClean(rt, v);
  return v;
}

Code PushParam(Runtime& rt, TextValue options, TextValue key) {
  ParamSpan span = ParamFind(rt, options, key, ParamForm::kNormal);
  TextValue v;
  if (span.code == rc::kOk) {
    v = TextValue(options.ptr + span.start, span.length);
  } else if (span.code != rc::kUnstated) {
    return span.code;
  }
  const bool integer_key = key.present() && key.len && std::memchr(key.ptr, '%', key.len);
  if (!integer_key) v = TextUnquote(v);
  TextValue pushed = rt.results().PushCopy(v);
  return pushed.missing() ? pushed.code() : rc::kOk;
}

}  // namespace vendalo
