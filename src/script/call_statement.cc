#include "script/call_statement.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"
#include "script/script_line.h"
#include "script/script_runner.h"
#include "script/script_values.h"

namespace vendalo {

namespace {

TextValue Trim(TextValue t) { return TextTrimSet(t, " \t"_tv, 3); }

// Evaluates a field of the call specification without leaving a failure
// in the error record or the detail (a field that does not evaluate is
// simply taken as written).  The value stays above the caller's top.
Code EvaluateQuietly(Runtime& rt, TextValue field) {
  ErrorRecord saved = rt.error();
  // Copied because evaluating the field may replace the detail; the field's own value then lies
  // above this copy.
  TextValue detail = rt.results().PushCopy(ErrorDetail(rt));
  Code r = Evaluate(rt, field);
  // Codes below 128 tell the kind of result, so only failures put the old record back.
  if (r >= 128) {
    rt.error() = saved;
    if (detail.present()) (void)SetErrorDetail(rt, 0, detail);
  }
  return r;
}

// Entry or file: the text the field evaluates to, else its own characters.
TextValue NameOf(Runtime& rt, TextValue field) {
  field = Trim(field);
  if (field.empty()) return field;
  if (EvaluateQuietly(rt, field) == kTextResult) return rt.results().TopText();
  return field;
}

std::uint8_t LocalOf(Runtime& rt, TextValue field) {
  if (EvaluateQuietly(rt, Trim(field)) != kNumberResult) return 0;
  IntegerResult i = NumberToInteger(rt, ResultStack::AsNumber(rt.results().TopText()));
  // A number that cannot be converted to an integer also counts as 1.
  return (i.code || i.value != 0) ? 1 : 0;
}

}  // namespace

Code RunCallStatement(Runtime& rt, TextValue call_spec) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  Words words = SplitFirstWord(Trim(call_spec));
  TextValue arguments = SplitFirstWord(words.rest).first;

  TextValue entry = NameOf(rt, ListField(words.first, ',', 1));
  TextValue file = NameOf(rt, ListField(words.first, ',', 2));
  std::uint8_t local = 1;
  if (ListCount(words.first, ',') >= 3) local = LocalOf(rt, ListField(words.first, ',', 3));

  const std::uint16_t depth = sa.Count(strlist::kArgumentStack);
  const std::uint16_t given = ListCount(arguments, ',');
  Code c = rc::kOk;
  for (std::uint16_t k = 1; k <= given && k <= kMaxCallArguments && !c; ++k) {
    ResultMark one(rt.results());
    ScriptValue v = EvaluateArgument(rt, ListField(arguments, ',', k));
    c = v.code ? v.code : sa.Append(strlist::kArgumentStack, v.text);
  }
  if (!c) {
    c = RunScript(rt, entry, file, local ? run_flag::kLocal : 0);
    if (!c && sa.Count(strlist::kArgumentStack) != depth) {
      (void)SetErrorDetail(rt, rc::kSyntaxError, "LOCALVARS"_tv);
      c = RecordError(rt, 1, module::kExecRunTime, rc::kSyntaxError, rc::kSyntaxError);
    }
  }
  if (sa.Count(strlist::kArgumentStack) > depth) (void)sa.Truncate(strlist::kArgumentStack, depth);
  return c;
}

Code RunLocalVars(Runtime& rt, TextValue names) {
  StringArea& sa = rt.strings();
  // After "CALL SUB1 5,7", the names "A,B" give B the top value 7 first, then A the 5.
  for (std::uint16_t k = ListCount(names, ','); k > 0; --k) {
    ResultMark mark(rt.results());
    TextValue name = Trim(ListField(names, ',', k));
    const bool have = sa.Count(strlist::kArgumentStack) > 0;
    // A copy: the assignment changes the string area the top lies in.
    TextValue value = have ? rt.results().PushCopy(sa.Top(strlist::kArgumentStack)) : TextValue();
    if (value.missing()) return value.code();
    if (KindOfName(name) == varkind::kNone) return rc::kTypeMismatch;
    Code c = AssignFromText(rt, name, value, false);
    if (c >= 128) return c;
    // Popped only after the assignment has succeeded, so a failing name leaves its value on the
    // stack.
    if (have) {
      if (Code p = sa.Pop(strlist::kArgumentStack)) return p;
    }
  }
  return rc::kOk;
}

}  // namespace vendalo
