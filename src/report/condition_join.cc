// Joining conditions with "&&".  Each part is put in parentheses when
// there are several, so that a part holding "||" keeps its meaning.
#include "report/condition_join.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {

TextValue JoinConditions(Runtime& rt, std::initializer_list<TextValue> parts) {
  ResultMark mark(rt.results());
  std::uint16_t count = 0;
  TextValue only;
  for (TextValue p : parts) {
    if (p.missing() || TextTrim(p).empty()) continue;
    ++count;
    only = p;
  }
  if (count <= 1) return mark.Return(count ? TextTrim(only) : TextValue());
  TextValue joined;
  for (TextValue p : parts) {
    if (p.missing() || TextTrim(p).empty()) continue;
    TextValue wrapped = TextJoin(rt, "("_tv, TextTrim(p), ")"_tv);
    if (wrapped.missing()) return mark.Return(wrapped);
    joined = joined.empty() ? wrapped : TextJoin(rt, joined, "&&"_tv, wrapped);
    if (joined.missing()) return mark.Return(joined);
  }
  return mark.Return(joined);
}

}  // namespace vendalo
