/*
 * Evaluates the comma-separated arguments of an action statement and hands them to a statement
 * handler. Values are pushed onto the shared argument stack from left to right, then popped from
 * right to left into their own positions, so the handler receives them in written order. Any
 * evaluation or stack error returns its code before the handler is called.
 */
#include "script/action_statements.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/numbers.h"
#include "script/script_store.h"
#include "script/script_values.h"

namespace vendalo {

Code SetStatementHandler(Runtime& rt, std::uint16_t slot, StatementHandlerFn fn) {
  if (slot >= kStatementHandlers) return rc::kInternalError;
  rt.store<ScriptStore>().handlers[slot] = fn;
  return rc::kOk;
}

StatementHandlerFn CurrentStatementHandler(Runtime& rt) {
  if (!rt.has_store<ScriptStore>()) return nullptr;
  // The lowest filled slot wins, whatever the order in which the handlers were set.
  for (StatementHandlerFn fn : rt.store<ScriptStore>().handlers) {
    if (fn) return fn;
  }
  return nullptr;
}

Code RunActionStatement(Runtime& rt, StatementHandlerFn handler, std::uint16_t code,
                        TextValue text) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t fields = ListCount(text, ',');
  if (fields > kMaxActionArguments) return rc::kSyntaxError;

  // Evaluate onto the argument stack, noting each value's kind.
  const std::uint16_t depth = sa.Count(strlist::kArgumentStack);
  // The stack holds only each value's text, so kind, null flag and number wait here under the same
  // index.
  std::uint8_t kinds[kMaxActionArguments] = {};
  bool nulls[kMaxActionArguments] = {};
  std::int32_t numbers[kMaxActionArguments] = {};
  Code c = rc::kOk;
  for (std::uint16_t k = 0; k < fields && !c; ++k) {
    ResultMark one(rt.results());
    ScriptValue v = EvaluateArgument(rt, ListField(text, ',', static_cast<std::uint16_t>(k + 1)));
    kinds[k] = v.kind;
    nulls[k] = v.null;
    numbers[k] = v.number;
    c = v.code ? v.code : sa.Append(strlist::kArgumentStack, v.text);
  }
  // Cutting back to the depth found on entry drops this statement's values and keeps those already
  // below them.
  if (c) {
    (void)sa.Truncate(strlist::kArgumentStack, depth);
    return c;
  }

  // Take them back off, the last first, into the slots.
  ActionArgument args[kMaxActionArguments];
  // Three fields visit 2, 1, 0; with no fields the body never runs.
  for (std::uint16_t k = fields; k-- > 0;) {
    TextValue value = sa.PopValue(strlist::kArgumentStack);
    if (value.missing()) {
      (void)sa.Truncate(strlist::kArgumentStack, depth);
      return value.code();
    }
    ActionArgument& a = args[k];
    a.kind = kinds[k];
    // A null argument gets an empty text value, though number_text below still receives the popped
    // text when the kind is 0.
    a.text = nulls[k] ? TextValue() : value;
    if (a.kind == 0) {
      a.integer = NumberToInteger(rt, numbers[k]).value;
      a.number_text = value;
    }
  }
  return handler(rt, code, fields, args);
}

}  // namespace vendalo
