#include "programs/keyword_tables.h"

#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "screen/option_keywords.h"

namespace vendalo {

namespace {

bool Holds(TextValue t, char c) { return TextFindChar(t, 0, c, Scan::kPlain) != kNone; }

// The value of a found parameter: unquoted unless the keyword is an
// integer keyword.  A view of `parameters`.
TextValue FoundValue(TextValue parameters, const ParamSpan& span, TextValue entry) {
  const TextValue raw = TextSub(parameters, span.start, span.length);
  return Holds(entry, '%') ? raw : TextUnquote(raw);
}

// The variable fallback: the value of `name` without its "%" characters,
// as text; the empty text when no such variable exists.
TextValue VariableFallback(Runtime& rt, TextValue name) {
  ResultMark mark(rt.results());
  const TextValue bare = TextReplace(rt, name, "%"_tv, TextValue("", 0), Scan::kPlain);
  if (bare.missing()) return mark.Return(bare);
  const VariableRef ref = FindVariable(rt, bare);
  if (ref.index == kNoVariable) return mark.Return(TextValue("", 0));
  if (Code c = ReadVariable(rt, bare); IsError(c)) return mark.Return(TextValue::Missing(c));
  const TextValue value = rt.results().TopText();
  if (ref.kind == varkind::kText) return mark.Return(value);
  const std::int32_t n = ResultStack::AsNumber(value);
  if (ref.kind == varkind::kInteger) {
    const NumberChars digits = FormatNumber(n / Scale(rt), 0);
    return mark.Return(digits.text());
  }
  return mark.Return(NumberToText(rt, n));
}

}  // namespace

TextValue KeywordValue(Runtime& rt, std::uint16_t n, std::uint16_t field, TextValue parameters) {
  ResultMark mark(rt.results());
  const TextValue entry = OptionKeyword(n);
  if (entry.empty()) return mark.Return(TextValue("", 0));
  const TextValue name = OptionKeywordFullName(rt, n);
  if (name.missing()) return mark.Return(name);
  const TextValue options = parameters.missing() ? TextValue("", 0) : parameters;
  TextValue value;
  ParamSpan span = ParamFind(rt, options, name, ParamForm::kNormal);
  if (span.code == 0) {
    value = FoundValue(options, span, entry);
  } else if (GetStateWord(rt, sysvar::kAux) != 0 &&
             (span = ParamFind(rt, options, entry, ParamForm::kNormal)).code == 0) {
    value = FoundValue(options, span, entry);
  } else if (!Holds(entry, '(')) {
    value = VariableFallback(rt, name);
    if (value.missing()) return mark.Return(value);
  } else {
    value = TextValue("", 0);
  }
  if (field >= 1 && field <= 0xFFFE) value = ListField(value, ',', field);
  return mark.Return(value);
}

TextValue DefinitionKeyword(Runtime& rt, std::uint16_t n, std::uint16_t field) {
  ResultMark mark(rt.results());
  const TextValue top = rt.results().PushCopy(rt.strings().Top(strlist::kDefinitionStack));
  if (top.missing()) return mark.Return(top);
  return mark.Return(KeywordValue(rt, n, field, top));
}

std::int32_t DefinitionKeywordInteger(Runtime& rt, std::uint16_t n, std::uint16_t field) {
  ResultMark mark(rt.results());
  return TextInteger(DefinitionKeyword(rt, n, field));
}

}  // namespace vendalo
