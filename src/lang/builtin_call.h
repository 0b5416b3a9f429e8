// Calling a built-in function: the argument stack and the protocol between
// the evaluator and a built-in's handler.
//
// The evaluator hands over the built-in's number and the raw text of its
// argument list (the contents of the parentheses, already prepared).  The
// arguments are the parts of that text between ";" or "," outside quoted
// sections and nested parentheses; "f()" has none, "f(a;)" two.  Depending
// on the built-in (builtin_table.h) none, the first, the first four or all
// of them (up to 16) are evaluated, in order, and pushed on the argument
// stack, string list 35, each with its type noted:
//   - a number as its 4-byte scaled value,
//   - a text as its characters,
//   - an argument whose expression is empty as the null marker, the single
//     character ESC (27), which reads back as the empty text, and as the
//     default when a number is wanted.
// The first argument whose evaluation gives 128 or more (or 122, User
// Canceled) stops the call with that code.  Then the handler runs: it reads
// its arguments through BuiltinCall and leaves its result with Return*.
// Afterwards the result is copied to the caller's mark, the argument stack
// is cut back to its length before the call, and the code is the handler's,
// or else that of the cut.  A call that returns no value reads as the number
// 0 (the evaluator's rule for calls that leave nothing).
//
// SQLCHILD evaluates its arguments one SQL level deeper: _SQLSTK is raised
// by 1 (above 7: 159, STROUTBOUND, and nothing is evaluated), _CURROW and
// _IER are saved and _CURROW set to 0; afterwards all three are restored.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

inline constexpr std::uint16_t kMaxBuiltinArguments = 16;
inline constexpr char kNullMarker = 27;  // ESC: an argument with an empty expression
inline constexpr std::int32_t kMaxSqlLevel = 7;

enum class ArgType : std::uint8_t { kNull = 0, kNumber = 1, kText = 2 };

// The argument stack's bookkeeping: the type of every entry of string list
// 35, by position.  The string area holds at most 2048 strings, so a fixed
// table covers every position.
class ArgumentStack final {
 public:
  explicit ArgumentStack(Runtime& rt) : rt_(rt) {}
  std::uint16_t depth() const;
  // Pushes a value of the given type: a number as its 4 bytes, a text as
  // it is, kNull as the null marker (the value is then ignored).
  [[nodiscard]] Code Push(ArgType type, std::int32_t number, TextValue text);
  ArgType TypeAt(std::uint16_t position) const;
  // The entry as stored (string-area lifetime: valid until the string area
  // next changes).
  TextValue At(std::uint16_t position) const;
  // Cuts the stack back to `depth` entries; 0 or the string area's code.
  [[nodiscard]] Code CutTo(std::uint16_t depth);

 private:
  Runtime& rt_;
  ArgType types_[2048] = {};
};

// One call in progress, as its handler sees it.  Argument numbers are
// 1-based in the order written.  Handlers leave at most one value with
// ReturnNumber / ReturnText; temporaries they push are released.
class BuiltinCall final {
 public:
  BuiltinCall(Runtime& rt, std::uint16_t number, TextValue name, TextValue args,
              std::uint16_t mark, std::uint16_t stack_base);

  Runtime& rt() const { return rt_; }
  std::uint16_t number() const { return number_; }
  TextValue name() const { return name_; }
  // The raw argument list (a view into the caller's expression, valid for
  // the whole call).
  TextValue args() const { return args_; }

  // Number of arguments written.
  std::uint16_t count() const { return count_; }
  // 0 when lo <= count() <= hi, else 147 (wrong number of arguments).
  [[nodiscard]] Code ExpectCount(std::uint16_t lo, std::uint16_t hi) const {
    return count_ >= lo && count_ <= hi ? 0 : rc::kSyntaxError;
  }
  // The written text of argument i (unevaluated; empty when i > count()).
  TextValue Raw(std::uint16_t i) const;
  // The written text from argument i to the end of the list.
  TextValue RawFrom(std::uint16_t i) const;

  // Number of arguments that were evaluated onto the argument stack.
  std::uint16_t evaluated() const { return evaluated_; }
  // kNull for an argument that was not evaluated or not given.
  ArgType Type(std::uint16_t i) const;
  // True when argument i was evaluated and is not the null marker.
  bool Given(std::uint16_t i) const { return Type(i) != ArgType::kNull; }
  bool IsText(std::uint16_t i) const { return Type(i) == ArgType::kText; }
  bool IsNumber(std::uint16_t i) const { return Type(i) == ArgType::kNumber; }

  // The scaled number of argument i; `fallback` when it is not given (or is
  // the null marker).  128 when it is a text.
  [[nodiscard]] Code Number(std::uint16_t i, std::int32_t fallback, std::int32_t* out) const;
  // The number rounded to a whole integer (not cut to 16 bits).
  [[nodiscard]] Code Integer(std::uint16_t i, std::int32_t fallback, std::int32_t* out) const;
  // A copy of text argument i on the result stack (so that it outlives
  // changes of the string area); `fallback` when it is not given, the empty
  // text for the null marker.  128 when it is a number, 145 when the stack
  // is full.
  [[nodiscard]] Code Text(std::uint16_t i, TextValue fallback, TextValue* out) const;
  // As Text, but a number argument is written with _PRECIS decimals.
  [[nodiscard]] Code TextOrNumber(std::uint16_t i, TextValue fallback, TextValue* out) const;

  // The call's result (replacing any earlier one); 0 or 145.
  [[nodiscard]] Code ReturnNumber(std::int32_t value);
  // A present text; a missing one gives its code and no result.
  [[nodiscard]] Code ReturnText(TextValue text);
  // An integer as a scaled number (155 when it does not fit).
  [[nodiscard]] Code ReturnInteger(std::int64_t value);
  // Drops the result (the call then reads as the number 0).
  void ReturnNothing();

  bool has_result() const { return has_result_; }
  bool result_is_text() const { return result_text_; }
  std::uint16_t mark() const { return mark_; }

 private:
  friend Code RunBuiltinCall(BuiltinCall&, bool*);
  void Split();

  Runtime& rt_;
  std::uint16_t number_;
  TextValue name_;
  TextValue args_;
  std::uint16_t mark_;
  std::uint16_t stack_base_;
  std::uint16_t count_ = 0;
  std::uint16_t evaluated_ = 0;
  // Start and end of each written argument within args_ (first 16 kept;
  // the count goes on beyond them).
  std::uint16_t starts_[kMaxBuiltinArguments + 1] = {};
  std::uint16_t ends_[kMaxBuiltinArguments + 1] = {};
  bool has_result_ = false;
  bool result_text_ = false;
};

// The end of the argument that starts at `from` in an argument list: the
// next ";" or "," outside quoted sections and nested parentheses, or the
// end of the text.
std::uint16_t ArgumentEnd(TextValue args, std::uint16_t from);

// Evaluates the arguments of a call set up by the caller, runs the handler
// of its number and cleans up as described at the top of this file.
[[nodiscard]] Code RunBuiltinCall(BuiltinCall& call, bool* is_text);

// The evaluator's built-in call provider (BuiltinCallFn of
// lang/operand_providers.h): runs built-in `number` on the raw argument
// list `args`.  0, a warning or an error; *is_text tells the result's type
// when one is left above the caller's mark.
[[nodiscard]] Code CallBuiltin(Runtime& rt, std::uint16_t number, TextValue name, TextValue args,
                               bool* is_text);

}  // namespace vendalo
