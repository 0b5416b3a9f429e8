#include "lang/evaluator.h"
#include "lang/work_budget.h"

#include <cstring>

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/hook_table.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/array_variables.h"
#include "lang/builtin_names.h"
#include "lang/expression_prepare.h"
#include "lang/expression_scan.h"
#include "lang/numbers.h"
#include "lang/operand_providers.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {

namespace {

// A value of the evaluation.  Numbers are kept here; the characters of a
// text lie on the result stack above the mark of the level that owns the
// value (or are a constant).  `kind` and `src` describe the operand the
// value came from; an operation's result has kind 0.
struct Value {
  bool text = false;
  std::int32_t number = 0;
  TextValue chars;
  std::uint8_t kind = 0;
  bool target = false;  // directly followed by "=": named only, never read
  Operand src;
};

// The evaluation state of one expression list.  `cur` is the operand read
// last; its operator is the current operator.
struct Ctx {
  Runtime& rt;
  ResultStack& rs;
  EvaluatorStore& store;
  TextValue text;
  Operand cur;
  Code status = 0;
};

// Counts one level of nesting for as long as it lives.
class Nesting {
 public:
  explicit Nesting(EvaluatorStore& s) : s_(s) { ++s_.nesting; }
  ~Nesting() { --s_.nesting; }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  bool too_deep() const { return s_.nesting > kMaxNesting; }

