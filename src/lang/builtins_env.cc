// Built-ins over the environment list and the string area: ENVRON$ and _$,
// and SQLCHILD, whose work (one SQL level deeper) is done by the calling
// protocol (lang/builtin_call.h).
#include <cstdint>

#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/builtin_handlers.h"
#include "lang/numbers.h"

namespace vendalo::builtins {

// ENVRON$(key [; element [1]]).
Code Environment(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  std::int32_t element = 1;
  if (Code r = call.Integer(2, 1, &element)) return r;
  if (element < 0 || element >= StringArea::kStrings) return rc::kSyntaxError;
  const auto e = static_cast<std::uint16_t>(element);
  if (e >= 2) return call.ReturnText(rt.strings().Get(strlist::kEnvironment, e));
  TextValue key;
  if (Code r = call.Text(1, TextValue(), &key)) return r;
  TextValue options = rt.results().PushCopy(rt.strings().Get(strlist::kEnvironment, e));
  if (options.missing()) return options.code();
  return call.ReturnText(ParamValue(rt, options, key, 1));
}

namespace {

constexpr std::uint16_t kFirstStack = 30;  // lists 30 and above are pushed and popped

}  // namespace

// _$([list [30]] [; element [0]] [; value]).
Code StringAccess(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 3)) return r;
  Runtime& rt = call.rt();
  StringArea& area = rt.strings();
  std::int32_t list = kFirstStack, element = 0;
  if (Code r = call.Integer(1, kFirstStack, &list)) return r;
  if (Code r = call.Integer(2, 0, &element)) return r;
  if (list < 0 || list >= StringArea::kLists) return rc::kSyntaxError;
  if (element >= StringArea::kStrings) return rc::kSyntaxError;
  const auto l = static_cast<std::uint16_t>(list);
  const bool stack = l >= kFirstStack;
  if (element < 0 && !stack) return rc::kSyntaxError;
  if (call.count() >= 3) {
    TextValue value;
    if (Code r = call.TextOrNumber(3, TextValue(), &value)) return r;
    Code r = stack ? area.Append(l, value)
                   : area.Set(l, static_cast<std::uint16_t>(element), value);
    if (r >= 128) return r;
  }
  if (element >= 0) {
    TextValue v = stack ? area.Top(l) : area.Get(l, static_cast<std::uint16_t>(element));
    return call.ReturnText(v);
  }
  // Pop -element times; the result is the last value popped.  Popping an
  // empty list stops with 127 (Out of Data), which is not returned.
  Code r = call.ReturnText(TextValue());
  for (std::int32_t k = element; k < 0 && r == 0 && area.Count(l) > 0; ++k)
    r = call.ReturnText(area.PopValue(l));
  return r;
}

// SQLCHILD(...): the number 0 (the arguments did their work one level
// deeper).
Code SqlChild(BuiltinCall& call) { return call.ReturnNumber(0); }

}  // namespace vendalo::builtins
