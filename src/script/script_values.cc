/*
 * Evaluates one argument expression and brings its result to a single text on the result stack,
 * with an empty result told by the null flag and a failure by the code.
 */
#include "script/script_values.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"

namespace vendalo {

ScriptValue EvaluateArgument(Runtime& rt, TextValue expression) {
  ScriptValue v;
  ResultStack& rs = rt.results();
  const std::uint16_t m = rs.TakeMark();
  expression = TextTrimSet(expression, " \t"_tv, 3);
  if (expression.empty()) {
    v.null = true;
    v.text = rs.PushCopy(kNullArgument);
    if (v.text.missing()) v.code = v.text.code();
    return v;
  }
  Code r = Evaluate(rt, expression);
  if (r >= 128 || r == rc::kUserCanceled) {
    rs.ReleaseTo(m);
    v.code = r;
    return v;
  }
  if (r == kTextResult) {
    v.text = rs.TopText();
    return v;
  }
  if (r == kNumberResult) {
    v.kind = 0;
    // The number is read before the release, which gives up the stack entry it comes from; only
    // its text form is then left above the mark.
    v.number = ResultStack::AsNumber(rs.TopText());
    rs.ReleaseTo(m);
    v.text = NumberToText(rt, v.number);
  } else {
    rs.ReleaseTo(m);
    v.null = true;
    v.text = rs.PushCopy(kNullArgument);
  }
  if (v.text.missing()) v.code = v.text.code();
  return v;
}

}  // namespace vendalo