 private:
  EvaluatorStore& s_;
};

Code EvalList(Runtime& rt, TextValue text, Value* out);

TextValue Sub(TextValue t, std::uint16_t start, std::uint16_t n) {
  return TextValue(t.ptr + start, n);
}
TextValue OperandName(const Ctx& c, const Operand& o) { return Sub(c.text, o.start, o.length); }
// The name of an array with its "(" (it stands so in the text).
TextValue ArrayName(const Ctx& c, const Operand& o) {
  return Sub(c.text, o.start, static_cast<std::uint16_t>(o.length + 1));
}
TextValue ParenText(const Ctx& c, const Operand& o) {
  return Sub(c.text, o.paren_start, o.paren_length);
}

// Adds a line to the error detail, unless the detail already ends with it
// (an error passing out through nested levels would repeat it).
void AppendDetail(Runtime& rt, TextValue line) {
  if (line.len == 0) return;
  TextValue d = ErrorDetail(rt);
  if (d.size() >= line.len && std::memcmp(d.ptr + d.len - line.len, line.ptr, line.len) == 0 &&
      (d.len == line.len || d.ptr[d.len - line.len - 1] == '\n'))
    return;
  (void)SetErrorDetail(rt, 0, line, true);
}

// Drops everything above `base` except the characters of v.
void Compact(Ctx& c, std::uint16_t base, Value* v) {
  if (v->text) {
    TextValue t = c.rs.ReturnText(base, v->chars);
    if (t.missing()) {
      c.status = t.code();
      c.rs.ReleaseTo(base);
      v->text = false;
      v->number = 0;
      return;
    }
    v->chars = t;
  } else {
    c.rs.ReleaseTo(base);
  }
}

// Takes the value that an operation left above `mark` (none: the number
// 0).  A number is read and released; a text stays.
void TakeResult(Ctx& c, std::uint16_t mark, bool is_text, Value* v) {
  if (c.rs.top() == mark) {
    v->text = false;
    v->number = 0;
    return;
  }
  TextValue top = c.rs.TopText();
  if (is_text) {
    v->text = true;
    v->chars = top;
    return;
  }
  v->text = false;
  v->number = ResultStack::AsNumber(top);
  c.rs.ReleaseTo(mark);
}

// End of the argument that starts at `from`: the next ";" or "," outside
// quoted sections and nested parentheses, or the end.
std::uint16_t ArgumentEnd(TextValue args, std::uint16_t from) {
  std::int32_t depth = 0;
  exprscan::QuoteScanner q;
  for (std::uint32_t i = from; i < args.len; ++i) {
    char ch = args.ptr[i];
    if (!q.Outside(ch)) continue;
    if (ch == '(') ++depth;
    if (ch == ')') --depth;
    if (depth == 0 && (ch == ';' || ch == ',')) return static_cast<std::uint16_t>(i);
  }
  return args.len;
}

// Evaluates an argument as a number (a text result is read as one).
Code NumberArgument(Runtime& rt, TextValue arg, std::int32_t* n) {
  ResultMark mark(rt.results());
  Value v;
  Code r = EvalList(rt, arg, &v);
  if (r >= 128) return r;
  if (v.text) {
    NumberResult nr = TextToNumber(rt, v.chars);
    if (nr.code >= 128) return nr.code;
    *n = nr.value;
  } else {
    *n = v.number;
  }
  return 0;
}

// The subscripts of an array reference, evaluated as numbers and rounded to
// integers; up to four are taken.
Code Subscripts(Runtime& rt, TextValue args, std::int32_t subs[kMaxDimensions],
                std::uint16_t* count) {
  *count = 0;
  if (args.len == 0) return 0;
  std::uint16_t pos = 0;
  for (;;) {
    std::uint16_t end = ArgumentEnd(args, pos);
    if (*count == kMaxDimensions) break;
    std::int32_t n = 0;
    if (Code r = NumberArgument(rt, Sub(args, pos, static_cast<std::uint16_t>(end - pos)), &n))
      return r;
    IntegerResult i = NumberToInteger(rt, n);
    subs[(*count)++] = i.value;
    if (end >= args.len) break;
    pos = static_cast<std::uint16_t>(end + 1);
  }
  return 0;
}

bool IsNumericFieldLetter(char type) { return type && std::strchr("NL123456789", type); }

// ---- Operands -------------------------------------------------------------

Code ReadFieldValue(Ctx& c, const Operand& o, Value* v) {
  OperandProviders& p = c.store.providers;
  if (!p.read_field) return rc::kFileOutBound;
  std::uint16_t mark = c.rs.TakeMark();
  TextValue t = p.read_field(c.rt, o.field);
  if (t.missing()) {
    c.rs.ReleaseTo(mark);
    return t.code();
  }
  if (IsNumericFieldLetter(o.field.type)) {
    NumberResult n = TextToNumber(c.rt, t);
    c.rs.ReleaseTo(mark);
    v->text = false;
    v->number = n.value;
    return n.code >= 128 ? n.code : 0;
  }
  // Text fields, and fields of any other letter (their text is their value).
  v->text = true;
  v->chars = t;
  return 0;
}

Code CallOperand(Ctx& c, const Operand& o, Value* v) {
  TextValue name = OperandName(c, o);
  std::uint16_t mark = c.rs.TakeMark();
  bool is_text = false;
  Code r;
  if (o.kind & kind::kBuiltin) {
    BuiltinCallFn call = c.store.providers.call_builtin;
    if (!call) return rc::kSyntaxError;
    r = call(c.rt, o.builtin, name, ParenText(c, o), &is_text);
  } else {
    auto call = c.rt.hooks().GetAs<UnderscoreCallFn>(hook::kUnderscoreCall);
    if (!call) return rc::kSyntaxError;
    r = call(c.rt, name, ParenText(c, o), &is_text);
  }
  if (r >= 128) {
    c.rs.ReleaseTo(mark);
    return r;
  }
  TakeResult(c, mark, is_text, v);
  return r == rc::kNullExpression ? 0 : r;
}

Code ReadArrayOperand(Ctx& c, const Operand& o, Value* v) {
  std::int32_t subs[kMaxDimensions] = {};
  std::uint16_t count = 0;
  if (Code r = Subscripts(c.rt, ParenText(c, o), subs, &count)) return r;
  TextValue name = ArrayName(c, o);
  std::uint16_t mark = c.rs.TakeMark();
  Code r = ReadElement(c.rt, name, std::span<const std::int32_t>(subs, count));
  if (r >= 128) {
    c.rs.ReleaseTo(mark);
    return r;
  }
  TakeResult(c, mark, ElementKindOfName(name) == varkind::kText, v);
  return r;
}

Code ReadVariableOperand(Ctx& c, const Operand& o, Value* v) {
  TextValue name = OperandName(c, o);
  std::uint16_t mark = c.rs.TakeMark();
  Code r = ReadVariable(c.rt, name);
  if (r >= 128) {
    c.rs.ReleaseTo(mark);
    return r;
  }
  TakeResult(c, mark, KindOfName(name) == varkind::kText, v);
  return r;
}

Code LiteralOperand(Ctx& c, const Operand& o, Value* v) {
  TextValue name = OperandName(c, o);
  if (o.kind & kind::kText) {
    TextValue t = TextClean(c.rt, name);
    if (t.missing()) return t.code();
    v->text = true;
    v->chars = t;
    return 0;
  }
  v->text = false;
  std::int16_t constant = 0;
  if (name.len > 1 && name[0] == '.' &&
      ((name[1] >= 'a' && name[1] <= 'z') || (name[1] >= 'A' && name[1] <= 'Z')) &&
      FindNamedConstant(Sub(name, 1, static_cast<std::uint16_t>(name.len - 1)), &constant)) {
    NumberResult n = IntegerToNumber(c.rt, constant);
    v->number = n.value;
    return n.code >= 128 ? n.code : 0;
  }
  NumberResult n = TextToNumber(c.rt, name);
  v->number = n.value;
  return n.code >= 128 ? n.code : 0;
}

// Evaluates the operand `o` into v and returns its status: 0, 123 for an
// empty operand, a warning, or an error.
Code EvaluateOperand(Ctx& c, const Operand& o, Value* v) {
  if (o.empty()) return rc::kNullExpression;  // v is the number 0
  const std::uint8_t k = o.kind;
  if (k & kind::kSubExpression) {
    Value inner;
    Code r = EvalList(c.rt, ParenText(c, o), &inner);
    if (r >= 128) return r;
    v->text = inner.text;
    v->number = inner.number;
    v->chars = inner.chars;
    return r <= kTextResult ? 0 : r;
  }
  if (k & kind::kBuiltin) return CallOperand(c, o, v);
  if (k & kind::kParens) {
    if (c.text[o.start] == '_') return CallOperand(c, o, v);
    return ReadArrayOperand(c, o, v);
  }
  if (k & kind::kField) return ReadFieldValue(c, o, v);
  if (k & kind::kVariable) return ReadVariableOperand(c, o, v);
  return LiteralOperand(c, o, v);
}

// Reads the operand at `pos` and, unless it is the target of an assignment,
// evaluates it.  `before` is the operator in front of it.
void ReadValue(Ctx& c, std::uint16_t pos, std::uint8_t before, Value* v) {
  ReadOperand(c.rt, c.text, pos, &c.cur);
  const Operand& o = c.cur;
  *v = Value();
  v->kind = o.kind;
  v->src = o;
  if (o.status) {
    c.status = o.status;
  } else if (o.op == op::kAssign) {
    // Only named: a text placeholder for a text target, else the number 0.
    v->target = true;
    v->text = (o.kind & kind::kText) != 0;
    c.status = 0;
    return;
  } else {
    c.status = EvaluateOperand(c, o, v);
    if (c.status == rc::kTypeWarning && before == op::kAssign) c.status = rc::kTypeMismatch;
  }
  // The operand's text: for a call or an array its name (a bare
  // sub-expression has none; the failing expression is added by the list).
  if (c.status >= 128 && o.length) AppendDetail(c.rt, OperandName(c, o));
}

// ---- Operators ------------------------------------------------------------

bool EqualFolded(const char* a, const char* b, std::uint16_t n) {
  for (std::uint16_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// «text» == «pattern» with the "*" of the pattern: "*" at k > 0 compares the
// first k characters, "*" at 0 looks for the part up to the next "*" (or
// the end) anywhere in the text; letter case is ignored.  False when the
// pattern holds no "*".
bool WildcardEqual(TextValue text, TextValue pattern) {
  const void* star = std::memchr(pattern.ptr, '*', pattern.len);
  if (!star) return false;
  std::uint16_t k = static_cast<std::uint16_t>(static_cast<const char*>(star) - pattern.ptr);
  if (k > 0) return text.len >= k && EqualFolded(text.ptr, pattern.ptr, k);
  const void* next = std::memchr(pattern.ptr + 1, '*', pattern.len - 1u);
  std::uint16_t n = static_cast<std::uint16_t>(
      (next ? static_cast<const char*>(next) : pattern.ptr + pattern.len) - pattern.ptr - 1);
  const char* part = pattern.ptr + 1;
  for (std::uint32_t i = 0; i + n <= text.len; ++i)
    if (EqualFolded(text.ptr + i, part, n)) return true;
  return false;
}

bool ComparisonHolds(std::uint8_t o, int cmp) {
  switch (o) {
    case op::kGreater: return cmp > 0;
    case op::kLess: return cmp < 0;
    case op::kEqual: return cmp == 0;
    case op::kGreaterEqual: return cmp >= 0;
    case op::kLessEqual: return cmp <= 0;
    default: return cmp != 0;  // op::kNotEqual
  }
}

void ApplyToTexts(Ctx& c, std::uint8_t o, Value* left, const Value& right) {
  if (o == op::kAdd) {
    TextValue t = c.rs.PushConcat(left->chars, right.chars);
    if (t.missing()) {
      c.status = t.code();
      return;
    }
    left->chars = t;
    return;
  }
  if (o < op::kGreater || o > op::kNotEqual) {
    c.status = rc::kSyntaxError;
    return;
  }
  int cmp = TextCompare(left->chars, right.chars);
  if (o == op::kEqual && cmp != 0 &&
      !TestStateBits(c.rt, sysvar::kAuxStat, auxstat::kNoWildcard) &&
      WildcardEqual(left->chars, right.chars))
    cmp = 0;
  left->text = false;
  left->number = ComparisonHolds(o, cmp) ? Scale(c.rt) : 0;
}

void ApplyToNumbers(Ctx& c, std::uint8_t o, Value* left, std::int32_t right) {
  NumberResult n = ApplyNumberOperator(c.rt, o, left->number, right);
  if (n.code >= 128) c.status = n.code;
  left->text = false;
  left->number = n.value;
}

// ---- Assignment -----------------------------------------------------------

// Pushes v as the temporary that the variable store takes.
TextValue PushValue(Ctx& c, const Value& v) {
  return v.text ? c.rs.PushCopy(v.chars) : c.rs.PushNumber(v.number);
}

Code AssignToVariable(Ctx& c, const Operand& o, const Value& v) {
  TextValue name = OperandName(c, o);
  if ((KindOfName(name) == varkind::kText) != v.text) return rc::kTypeMismatch;
  ResultMark mark(c.rs);
  TextValue value = PushValue(c, v);
  if (value.missing()) return value.code();
  return AssignVariable(c.rt, name, value);
}

Code AssignToElement(Ctx& c, TextValue name, std::span<const std::int32_t> subs, const Value& v) {
  if ((ElementKindOfName(name) == varkind::kText) != v.text) return rc::kTypeMismatch;
  ResultMark mark(c.rs);
  TextValue value = PushValue(c, v);
  if (value.missing()) return value.code();
  return AssignElement(c.rt, name, subs, value);
}

Code AssignToArray(Ctx& c, const Operand& o, const Value& v) {
  std::int32_t subs[kMaxDimensions] = {};
  std::uint16_t count = 0;
  if (Code r = Subscripts(c.rt, ParenText(c, o), subs, &count)) return r;
  return AssignToElement(c, ArrayName(c, o), std::span<const std::int32_t>(subs, count), v);
}

// _#(key [; offset]) = value: an element of the accumulator array "_#(",
// made with 257 elements when it does not exist yet.  A text key is looked
// up in the comma list of _ACUMX$.
Code AssignToAccumulator(Ctx& c, const Operand& o, const Value& v) {
  static constexpr TextValue kName = "_#("_tv;
  TextValue args = ParenText(c, o);
  std::uint16_t end = ArgumentEnd(args, 0);
  ResultMark mark(c.rs);
  Value key;
  if (Code r = EvalList(c.rt, Sub(args, 0, end), &key); r >= 128) return r;
  std::int32_t position = 0;
  if (key.text) {
    if (Code r = ReadVariable(c.rt, "_ACUMX$"_tv); r >= 128) return r;
    std::uint16_t found = ListFind(c.rs.TopText(), key.chars, ',');
    position = found ? found - 1 : 0xFFFF;
  } else {
    IntegerResult k = NumberToInteger(c.rt, key.number);
    position = k.value;
  }
  if (end < args.len) {
    std::int32_t offset = 0;
    TextValue rest = Sub(args, static_cast<std::uint16_t>(end + 1),
                         static_cast<std::uint16_t>(args.len - end - 1));
    if (Code r = NumberArgument(c.rt, Sub(rest, 0, ArgumentEnd(rest, 0)), &offset)) return r;
    position += NumberToInteger(c.rt, offset).value;
  }
  if (!FindArray(c.rt, kName)) {
    const std::int32_t bound[1] = {256};
    if (Code r = DimensionArray(c.rt, kName, bound, varkind::kNumber)) return r;
  }
  const std::int32_t subs[1] = {position};
  return AssignToElement(c, kName, subs, v);
}

Code AssignToField(Ctx& c, const Operand& o, const Value& v) {
  OperandProviders& p = c.store.providers;
  if (!p.write_field) return rc::kFileOutBound;
  ResultMark mark(c.rs);
  TextValue text = v.text ? v.chars : NumberToText(c.rt, v.number);
  if (text.missing()) return text.code();
  return p.write_field(c.rt, o.field, text);
}

// target = value.  On success the value of the assignment is the value.
void Assign(Ctx& c, Value* target, const Value& value) {
  Code r = rc::kSyntaxError;
  if (target->target) {
    const Operand& o = target->src;
    const std::uint8_t k = o.kind;
    if (k & kind::kSubExpression) {
      r = rc::kSyntaxError;
    } else if (k & kind::kBuiltin) {
      r = o.builtin == builtin::kAccumulator ? AssignToAccumulator(c, o, value)
                                             : rc::kSyntaxError;
    } else if (k & kind::kParens) {
      r = AssignToArray(c, o, value);
    } else if (k & kind::kField) {
      r = AssignToField(c, o, value);
    } else if (k & kind::kVariable) {
      r = AssignToVariable(c, o, value);
    }
  }
  if (r >= 128) {
    c.status = r;
    return;
  }
  target->text = value.text;
  target->number = value.number;
  target->chars = value.chars;
}

// Applies o to left and right; the result replaces left, and everything
// above `base` but its characters is released.
void Apply(Ctx& c, std::uint8_t o, Value* left, const Value& right, std::uint16_t base) {
  if (o == op::kAssign) {
    Assign(c, left, right);
  } else if (!left->text && !right.text) {
    ApplyToNumbers(c, o, left, right.number);
  } else if (left->text && right.text) {
    ApplyToTexts(c, o, left, right);
  } else if ((left->kind & kind::kField) && !left->text && right.text) {
    // A numeric field reference takes a text for a number.
    NumberResult n = TextToNumber(c.rt, right.chars);
    if (n.code >= 128) c.status = n.code;
    else ApplyToNumbers(c, o, left, n.value);
  } else {
    c.status = kOperators[o].on_texts ? rc::kTypeMismatch : rc::kSyntaxError;
  }
  left->kind = 0;
  left->target = false;
  if (c.status >= 128) {
    c.rs.ReleaseTo(base);
    left->text = false;
    return;
  }
  Compact(c, base, left);
}

// ---- Precedence climbing --------------------------------------------------

bool Stopped(Code status) { return status >= 128 || status == rc::kUserCanceled; }

// Combines *cur (whose characters lie above `base`) with the operands that
// follow while the current operator binds at least `min`.
void Climb(Ctx& c, int min, std::uint16_t base, Value* cur) {
  Nesting nesting(c.store);
  if (nesting.too_deep()) {
    c.status = rc::kOutOfMemory;
    return;
  }
  while (!Stopped(c.status) && c.cur.op != op::kNone && Precedence(c.cur.op) >= min) {
    const std::uint8_t o = c.cur.op;
    const int o_prec = Precedence(o);
    const std::uint16_t right_base = c.rs.TakeMark();
    Value right;
    ReadValue(c, c.cur.next, o, &right);
    if (c.status == rc::kNullExpression && (cur->text || c.cur.op == op::kNone)) {
      // Nothing after the operator, or a negation after a text.
      c.status = rc::kSyntaxError;
    } else {
      while (!Stopped(c.status)) {
        const std::uint8_t next = c.cur.op;
        const int q = Precedence(next);
        const bool empty = c.status == rc::kNullExpression;
        // a=b=c: the right-hand side is assigned first.
        const bool chained = o == op::kAssign && next == op::kAssign;
        if (q <= o_prec && !empty && !chained) break;
        if (next == op::kNone) {
          c.status = rc::kSyntaxError;
          break;
        }
        Climb(c, q, right_base, &right);
      }
    }
    if (c.status == 0) {
      Apply(c, o, cur, right, base);
    } else if (!Stopped(c.status)) {
      // A warning: the operator is not applied; the right value goes on.
      *cur = right;
      cur->kind = 0;
      cur->target = false;
      Compact(c, base, cur);
    }
  }
}

// ---- Expression lists -----------------------------------------------------

// Evaluates the prepared expression list `text`.  On an outcome below 128
// the value is in *out, its characters (for a text) as the only temporary
// above the caller's mark; on an error nothing is left.
Code EvalList(Runtime& rt, TextValue text, Value* out) {
  Ctx c{rt, rt.results(), rt.store<EvaluatorStore>(), text, Operand(), 0};
  const std::uint16_t m = c.rs.TakeMark();
  Nesting nesting(c.store);
  if (nesting.too_deep()) {
    RecordError(rt, 1, module::kExpExec, rc::kOutOfMemory, 0);
    AppendDetail(rt, text);
    return rc::kOutOfMemory;
  }
  Value cur;
  cur.text = true;
  std::uint16_t pos = 0;
  std::uint16_t start = 0;
  for (;;) {
    c.rs.ReleaseTo(m);
    c.status = 0;
    start = pos;
    ReadValue(c, pos, op::kNone, &cur);
    Climb(c, 0, m, &cur);
    if (Stopped(c.status) || c.cur.at_end) break;
    pos = c.cur.next;
  }
  Code status = c.status;
  if (status == rc::kTypeWarning && cur.text) {
    c.rs.ReleaseTo(m);
    cur.chars = TextValue();
    status = 0;
  }
  if (status >= 128) {
    RecordError(rt, 1, module::kExpExec, status, 0);
    AppendDetail(rt, Sub(text, start, static_cast<std::uint16_t>(text.len - start)));
    c.rs.ReleaseTo(m);
    return status;
  }
  Compact(c, m, &cur);
  if (c.status >= 128) return c.status;
  *out = cur;
  if (status > 121 && status != rc::kNullExpression) return status;
  return cur.text ? kTextResult : kNumberResult;
}

}  // namespace

// ---- Interface ------------------------------------------------------------

Code Evaluate(Runtime& rt, TextValue expression) {
  if (expression.missing()) return expression.code();
  WorkScope work(rt);
  if (Code c = ChargeWork(rt)) return c;
  ResultStack& rs = rt.results();
  const std::uint16_t m = rs.TakeMark();
  TextValue prepared = PrepareExpression(rt, expression);
  if (prepared.missing()) {
    Code c = prepared.code();
    RecordError(rt, 1, module::kExpExec, c, 0);
    return c;
  }
  // The evaluation works on its own copy: assignments and built-ins may move
  // the storage the caller's text lies in (string area, record buffers).
  if (prepared.ptr == expression.ptr) prepared = rs.PushCopy(prepared);
  if (prepared.missing()) return RecordError(rt, 1, module::kExpExec, prepared.code(),
                                             prepared.code());
  Value v;
  Code r = EvalList(rt, prepared, &v);
  if (r >= 128) {
    rs.ReleaseTo(m);
    return r;
  }
  TextValue result = v.text ? rs.ReturnText(m, v.chars) : TextValue();
  if (!v.text) {
    rs.ReleaseTo(m);
    result = rs.PushNumber(v.number);
  }
  if (result.missing()) {
    rs.ReleaseTo(m);
    return RecordError(rt, 1, module::kExpExec, result.code(), result.code());
  }
  return r;
}

Code ConditionTest(Runtime& rt, TextValue text) {
  if (text.present() && text.len == 0) return 1;
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, text);
  if (r >= rc::kUserCanceled) return r;
  if (r == kTextResult) return 0;
  return ResultStack::AsNumber(rt.results().TopText()) != 0 ? 1 : 0;
}

Code EvaluateForEffect(Runtime& rt, TextValue text) {
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, text);
  return r >= 128 ? r : 0;
}

