// Built-ins over records, variables and screens: FN$FLDS, MACRO$, KEY$ and
// IER, and the registration of all nine data built-ins.
#include <cstdint>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/field_reference.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "lang/builtin_names.h"
#include "lang/builtin_table.h"
#include "lang/builtins_data.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/screen_field_hook.h"
#include "lang/variable_store.h"
#include "screen/bracket_substitution.h"

namespace vendalo {

namespace {

// Reads values for expressions: a field, variable or screen field found by name, a text with its
// substitutions made, a key value from a record buffer, and a file's last status. Each handler
// checks its argument count first, then takes its arguments through the call object and passes a
// nonzero code straight back. Fields and Macro may evaluate text of their own, while Key and
// LastResult work from the open file's state. RegisterDataBuiltins ties these handlers, and those
// for data files, to their built-in numbers.
constexpr int kMacroCommon = 4;  // MACRO$: the common call from an option text
constexpr int kMacroEvaluate = 8;  // MACRO$: evaluate the substituted text

bool Holds(TextValue t, char c) {
  for (std::uint16_t i = 0; i < t.size(); ++i)
    if (t[i] == c) return true;
  return false;
}

// The name before the first "(".
TextValue NameBeforeParen(TextValue t) {
  // A name without a parenthesis comes back whole; "A(3)" gives "A", a view into the same
  // characters.
  for (std::uint16_t i = 0; i < t.size(); ++i)
    if (t[i] == '(') return TextValue(t.ptr, i);
  return t;
}

}  // namespace

namespace builtins {

// FN$FLDS(name [; property [1]]): nothing is evaluated by the protocol; the
// name is read as written.
Code Fields(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  ResultStack& rs = rt.results();
  // The order of the lookups below decides what a name means: braces first, then an array element,
  // a variable, and last a screen field.
  TextValue name = TextUnquote(TextTrim(call.Raw(1)));
  std::int32_t property = 1;
  if (call.count() >= 2 && !TextTrim(call.Raw(2)).empty())
    property = EvaluateAsInteger(rt, call.Raw(2));
  if (name.empty()) return SetErrorDetail(rt, rc::kSyntaxError, call.Raw(1));

  if (Holds(name, '{')) {
    FieldRef ref;
    if (Code r = ResolveFieldReference(rt, name, &ref)) return r;
    // A reference that resolves to no field number has no single value to return, so it is
    // refused.
    if (ref.field == 0) return SetErrorDetail(rt, rc::kSyntaxError, name);
    // Any property other than the saved half reads the current half, so the default of 1 needs no
    // case of its own.
    int which = property == half::kSaved ? half::kSaved : half::kCurrent;
    return call.ReturnText(GetField(rt, ref.file, ref.field, which));
  }
  // The built-in check keeps a function call from being run here: "A(3)" is evaluated only when no
  // built-in is called "A".
  if (Holds(name, '(') && FindBuiltin(rt, NameBeforeParen(name)) == 0) {
    // An array element: its subscripts are expressions, so the element is
    // read by evaluating the operand.
    Code r = Evaluate(rt, name);
    // Codes from kUserCanceled up stop the call; a lower code tells which kind of value was left
    // on the result stack.
    if (r >= rc::kUserCanceled) return r;
    TextValue v = rs.TopText();
    if (r == kTextResult) return call.ReturnText(v);
    return call.ReturnText(NumberToText(rt, ResultStack::AsNumber(v)));
  }
  // The variable is looked up before it is read, so that an unknown name can still be tried as a
  // screen field.
  if (FindVariable(rt, name).index != kNoVariable) {
    if (Code r = ReadVariable(rt, name)) return r;
    TextValue v = rs.TopText();
    if (KindOfName(name) == varkind::kText) return call.ReturnText(v);
    // The result is text whatever the variable holds, so a numeric value is converted first.
    return call.ReturnText(NumberToText(rt, ResultStack::AsNumber(v)));
  }
  TextValue answer = CallScreenFieldReader(rt, name, static_cast<int>(property));
  // An empty answer counts as an unknown name, the same as a missing one.
  if (answer.missing() || answer.empty()) return SetErrorDetail(rt, rc::kSyntaxError, name);
  return call.ReturnText(answer);
}

// MACRO$(text [; flags [0]] [; option text]).
Code Macro(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 3)) return r;
  Runtime& rt = call.rt();
  TextValue text, options;
  std::int32_t flags = 0;
  if (Code r = call.TextOrNumber(1, TextValue(), &text)) return r;
  if (Code r = call.Integer(2, 0, &flags)) return r;
  if (Code r = call.TextOrNumber(3, TextValue(), &options)) return r;
  // Flag 4 replaces the caller's flags with the common set and is the only case that uses the
  // option text. Otherwise the flags go through as given.
  TextValue done = (flags & kMacroCommon) ? Substitute(rt, text, subst::kCommon, options)
                                          : Substitute(rt, text, flags, TextValue());
  if (done.missing()) return done.code();
  // Evaluation comes after substitution, so flags 12 (4 + 8) make the common substitution and then
  // return the value of the resulting expression.
  if (flags & kMacroEvaluate) {
    TextValue value = EvaluateAsText(rt, TextTrim(done));
    if (value.missing()) return value.code();
    return call.ReturnText(value);
  }
  return call.ReturnText(done);
}

