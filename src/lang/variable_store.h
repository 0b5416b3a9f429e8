// The variable store: the integer, number, text and array variables of the
// expression language.  Variables are global, created on first assignment
// and found by their exact name (byte for byte, letter case counting).
//
// Storage:
//   - names: string list 12, four comma lists in creation order (element 0
//     integers, 1 numbers, 2 texts, 3 arrays); a variable's index is its
//     position in its list minus 1;
//   - values: integer i is element i of typed array 7 (signed 16-bit),
//     number i element i of typed array 8 (signed 32-bit, scaled by 10 to
//     the power _PRECIS), text i string i of list 13, array i element i of
//     typed array 6 (a descriptor, lang/array_variables.h).
// The first 44 integer variables are the system variables, whose values
// are the runtime's state words (lang/system_variables.h).
//
// Values on the result stack: a number is a 4-byte temporary
// (ResultStack::PushNumber / AsNumber; an empty text counts as 0), a text
// is a temporary of its characters.  Operations that "push" leave exactly
// one new slot above the caller's top on success and none on failure;
// views of pushed values follow the lifetime rule of core/text_value.h.
//
// Names that begin with "_" are first offered to the screen-field reader
// (lang/screen_field_hook.h).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "lang/variable_index.h"

namespace vendalo {

// Kinds of variable, from the characters of the name.
namespace varkind {
inline constexpr std::uint16_t kNone = 0;  // empty, or contains "@"
inline constexpr std::uint16_t kInteger = 2;
inline constexpr std::uint16_t kText = 3;
inline constexpr std::uint16_t kNumber = 6;
inline constexpr std::uint16_t kArray = 16;  // contains "("
}  // namespace varkind

// Elements of string list 12.
namespace varlist {
inline constexpr std::uint16_t kIntegerNames = 0;
inline constexpr std::uint16_t kNumberNames = 1;
inline constexpr std::uint16_t kTextNames = 2;
inline constexpr std::uint16_t kArrayNames = 3;
}  // namespace varlist

inline constexpr std::uint16_t kNoVariable = 0xFFFF;

// The store's own state (the values live in the string area and the
// typed-array registry): the name index that finds a name without walking
// its list (lang/variable_index.h).
class VariableStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kVariables;
  explicit VariableStore(Runtime&) {}

  // True between CreateVariables and ReleaseVariables.
  bool created() const { return created_; }
  void set_created(bool on) { created_ = on; }
  VariableIndex& index() { return index_; }

 private:
  bool created_ = false;
  VariableIndex index_;
};

// Start-up: creates the typed-array registry and defines the system
// variables with their defaults.  REQUIRES: rt.CreateCoreStores() done.
// 0, 124 when already created, or the first failure's code.
[[nodiscard]] Code CreateVariables(Runtime& rt);
// Shutdown: frees the data of every array variable (owner 10), then the
// typed-array registry (owner 15).  0 or the first failing free's code.
// After it the store can be created again.
[[nodiscard]] Code ReleaseVariables(Runtime& rt);

// Kind of a name, tested in this order: "@" or empty 0; "(" 16; "$" 3;
// "#" 6; otherwise 2 (a trailing "%" is an ordinary character).  Inline:
// every variable an expression touches asks it, often more than once.
inline std::uint16_t KindOfName(TextValue name) {
  if (name.empty()) return varkind::kNone;
  // One pass over the (short) name; the tests keep their order of rank.
  bool paren = false, dollar = false, hash = false;
  for (std::uint16_t i = 0; i < name.len; ++i) {
    switch (name.ptr[i]) {
      case '@': return varkind::kNone;
      case '(': paren = true; break;
      case '$': dollar = true; break;
      case '#': hash = true; break;
      default: break;
    }
  }
  if (paren) return varkind::kArray;
  if (dollar) return varkind::kText;
  if (hash) return varkind::kNumber;
  return varkind::kInteger;
}
// Kind of the elements of an array name: the kind of the text before its
// first "(" (so "X$(" gives 3); 0 when the name has no "(".
std::uint16_t ElementKindOfName(TextValue name);

