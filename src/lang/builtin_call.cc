/*
 * Carries one built-in call from raw argument text to result. CallBuiltin notes the result-stack
 * mark and the argument-stack depth before anything is pushed, and the constructor cuts the text
 * into pieces. RunBuiltinCall then evaluates the wanted pieces onto the argument stack, runs the
 * handler and brings both stacks back to the noted positions, plus one entry for a result. Since
 * both positions belong to the call, a built-in used inside another's argument works above the
 * outer call's entries and leaves them in place.
 */
#include "lang/builtin_call.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/string_area.h"
#include "lang/builtin_table.h"
#include "lang/evaluator.h"
#include "lang/expression_scan.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"

namespace vendalo {

// ---- Argument stack ---------------------------------------------------------

std::uint16_t ArgumentStack::depth() const { return rt_.strings().Count(strlist::kArgumentStack); }

Code ArgumentStack::Push(ArgType type, std::int32_t number, TextValue text) {
  // Must be read before Append, which raises the depth; the new entry lands at the old depth. The
  // type is noted only once Append has succeeded.
  std::uint16_t position = depth();
  char bytes[4];
  TextValue value = text;
  if (type == ArgType::kNumber) {
    std::memcpy(bytes, &number, 4);
    value = TextValue(bytes, 4);
  } else if (type == ArgType::kNull) {
    bytes[0] = kNullMarker;
    value = TextValue(bytes, 1);
  }
  Code r = rt_.strings().Append(strlist::kArgumentStack, value);
  if (r == 0 && position < StringArea::kStrings) types_[position] = type;
  return r;
}

ArgType ArgumentStack::TypeAt(std::uint16_t position) const {
  // CutTo leaves old types in the table, so the depth test is what hides those of entries already
  // cut off.
  if (position >= depth() || position >= StringArea::kStrings) return ArgType::kNull;
  return types_[position];
}

TextValue ArgumentStack::At(std::uint16_t position) const {
  return rt_.strings().Get(strlist::kArgumentStack, position);
}

Code ArgumentStack::CutTo(std::uint16_t n) {
  return rt_.strings().Truncate(strlist::kArgumentStack, n);
}

// ---- Argument list ----------------------------------------------------------

std::uint16_t ArgumentEnd(TextValue args, std::uint16_t from) {
  std::int32_t depth = 0;
  exprscan::QuoteScanner q;
  for (std::uint32_t i = from; i < args.size(); ++i) {
    char ch = args.ptr[i];
    // The scanner has to see every character to follow the quotes, so this test comes first, and
    // `from` must itself lie outside a quoted section. In "a,(b;c),d" the ends are 1 from 0, 7
    // from 2 (the inner ";" is at depth 1) and 9, the length, from 8.
    if (!q.Outside(ch)) continue;
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && (ch == ';' || ch == ',')) return static_cast<std::uint16_t>(i);
  }
  return args.size();
}

BuiltinCall::BuiltinCall(Runtime& rt, std::uint16_t number, TextValue name, TextValue args,
                         std::uint16_t mark, std::uint16_t stack_base)
    : rt_(rt), number_(number), name_(name), args_(args.present() ? args : TextValue()),
      mark_(mark), stack_base_(stack_base) {
  Split();
}

void BuiltinCall::Split() {
  count_ = 0;
  if (args_.len == 0) return;
  std::uint16_t pos = 0;
  for (;;) {
    std::uint16_t end = ArgumentEnd(args_, pos);
    ++count_;
    // Counting goes on past the table so that EvaluateArguments can tell that there are too many.
    if (count_ <= kMaxBuiltinArguments) {
      starts_[count_] = pos;
      ends_[count_] = end;
    }
    // An end at the length means that no separator followed. For "a;" the first end is 1, below 2,
    // so the loop runs again from 2 and counts an empty second argument.
    if (end >= args_.len) break;
    pos = static_cast<std::uint16_t>(end + 1);
  }
}

TextValue BuiltinCall::Raw(std::uint16_t i) const {
  if (i < 1 || i > count_ || i > kMaxBuiltinArguments) return TextValue();
  return TextValue(args_.ptr + starts_[i], static_cast<std::uint16_t>(ends_[i] - starts_[i]));
}

TextValue BuiltinCall::RawFrom(std::uint16_t i) const {
  if (i < 1 || i > count_ || i > kMaxBuiltinArguments) return TextValue();
  return TextValue(args_.ptr + starts_[i], static_cast<std::uint16_t>(args_.len - starts_[i]));
}

