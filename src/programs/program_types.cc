#include "programs/program_types.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "screen/bracket_substitution.h"

namespace vendalo {

TextValue ProgramTypeName(std::uint16_t type) {
  if (type < 1 || type > program_type::kCount) return TextValue();
  return ListField(kProgramTypes, ',', type);
}

namespace {

char SeparatorOf(TextValue text) {
  return TextFindChar(text, 0, ' ', Scan::kQuoteAware) != kNone ? ' ' : ',';
}

std::uint16_t TypeOfName(TextValue name) {
  if (name.empty()) return program_type::kNone;
  return ListFind(kProgramTypes, name, ',');
}

}  // namespace

TypedCommand ParseTypedCommand(Runtime& rt, TextValue text) {
  TypedCommand out;
  const TextValue substituted = Substitute(rt, text, subst::kQuoteAware, TextValue());
  if (substituted.missing()) {
    out.code = substituted.code();
    return out;
  }
  const char separator = SeparatorOf(substituted);
  out.type = TypeOfName(ListField(substituted, separator, 1));
  if (out.type == program_type::kNone) {
    out.code = rc::kBadInputData;
    out.arguments = TextSub(substituted, substituted.size(), 0);
    return out;
  }
  out.arguments = ListRest(substituted, separator);
  return out;
}

TextValue CompleteWithDefaultType(Runtime& rt, TextValue text, std::uint16_t default_type) {
  ResultMark mark(rt.results());
  if (text.missing()) return mark.Return(text);
  const TypedCommand parsed = ParseTypedCommand(rt, text);
  if (parsed.type != program_type::kNone || parsed.code != rc::kBadInputData)
    return mark.Return(rt.results().PushCopy(text));
  const TextValue head = rt.results().PushConcat(ProgramTypeName(default_type), " "_tv);
  if (head.missing()) return mark.Return(head);
  return mark.Return(rt.results().PushConcat(head, text));
}

}  // namespace vendalo
