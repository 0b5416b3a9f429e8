// The accumulator array _# and the sums of FN#ACUM.
//
// The accumulator is the number array "_#(" of the variable store, made on
// first use: reading element k creates it with bound k, the assignment
// _#(n)=v (evaluator) with bound 256.  Text keys are positions in the comma
// list held by _ACUMX$.
#include <cstdint>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/array_variables.h"
#include "lang/builtin_handlers.h"
#include "lang/builtin_table.h"
#include "lang/evaluator.h"
#include "lang/expression_scan.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"

namespace vendalo::builtins {

namespace {

constexpr TextValue kAccumulatorName = "_#("_tv;

// Reads element `position` of the accumulator (creating the array when it
// does not exist) as the call's result.
Code ReturnElement(BuiltinCall& call, std::int32_t position) {
  Runtime& rt = call.rt();
  const std::int32_t subs[1] = {position};
  Code r = ReadElement(rt, kAccumulatorName, subs);
  if (r >= 128) return r;
  return call.ReturnNumber(ResultStack::AsNumber(rt.results().TopText()));
}

// "CLS" [; end [all]] [; start [0]]: elements start .. end-1 set to 0.
Code ClearAccumulator(BuiltinCall& call) {
  Runtime& rt = call.rt();
  const ArrayDescriptor* a = FindArray(rt, kAccumulatorName);
  std::int32_t end = a ? a->count : 0;
  std::int32_t start = 0;
  if (Code r = call.Integer(2, end, &end)) return r;
  if (Code r = call.Integer(3, 0, &start)) return r;
  call.ReturnNothing();
  if (!a) return 0;
  if (end > a->count) end = a->count;
  if (start < 0) start = 0;
  for (std::int32_t i = start; i < end; ++i) {
    if (Code r = AddToElement(rt, kAccumulatorName, i, 0, false)) return r;
  }
  return 0;
}

}  // namespace

// _#(key [; offset] [; third]).
Code Accumulator(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  Runtime& rt = call.rt();
  std::int32_t key = 0;
  if (call.IsText(1)) {
    TextValue word;
    if (Code r = call.Text(1, TextValue(), &word)) return r;
    if (word.Is("CLS")) return ClearAccumulator(call);
    if (word.Is("DIM")) {
      std::int32_t n = 0;
      if (Code r = call.Integer(2, 0, &n)) return r;
      return ReturnElement(call, n);
    }
    if (Code r = ReadVariable(rt, "_ACUMX$"_tv); r >= 128) return r;
    std::uint16_t found = ListFind(rt.results().TopText(), word, ',');
    if (found == 0) return call.ReturnNumber(0);  // key 65535: nothing there
    key = found - 1;
  } else {
    if (Code r = call.Integer(1, 0, &key)) return r;
  }
  std::int32_t offset = 0;
  if (Code r = call.Integer(2, 0, &offset)) return r;
  return ReturnElement(call, key + offset);
}

namespace {

// The argument text without one pair of parentheses that encloses it whole.
TextValue Unwrapped(TextValue t) {
  if (t.len >= 2 && t.ptr[0] == '(' && exprscan::MatchingParen(t, 0) == t.len - 1)
    return TextValue(t.ptr + 1, static_cast<std::uint16_t>(t.len - 2));
  return t;
}

// Evaluates the expression and adds its value (a text read as a number).
Code AddValue(Runtime& rt, TextValue expression, std::int32_t* sum) {
  ResultMark mark(rt.results());
  Code e = Evaluate(rt, expression);
  if (e >= 128) return e;
  TextValue top = rt.results().TopText();
  std::int32_t v = 0;
  if (e == kTextResult) {
    NumberResult n = TextToNumber(rt, top);
    if (n.code >= 128) return n.code;
    v = n.value;
  } else {
    v = ResultStack::AsNumber(top);
  }
  NumberResult s = ApplyNumberOperator(rt, numop::kAdd, *sum, v);
  if (s.code >= 128) return s.code;
  *sum = s.value;
  return 0;
}

// 1 when the condition holds, 0 when not, or an error; empty counts as "0".
Code Holds(Runtime& rt, TextValue condition) {
  if (condition.empty()) return 0;
  Code r = ConditionTest(rt, condition);
  if (r >= 128) return r;
  return r == 1 ? 1 : 0;
}

// The integer value of an expression (rounded), or its error.
Code IntegerValue(Runtime& rt, TextValue expression, std::int32_t* out) {
  ResultMark mark(rt.results());
  Code e = Evaluate(rt, expression);
  if (e >= 128) return e;
  TextValue top = rt.results().TopText();
  std::int32_t n = ResultStack::AsNumber(top);
  if (e == kTextResult) {
    NumberResult t = TextToNumber(rt, top);
    if (t.code >= 128) return t.code;
    n = t.value;
  }
  NumberResult q = RoundedDivide(n, Scale(rt));
  *out = q.value;
  return q.code;
}

// «expression; counter; start; end»: a counted sum.
Code CountedSum(BuiltinCall& call, TextValue expression, std::int32_t* sum) {
  Runtime& rt = call.rt();
  ResultStack& rs = rt.results();
  TextValue counter = Unwrapped(call.Raw(2));
  // A name an expression can read back: an operator character ("x%") or
  // a quote would make "counter=start" mean something else.
  bool integer_variable = counter.len > 0 && static_cast<unsigned char>(counter.ptr[0]) >= 'A' &&
                          KindOfName(counter) == varkind::kInteger &&
                          exprscan::FindOperatorChar(counter, 0) == exprscan::kNone &&
                          counter.view().find_first_of("'\" ") == std::string_view::npos;
  if (!integer_variable) return SetErrorDetail(rt, rc::kSyntaxError, counter);
  {
    ResultMark mark(rs);
    TextValue assignment = rs.PushConcat(counter, "="_tv);
    assignment = rs.PushConcat(assignment, Unwrapped(call.Raw(3)));
    if (assignment.missing()) return assignment.code();
    if (Code r = EvaluateForEffect(rt, assignment)) return r;
  }
  std::int32_t end = 0;
  if (Code r = IntegerValue(rt, Unwrapped(call.Raw(4)), &end)) return r;
  for (;;) {
    std::int32_t value = 0;
    {
      ResultMark mark(rs);
      if (Code r = ReadVariable(rt, counter); r >= 128) return r;
      NumberResult q = RoundedDivide(ResultStack::AsNumber(rs.TopText()), Scale(rt));
      value = q.value;
    }
    if (value > end) return 0;
    if (Code r = AddValue(rt, expression, sum)) return r;
    // The counter is a 16-bit variable: past 32767 it would wrap and the
    // loop would never end.
    if (value >= INT16_MAX) return 0;
    if (Code r = AssignInteger(rt, counter, value + 1); r >= 128) return r;
  }
}

// «expression; condition [; repeat condition]»: a conditional sum.
Code ConditionalSum(BuiltinCall& call, TextValue expression, std::int32_t* sum) {
  Runtime& rt = call.rt();
  TextValue condition = Unwrapped(call.Raw(2));
  TextValue repeat = call.count() == 3 ? Unwrapped(call.Raw(3)) : condition;
  const std::uint32_t limit = rt.store<BuiltinStore>().max_accumulate_rounds;
  Code holds = Holds(rt, condition);
  for (std::uint32_t round = 0; holds == 1; ++round) {
    if (round == limit) return SetErrorDetail(rt, rc::kLoopFailure, call.args());
    if (Code r = AddValue(rt, expression, sum)) return r;
    holds = Holds(rt, repeat);
  }
  return holds;
}

}  // namespace

// FN#ACUM(expression; counter; start; end) or (expression; condition [; repeat]).
Code Accumulate(BuiltinCall& call) {
  if (Code r = call.ExpectCount(2, 4)) return r;
  TextValue expression = Unwrapped(call.Raw(1));
  std::int32_t sum = 0;
  Code r = call.count() == 4 ? CountedSum(call, expression, &sum)
                             : ConditionalSum(call, expression, &sum);
  if (r) return r;
  return call.ReturnNumber(sum);
}

}  // namespace vendalo::builtins