TextValue EvaluateAsText(Runtime& rt, TextValue text) {
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, text);
  if (r >= rc::kUserCanceled) return mark.Return(TextValue::Missing(r));
  TextValue top = rt.results().TopText();
  if (r == kTextResult) {
    mark.Disarm();
    return top;
  }
  return mark.Return(NumberToText(rt, ResultStack::AsNumber(top)));
}

std::int16_t EvaluateAsInteger(Runtime& rt, TextValue text) {
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, text);
  if (r >= rc::kUserCanceled) return 0;
  TextValue top = rt.results().TopText();
  std::int32_t n = 0;
  if (r == kTextResult) {
    NumberResult nr = TextToNumber(rt, top);
    if (nr.code >= 128) return 0;
    n = nr.value;
  } else {
    n = ResultStack::AsNumber(top);
  }
  return NumberToInteger(rt, n).value;
}

TextValue TextOrLiteral(Runtime& rt, TextValue text) {
  if (text.missing()) return text;
  ResultMark mark(rt.results());
  TextValue prepared = PrepareExpression(rt, text);
  if (prepared.missing()) return mark.Return(text);
  Operand o;
  std::uint16_t pos = 0;
  for (;;) {
    ReadOperand(rt, prepared, pos, &o);
    if (o.status || o.op != op::kNone || o.at_end) break;
    pos = o.next;
  }
  bool formula = o.status == 0 && (o.kind & kind::kText) &&
                 (o.op == op::kNone || o.op == op::kAdd || o.op == op::kAssign);
  if (!formula) return mark.Return(text);
  return mark.Return(EvaluateAsText(rt, text));
}