struct VariableRef {
  std::uint16_t kind = varkind::kNone;
  std::uint16_t index = kNoVariable;  // kNoVariable: not in its list
};
// Finds a name in the list of its kind.  Never creates anything.
VariableRef FindVariable(Runtime& rt, TextValue name);
// Appends the name to the list of its kind; the new index, or kNoVariable
// when the name is of kind 0, holds a "," or a quote (which the comma lists
// cannot keep), or the string area is full.  Does not check for an
// existing variable of that name (FindVariable first).
std::uint16_t CreateVariable(Runtime& rt, TextValue name);

// Pushes the value of a variable: a number for kinds 2 and 6 (an integer
// times 10 to the power _PRECIS), a copy of the text for kind 3 (a special
// name gives its text).  A variable that does not exist reads as 0 or the
// empty text and is not created.  0; 147 for kinds 0 and 16; 145 when the
// result stack is full; or the screen-field reader's code.
[[nodiscard]] Code ReadVariable(Runtime& rt, TextValue name);

// The value that ReadVariable would push for an integer or number
// variable (kinds 2 and 6), into *value without a temporary.  False, with
// nothing read, for the other kinds and for a name that the screen-field
// reader may own (it begins with "_" while the reader is registered):
// those are left to ReadVariable.
bool ReadNumericVariable(Runtime& rt, TextValue name, std::int32_t* value);

// Assigns `value` (a number temporary for kinds 2 and 6, a text for kind
// 3), creating the variable when needed.  Integers store the value divided
// by 10 to the power _PRECIS, rounded half away from zero, as 16 bits.
// On success (any code below 128) the value is pushed back by the return
// convention.  Errors: 147 kind 0 or 16; 128 a number value that is not a
// 4-byte temporary (or empty); 157 the variable cannot be created or the
// name is a read-only special name; 159/145 storage full.  Errors are
// recorded with module 4 (VARNMASSIGN).
[[nodiscard]] Code AssignVariable(Runtime& rt, TextValue name, TextValue value);
// AssignVariable that leaves nothing on the result stack (for callers that
// would only release the value pushed back).
[[nodiscard]] Code AssignVariableQuietly(Runtime& rt, TextValue name, TextValue value);
// Assigns the integer i (as the number i × 10^_PRECIS); nothing is left on
// the result stack.
[[nodiscard]] Code AssignInteger(Runtime& rt, TextValue name, std::int32_t i);
// Assigns a text to a variable or an array element and leaves nothing on
// the result stack.  Without `already_number` the text is first read as a
// number for numeric kinds; with it the text must be a 4-byte number
// temporary.  An element is named "NAME(s1,s2...)": subscripts are plain
// decimal integers separated by "," or ";", as for AssignElement.
[[nodiscard]] Code AssignFromText(Runtime& rt, TextValue name, TextValue value,
                                  bool already_number);

// Variable scope mark: taken when a script entry starts its local scope;
// rolling back to it removes every variable created since.
struct VariableScopeMark {
  std::uint16_t name_lengths[4] = {};  // byte lengths of the four name lists
  std::uint16_t arrays = 0;            // element counts of typed arrays 6, 7, 8
  std::uint16_t integers = 0;
  std::uint16_t numbers = 0;
  std::uint16_t texts = 0;             // count of string list 13
};
VariableScopeMark TakeVariableScopeMark(Runtime& rt);
// Cuts the name lists back to the mark (141 when one is shorter than at the
// mark), truncates typed arrays 7, 8 and 6 (freeing the data of removed
// arrays) and empties the strings of list 13 from the mark's count on (the
// list keeps its length; the next text variables reuse the strings).  The
// first error stops it and is returned.
[[nodiscard]] Code RollBackVariables(Runtime& rt, const VariableScopeMark& mark);

}  // namespace vendalo
