// Bracket substitution over one working copy of the text on the result
// stack: each replacement builds the next copy and returns it to the mark,
// so the stack never holds more than a few temporaries.
#include "screen/bracket_substitution.h"

#include "lang/work_budget.h"

#include <cstring>

#include "core/error_record.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "lang/operand_providers.h"
#include "shell/command_line.h"

namespace vendalo {

namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Walks t[from, to) and returns the quote state at `to`: 0 outside quoted
// sections, else the quote character that opened the section.
char QuoteStateAt(TextValue t, std::uint32_t from, std::uint32_t to, char state) {
  for (std::uint32_t i = from; i < to; ++i) {
    char c = t.ptr[i];
    if (state) {
      if (c == state) state = 0;
    } else if (IsQuote(c)) {
      state = c;
    }
  }
  return state;
}

struct Pair {
  std::uint32_t open = 0;
  std::uint32_t close = 0;
  bool found = false;
};

// The next "[" from `from` (quote state `state` there) and its matching
// "]", nested pairs counted.  Without quote awareness the state is ignored.
Pair NextPair(TextValue t, std::uint32_t from, char state, bool quote_aware) {
  Pair p;
  std::uint32_t i = from;
  for (; i < t.len; ++i) {
    char c = t.ptr[i];
    if (quote_aware) {
      if (state) {
        if (c == state) state = 0;
        continue;
      }
      if (IsQuote(c)) {
        state = c;
        continue;
      }
    }
    if (c == '[') break;
  }
  if (i >= t.len) return p;
  p.open = i;
  int depth = 0;
  for (std::uint32_t j = i; j < t.len; ++j) {
    char c = t.ptr[j];
    if (quote_aware) {
      if (state) {
        if (c == state) state = 0;
        continue;
      }
      if (IsQuote(c)) {
        state = c;
        continue;
      }
    }
    if (c == '[') {
      ++depth;
    } else if (c == ']' && --depth == 0) {
      p.close = j;
      p.found = true;
      return p;
    }
  }
  return p;
}

// The value of one name, as one new temporary, or a missing text.  *keep
// is set when the pair is to stay as it is.
TextValue ValueOf(Runtime& rt, TextValue name, int flags, TextValue options, bool after_percent,
                  bool* keep) {
  ResultMark mark(rt.results());
  *keep = false;
  if (flags & subst::kOptions) {
    ParamSpan span = ParamFind(rt, options, name, ParamForm::kNormal);
    if (span.code == rc::kOk) {
      return mark.Return(TextValue(options.ptr + span.start, span.length));
    }
    TextValue value = OptionValue(rt, name);
    if (value.missing()) return mark.Return(value);
    if (!value.empty()) return mark.Return(value);
  }
  if (after_percent) {
    *keep = true;
    return mark.Return(TextValue());
  }
  TextValue value = EvaluateAsText(rt, name);
  if (value.missing()) return mark.Return(value);
  if (value.empty() && !(flags & subst::kKeepEmpty)) return mark.Return("0"_tv);
  return mark.Return(value);
}

// The value as it goes into the text: trimmed and quoted as the flags say.
TextValue Dress(Runtime& rt, TextValue value, int flags) {
  if (!(flags & subst::kNoTrim)) value = TextTrim(value, 3);
  if (flags & subst::kQuote) return TextWrap(rt, value, (flags & subst::kDoubleQuote) ? '"' : '\'');
  return rt.results().PushCopy(value);
}

// head + middle + tail as one new temporary (missing 146 when too long).
TextValue Splice(Runtime& rt, TextValue head, TextValue middle, TextValue tail) {
  std::uint32_t n = std::uint32_t{head.len} + middle.len + tail.len;
  if (n > 0xFFFF) return TextValue::Missing(rc::kStringTooLong);
  TextValue out = rt.results().PushBytes(static_cast<std::uint16_t>(n), 255);
  if (out.missing()) return out;
  char* p = rt.results().TopData();
  if (head.len) std::memmove(p, head.ptr, head.len);
  if (middle.len) std::memmove(p + head.len, middle.ptr, middle.len);
  if (tail.len) std::memmove(p + head.len + middle.len, tail.ptr, tail.len);
  return out;
}

}  // namespace

TextValue Substitute(Runtime& rt, TextValue text, int flags, TextValue options) {
  if (text.missing()) return text;
  if (options.missing()) options = TextValue();
  ResultMark mark(rt.results());
  const bool quote_aware = flags & subst::kQuoteAware;
  TextValue cur = rt.results().PushCopy(text);
  if (cur.missing()) return mark.Return(cur);
  // Option texts may live in the string area, which evaluation can change.
  if (!options.empty()) {
    options = rt.results().PushCopy(options);
    if (options.missing()) return mark.Return(options);
    cur = rt.results().PushCopy(cur);
    if (cur.missing()) return mark.Return(cur);
  }
  // Everything below `base` stays for the whole call (the options copy).
  const std::uint16_t base = static_cast<std::uint16_t>(rt.results().top() - 1);
  std::uint32_t pos = 0;
  char state = 0;
  std::uint16_t done = 0;
  for (;;) {
    Pair p = NextPair(cur, pos, state, quote_aware);
    if (!p.found) break;
    // Only a rescan can come back to the same place for ever.
    if (flags & subst::kRescan) {
      if (Code c = ChargeWork(rt)) return mark.Return(TextValue::Missing(c));
    }
    if ((flags & subst::kRescan) && ++done > kMaxSubstitutions) {
      (void)SetErrorDetail(rt, rc::kLoopFailure, cur);
      return mark.Return(TextValue::Missing(rc::kLoopFailure));
    }
    state = 0;  // a pair is only found outside quoted sections
    TextValue name(cur.ptr + p.open + 1, static_cast<std::uint16_t>(p.close - p.open - 1));
    bool after_percent = p.open > 0 && cur.ptr[p.open - 1] == '%';
    bool keep = false;
    TextValue value = ValueOf(rt, name, flags, options, after_percent, &keep);
    if (value.missing()) return mark.Return(value);
    if (keep) {
      rt.results().ReleaseTo(static_cast<std::uint16_t>(base + 1));
      pos = p.close + 1;
      continue;
    }
    TextValue dressed = Dress(rt, value, flags);
    if (dressed.missing()) return mark.Return(dressed);
    TextValue head(cur.ptr, static_cast<std::uint16_t>(p.open));
    TextValue tail(cur.ptr + p.close + 1, static_cast<std::uint16_t>(cur.len - p.close - 1));
    TextValue next = Splice(rt, head, dressed, tail);
    if (next.missing()) return mark.Return(next);
    cur = rt.results().ReturnText(base, next);
    if (cur.missing()) return mark.Return(cur);
    if (flags & subst::kRescan) {
      pos = p.open;
    } else {
      pos = p.open + dressed.len;
      if (quote_aware) state = QuoteStateAt(cur, p.open, pos, 0);
    }
  }
  if (flags & subst::kEscapes) {
    TextValue a = TextReplace(rt, cur, "\\{"_tv, "["_tv, Scan::kPlain);
    if (a.missing()) return mark.Return(a);
    cur = TextReplace(rt, a, "\\}"_tv, "]"_tv, Scan::kPlain);
    if (cur.missing()) return mark.Return(cur);
  }
  return mark.Return(cur);
}

namespace {
TextValue SubstituteWithoutOptions(Runtime& rt, TextValue text, int flags) {
  return Substitute(rt, text, flags, TextValue());
}
}  // namespace

void RegisterBracketSubstitution(Runtime& rt) {
  Providers(rt).substitute = &SubstituteWithoutOptions;
}

}  // namespace vendalo