ArgType BuiltinCall::Type(std::uint16_t i) const {
  // Tested against evaluated_, not count_: positions beyond it hold no argument of this call.
  if (i < 1 || i > evaluated_) return ArgType::kNull;
  return rt_.store<BuiltinStore>().arguments().TypeAt(
      static_cast<std::uint16_t>(stack_base_ + i - 1));
}

Code BuiltinCall::Number(std::uint16_t i, std::int32_t fallback, std::int32_t* out) const {
  switch (Type(i)) {
    case ArgType::kNull:
      *out = fallback;
      return 0;
    case ArgType::kText:
      return rc::kTypeMismatch;
    case ArgType::kNumber:
      break;
  }
  TextValue v = rt_.store<BuiltinStore>().arguments().At(
      static_cast<std::uint16_t>(stack_base_ + i - 1));
  *out = ResultStack::AsNumber(v);
  return 0;
}

Code BuiltinCall::Integer(std::uint16_t i, std::int32_t fallback, std::int32_t* out) const {
  // The fallback is a plain integer, so it must bypass the division below. With a scale of 100, a
  // stored 1240 gives 12, while a fallback of 12 stays 12.
  if (!Given(i)) {
    *out = fallback;
    return 0;
  }
  std::int32_t n = 0;
  if (Code r = Number(i, 0, &n)) return r;
  NumberResult q = RoundedDivide(n, Scale(rt_));
  *out = q.value;
  return q.code;
}

Code BuiltinCall::Text(std::uint16_t i, TextValue fallback, TextValue* out) const {
  ArgType t = Type(i);
  if (t == ArgType::kNumber) return rc::kTypeMismatch;
  TextValue v = fallback;
  if (t == ArgType::kText) {
    v = rt_.store<BuiltinStore>().arguments().At(static_cast<std::uint16_t>(stack_base_ + i - 1));
  } else if (i >= 1 && i <= evaluated_) {
    v = TextValue();  // the null marker
  }
  *out = rt_.results().PushCopy(v);
  return out->missing() ? out->code() : 0;
}

Code BuiltinCall::TextOrNumber(std::uint16_t i, TextValue fallback, TextValue* out) const {
  if (!IsNumber(i)) return Text(i, fallback, out);
  std::int32_t n = 0;
  if (Code r = Number(i, 0, &n)) return r;
  *out = NumberToText(rt_, n);
  return out->missing() ? out->code() : 0;
}

Code BuiltinCall::ReturnNumber(std::int32_t value) {
  ResultStack& rs = rt_.results();
  // This also drops the copies made by Text and TextOrNumber, so a handler must be done with them
  // before it returns a number.
  rs.ReleaseTo(mark_);
  has_result_ = false;
  TextValue t = rs.PushNumber(value);
  if (t.missing()) return t.code();
  has_result_ = true;
  result_text_ = false;
  return 0;
}

Code BuiltinCall::ReturnText(TextValue text) {
  ResultStack& rs = rt_.results();
  has_result_ = false;
  if (text.missing()) {
    rs.ReleaseTo(mark_);
    return text.code();
  }
  // The text may itself lie above mark_, so nothing is released before this call, unlike in
  // ReturnNumber.
  TextValue t = rs.ReturnText(mark_, text);
  if (t.missing()) {
    rs.ReleaseTo(mark_);
    return t.code();
  }
  has_result_ = true;
  result_text_ = true;
  return 0;
}

Code BuiltinCall::ReturnInteger(std::int64_t value) {
  std::int64_t scaled = value * Scale(rt_);
  // Checked in 64 bits before narrowing. With a scale of 100, 21474836 gives 2147483600 and fits,
  // while 21474837 gives 2147483700 and is refused.
  if (scaled > INT32_MAX || scaled < INT32_MIN) return rc::kExpCalcError;
  return ReturnNumber(static_cast<std::int32_t>(scaled));
}

void BuiltinCall::ReturnNothing() {
  rt_.results().ReleaseTo(mark_);
  has_result_ = false;
}

// ---- The protocol -----------------------------------------------------------