Code Validate(Runtime& rt, TextValue text) {
  ResultMark mark(rt.results());
  Code r = ConditionTest(rt, text);
  if (r == 1) return 0;
  if (r != 0) return SetErrorDetail(rt, r, MessageOfCode(rt, r));
  // False: the message is a leading text operand followed by a separator.
  TextValue message;
  FirstOperandInfo first = FirstOperand(rt, text);
  const Operand& o = first.operand;
  if (first.status == 0 && (o.kind & kind::kText) && o.op == op::kNone && o.next > 0 &&
      (first.text[o.next - 1] == ';' || first.text[o.next - 1] == ',')) {
    message = EvaluateAsText(rt, Sub(first.text, o.start, o.extent()));
    if (message.missing()) {
      message = TextValue();
    } else if (auto substitute = Providers(rt).substitute) {
      message = substitute(rt, message, 0);
    }
  }
  return SetErrorDetail(rt, rc::kBadUserData, message);
}

FirstOperandInfo FirstOperand(Runtime& rt, TextValue text) {
  FirstOperandInfo info;
  ResultMark mark(rt.results());
  TextValue prepared = PrepareExpression(rt, text);
  if (prepared.missing()) {
    info.status = prepared.code();
    info.text = prepared;
    return info;
  }
  info.text = mark.Return(prepared);
  if (info.text.missing()) {
    info.status = info.text.code();
    return info;
  }
  ReadOperand(rt, info.text, 0, &info.operand);
  info.status = info.operand.status;
  return info;
}

}  // namespace vendalo
