#include "lang/expression_prepare.h"

#include <cstring>
#include <string_view>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/expression_scan.h"

namespace vendalo {

namespace {

using exprscan::MatchingParen;
using exprscan::QuoteScanner;

// What one pass over a text outside its quoted sections finds.
struct TextSurvey {
  std::int32_t balance = 0;  // "(" minus ")"
  bool blank = false;
  bool underscore = false;  // a macro call may stand in it
};

TextSurvey Survey(TextValue t) {
  TextSurvey s;
  for (std::uint32_t i = 0; i < t.len; ++i) {
    const char ch = t.ptr[i];
    switch (ch) {
      case '(': ++s.balance; break;
      case ')': --s.balance; break;
      case ' ': s.blank = true; break;
      case '_': s.underscore = true; break;
      case '\'':
      case '"': {
        // Over the quoted section; an unclosed one runs to the end.
        const void* close = std::memchr(t.ptr + i + 1, ch, t.len - i - 1);
        if (!close) return s;
        i = static_cast<std::uint32_t>(static_cast<const char*>(close) - t.ptr);
        break;
      }
      default: break;
    }
  }
  return s;
}

// Checks the blank rule; *blanks receives the number of blanks outside
// quoted sections.
Code CheckBlanks(Runtime& rt, TextValue t, std::uint16_t* blanks) {
  *blanks = 0;
  QuoteScanner q;
  std::uint16_t i = 0;
  while (i < t.len) {
    char ch = t[i];
    if (!q.Outside(ch) || ch != ' ') {
      ++i;
      continue;
    }
    std::uint16_t j = i;
    while (j < t.len && t[j] == ' ') ++j;  // blanks never open a quote
    bool after_op = i > 0 && IsOperatorChar(t.at(i - 1));
    bool before_op = j < t.len && IsOperatorChar(t.at(j));
    if (!after_op && !before_op) return SetErrorDetail(rt, rc::kSyntaxError, TextSub(t, i));
    *blanks = static_cast<std::uint16_t>(*blanks + (j - i));
    i = j;
  }
  return 0;
}

TextValue RemoveBlanks(ResultStack& rs, TextValue t, std::uint16_t blanks) {
  TextValue out = rs.PushBytes(static_cast<std::uint16_t>(t.len - blanks), 255);
  if (out.missing()) return out;
  char* w = rs.TopData();
  QuoteScanner q;
  for (std::uint16_t i = 0; i < t.len; ++i) {
    char ch = t[i];
    if (q.Outside(ch) && ch == ' ') continue;
    *w++ = ch;
  }
  return out;
}

// Length of the first argument of an argument list: up to the first ";" or
// "," outside quoted sections and nested parentheses.
std::uint16_t FirstArgumentLength(TextValue args) {
  std::int32_t depth = 0;
  QuoteScanner q;
  for (std::uint16_t i = 0; i < args.len; ++i) {
    char ch = args[i];
    if (!q.Outside(ch)) continue;
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && (ch == ';' || ch == ',')) return i;
  }
  return args.len;
}

// Replaces every call of `macro` (the name with its "(") by `pattern` with
// its "%s" replaced by the call's first argument.  The result is `t` or a
// new temporary; intermediate temporaries are left for the caller to
// release.
TextValue ReplaceMacro(Runtime& rt, TextValue t, TextValue macro, TextValue pattern) {
  ResultStack& rs = rt.results();
  std::uint16_t from = 0;
  for (;;) {
    std::uint16_t at = TextFind(t, macro, Scan::kQuoteAware, from);
    if (at == kNone) return t;
    std::uint16_t open = static_cast<std::uint16_t>(at + macro.len - 1);
    std::uint16_t close = MatchingParen(t, open);
    if (close == kNone) {
      // Not a complete call; it is left for the evaluator to reject.
      from = static_cast<std::uint16_t>(at + 1);
      continue;
    }
    TextValue args = TextSub(t, open + 1, static_cast<std::uint16_t>(close - open - 1));
    TextValue arg(args.ptr, FirstArgumentLength(args));
    TextValue body = TextReplace(rt, pattern, "%s"_tv, arg, Scan::kPlain);
    if (body.missing()) return body;
    std::uint32_t n = std::uint32_t(at) + body.len + (t.len - close - 1);
    if (n > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
    TextValue out = rs.PushBytes(static_cast<std::uint16_t>(n), 255);
    if (out.missing()) return out;
    char* w = rs.TopData();
    std::memcpy(w, t.ptr, at);
    std::memcpy(w + at, body.ptr, body.len);
    std::memcpy(w + at + body.len, t.ptr + close + 1, t.len - close - 1);
    t = out;
    // The replacement may hold a nested call copied from the argument.
    from = at;
  }
}

}  // namespace

bool IsOperatorChar(unsigned char ch) { return exprscan::IsOperatorChar(ch); }

TextValue PrepareExpression(Runtime& rt, TextValue text) {
  if (text.missing()) return text;
  const TextSurvey survey = Survey(text);
  if (survey.balance != 0) return TextValue::Missing(SetErrorDetail(rt, rc::kLoopFailure, text));
  std::uint16_t blanks = 0;
  if (survey.blank) {
    if (Code c = CheckBlanks(rt, text, &blanks)) return TextValue::Missing(c);
  }
  // Most texts need nothing more.
  if (!survey.underscore && blanks == 0) return text;

  ResultStack& rs = rt.results();
  ResultMark mark(rs);
  TextValue t = text;
  if (blanks) t = RemoveBlanks(rs, t, blanks);
  // A plain search first: most texts hold no macro, and the quote-aware
  // search is far slower.
  if (survey.underscore && t.present() &&
      t.view().find("_ACCEPT") != std::string_view::npos) {
    t = ReplaceMacro(rt, t, "_ACCEPT#("_tv, ListField(kAcceptPatterns, ',', 2));
    if (t.present()) t = ReplaceMacro(rt, t, "_ACCEPT$("_tv, ListField(kAcceptPatterns, ',', 1));
  }
  if (t.missing()) return mark.Return(t);
  if (t.ptr == text.ptr) {
    (void)mark.Release(0);
    return text;
  }
  return mark.Return(t);
}

}  // namespace vendalo