// KEY$([file] [; key [0]] [; record [1]] [; segments [0]]).
Code Key(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 4)) return r;
  Runtime& rt = call.rt();
  std::int32_t file = 0, key = 0, record = 1, segments = 0;
  if (Code r = call.Integer(1, CurrentFile(rt), &file)) return r;
  if (Code r = call.Integer(2, 0, &key)) return r;
  if (Code r = call.Integer(3, 1, &record)) return r;
  if (Code r = call.Integer(4, 0, &segments)) return r;
  // Zero here means that no file is current or that 0 was passed; both give an empty text, not an
  // error.
  if (file == 0) return call.ReturnText(TextValue());
  if (file < 0 || file > 0xFFFF || key < 0 || key > 0xFFFF)
    return rc::kDataOutBound;
  const std::uint16_t f = static_cast<std::uint16_t>(file);
  // The file must pass this check before its current key or its record buffer is asked for.
  if (Code c = CheckFileField(rt, f, kNoField)) return c;
  std::uint16_t k = key == 0 ? CurrentKey(rt, f) : static_cast<std::uint16_t>(key);
  if (k == 0) {
    call.ReturnNothing();
    return rc::kOk;
  }
  TextValue buffer = RecordView(rt, f, record == half::kSaved ? half::kSaved : half::kCurrent);
  if (buffer.missing()) return buffer.code();
  TextValue value = KeyValue(rt, f, k, buffer);
  if (value.missing()) return value.code();
  // A count of 0, below 0 or above 65535 becomes 0xFFFF, so the key is not cut to its first
  // segments; a count of 2 keeps the length of the first two.
  std::uint16_t n = segments <= 0 || segments > 0xFFFF ? 0xFFFF
                                                       : static_cast<std::uint16_t>(segments);
  std::uint16_t length = KeyTotalLength(rt, f, k, n);
  return call.ReturnText(TextSub(value, 0, length));
}

// IER([file]).
Code LastResult(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 1)) return r;
  Runtime& rt = call.rt();
  std::int32_t file = 0;
  if (Code r = call.Integer(1, CurrentFile(rt), &file)) return r;
  // The range is checked before the cast, since 65537 would otherwise become file 1.
  if (file < 0 || file > 0xFFFF) return rc::kDataOutBound;
  // The lookup reports the assertion for a file that is not declared.
  ControlRecord* control = FileControl(rt, static_cast<std::uint16_t>(file));
  if (!control) return rc::kDataOutBound;
  return call.ReturnInteger(control->last_status);
}

}  // namespace builtins

Code RegisterDataBuiltins(Runtime& rt) {
  struct Entry {
    std::uint16_t number;
    BuiltinHandler handler;
  };
  static constexpr Entry kEntries[] = {
      {builtin::kFileLength, builtins::FileLength}, {builtin::kFileFind, builtins::FileFind},
      {builtin::kFileRelation, builtins::FileRelation},
      {builtin::kFileLocate, builtins::FileLocate}, {builtin::kFileSelect, builtins::FileSelect},
      {builtin::kFields, builtins::Fields},         {builtin::kMacro, builtins::Macro},
      {builtin::kKey, builtins::Key},               {builtin::kLastResult, builtins::LastResult},
  };
  // The first failure ends the loop and is returned; entries before it stay registered.
  for (const Entry& e : kEntries)
    if (Code c = RegisterBuiltinHandler(rt, e.number, e.handler)) return c;
  return rc::kOk;
}

}  // namespace vendalo