namespace {

bool StopsCall(Code r) { return r >= 128 || r == rc::kUserCanceled; }

// Evaluates the arguments the built-in wants onto the argument stack.
Code EvaluateArguments(BuiltinCall& call, ArgEvaluation how, std::uint16_t* evaluated) {
  std::uint16_t n = call.count();
  switch (how) {
    case ArgEvaluation::kAll:
      // Refused before the first evaluation, because Split keeps no bounds for the arguments
      // beyond the limit.
      if (n > kMaxBuiltinArguments) return rc::kSyntaxError;
      break;
    case ArgEvaluation::kNone:
      n = 0;
      break;
    case ArgEvaluation::kFirst:
      if (n > 1) n = 1;
      break;
    case ArgEvaluation::kFirstFour:
      if (n > 4) n = 4;
      break;
  }
  Runtime& rt = call.rt();
  ResultStack& rs = rt.results();
  ArgumentStack& stack = rt.store<BuiltinStore>().arguments();
  for (std::uint16_t i = 1; i <= n; ++i) {
    TextValue raw = call.Raw(i);
    Code r = 0;
    if (raw.empty()) {
      r = stack.Push(ArgType::kNull, 0, TextValue());
    } else {
      // Keeps the value on the result stack just until it has been pushed as an argument, so the
      // push has to stay inside this scope.
      ResultMark mark(rs);
      Code e = Evaluate(rt, raw);
      if (StopsCall(e)) return e;
      TextValue top = rs.TopText();
      if (e == kTextResult) {
        r = stack.Push(ArgType::kText, 0, top);
      } else {
        r = stack.Push(ArgType::kNumber, ResultStack::AsNumber(top), TextValue());
      }
    }
    // A failed push returns before the count is updated, so *evaluated covers only entries that
    // are really on the stack.
    if (r) return r;
    *evaluated = i;
  }
  return 0;
}

// SQLCHILD: the arguments are evaluated one SQL level deeper, with _CURROW
// and _IER kept from the caller.
Code EvaluateAtChildLevel(BuiltinCall& call, std::uint16_t* evaluated) {
  Runtime& rt = call.rt();
  std::int32_t level = GetStateWord(rt, sysvar::kSqlStk);
  if (level + 1 > kMaxSqlLevel) return rc::kStrOutBound;
  std::int32_t row = GetStateWord(rt, sysvar::kCurRow);
  std::int32_t ier = GetStateWord(rt, sysvar::kIer);
  (void)SetStateWord(rt, sysvar::kSqlStk, level + 1);
  (void)SetStateWord(rt, sysvar::kCurRow, 0);
  // The code is held back until the three state words are restored, so a failing argument cannot
  // leave the caller at the deeper level.
  Code r = EvaluateArguments(call, ArgEvaluation::kAll, evaluated);
  (void)SetStateWord(rt, sysvar::kSqlStk, level);
  (void)SetStateWord(rt, sysvar::kCurRow, row);
  (void)SetStateWord(rt, sysvar::kIer, ier);
  return r;
}

}  // namespace

Code RunBuiltinCall(BuiltinCall& call, bool* is_text) {
  Runtime& rt = call.rt();
  BuiltinStore& store = rt.store<BuiltinStore>();
  BuiltinHandler handler = store.handler(call.number());
  // Looked up before the arguments, so an unhandled number evaluates none of them. *is_text is not
  // written on this path, which is why CallBuiltin clears it first.
  if (!handler) return rc::kSyntaxError;
  Code r = call.number() == builtin::kSqlChild
               ? EvaluateAtChildLevel(call, &call.evaluated_)
               : EvaluateArguments(call, store.evaluation(call.number()), &call.evaluated_);
  if (!StopsCall(r)) r = handler(call);
  ResultStack& rs = rt.results();
  // Runs after the handler, which still reads its arguments from the stack, and also after a
  // stopped evaluation, which may have pushed some. Its code counts only when r is 0, so it never
  // hides an earlier warning or error.
  Code cut = store.arguments().CutTo(call.stack_base_);
  if (r == 0) r = cut;
  if (r >= 128 || !call.has_result()) {
    rs.ReleaseTo(call.mark());
    call.has_result_ = false;
  } else {
    // The result sits directly above the mark: with a mark of 5 the stack is cut to 6, which keeps
    // the result and drops the handler's temporaries.
    rs.ReleaseTo(static_cast<std::uint16_t>(call.mark() + 1));
  }
  *is_text = call.has_result() && call.result_is_text();
  return r;
}

Code CallBuiltin(Runtime& rt, std::uint16_t number, TextValue name, TextValue args,
                 bool* is_text) {
  *is_text = false;
  BuiltinStore& store = rt.store<BuiltinStore>();
  BuiltinCall call(rt, number, name, args, rt.results().TakeMark(), store.arguments().depth());
  return RunBuiltinCall(call, is_text);
}

}  // namespace vendalo
