// Built-ins over values and lists: FN#SLEN, FN#PARM, and the choices CHK#
// and CHK$, whose branches are evaluated only when chosen.
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/builtin_handlers.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"

namespace vendalo::builtins {

// FN#SLEN(text): the length of the text.
Code TextLength(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 1)) return r;
  TextValue t;
  if (Code r = call.Text(1, TextValue(), &t)) return r;
  return call.ReturnInteger(t.len);
}

// FN#PARM(list [; item [; values]]), or FN#PARM(ranges; number; number).
Code NumberParam(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  Runtime& rt = call.rt();
  TextValue list;
  if (Code r = call.Text(1, TextValue(), &list)) return r;
  if (!call.Given(2)) return call.ReturnInteger(ListCount(list, ','));
  if (call.IsNumber(3)) {
    // A range list and the number to look for.
    std::int32_t v = 0;
    if (Code r = call.Integer(2, 0, &v)) return r;
    return call.ReturnInteger(RangeListFind(list, v));
  }
  TextValue item;
  if (Code r = call.Text(2, TextValue(), &item)) return r;
  std::uint16_t position = ListFind(list, item, ',');
  if (!call.Given(3)) return call.ReturnInteger(position);
  TextValue values;
  if (Code r = call.Text(3, TextValue(), &values)) return r;
  NumberResult n = TextToNumber(rt, ListField(values, ',', position));
  if (n.code >= 128) return n.code;
  return call.ReturnNumber(n.value);
}

namespace {

// CHK# and CHK$: the first argument (already evaluated) chooses which of
// the others is evaluated; the one not chosen is never looked at.
Code Choose(BuiltinCall& call, bool want_text) {
  if (Code r = call.ExpectCount(2, 3)) return r;
  Runtime& rt = call.rt();
  std::int32_t condition = 0;
  if (call.IsText(1)) {
    TextValue t;
    if (Code r = call.Text(1, TextValue(), &t)) return r;
    NumberResult n = TextToNumber(rt, t);
    if (n.code >= 128) return n.code;
    condition = NumberToInteger(rt, n.value).value;
  } else {
    std::int32_t n = 0;
    if (Code r = call.Number(1, 0, &n)) return r;
    condition = NumberToInteger(rt, n).value;
  }
  TextValue branch = condition != 0 ? call.Raw(2) : call.Raw(3);
  if (branch.empty()) return want_text ? call.ReturnText(TextValue()) : call.ReturnNumber(0);
  Code e = Evaluate(rt, branch);
  if (e >= 128) return e;
  bool is_text = e == kTextResult;
  TextValue top = rt.results().TopText();
  Code r = is_text ? call.ReturnText(top) : call.ReturnNumber(ResultStack::AsNumber(top));
  if (r) return r;
  if (is_text != want_text) return rc::kTypeWarning;
  return e == kTextResult ? 0 : e;
}

}  // namespace

Code CheckNumber(BuiltinCall& call) { return Choose(call, false); }
Code CheckText(BuiltinCall& call) { return Choose(call, true); }

}  // namespace vendalo::builtins
