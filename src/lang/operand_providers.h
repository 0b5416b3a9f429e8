// The operands that reach beyond the expression language: field references
// FIELD{FILE} (data dictionary and record buffers), built-in calls, calls of
// names beginning with "_" (hook 2), and the bracket substitution of
// validation messages (screens).  The evaluator reaches them only through
// this small interface, so that it builds and runs before those subsystems
// exist; each of them registers its operations here when it is started.
//
// The providers live in the evaluator's store (StoreId::kEvaluator), one set
// per runtime.  Every entry may be empty; the evaluator then answers:
//   field reference, any operation     161 FILEOUTBOUND
//   built-in call                       147 SINTAXERROR
//   "_name(" call without hook 2        147 SINTAXERROR
//   bracket substitution                the text unsubstituted
// and the operand's text (the reference, or the name of the call) goes to
// the error detail as for every failing operand.  Built-ins are not removed
// features, so an absent built-in provider is a syntax error of the formula
// rather than 148.  The built-in name lookup has a standard implementation
// (FindBuiltin, lang/builtin_names.h) used when its entry is empty, so that
// a call of a built-in is never mistaken for an array element.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo {

// A resolved field reference.  What the numbers mean is the dictionary's
// business; the evaluator only keeps the handle between resolving and
// reading or writing, and reads the type letter.
struct FieldHandle {
  std::uint16_t file = 0;   // dictionary number of the file
  std::uint16_t field = 0;  // field within the file (kWholeFile for {FILE})
  char type = 0;            // the field's type letter ("N" for {FILE})
  static constexpr std::uint16_t kWholeFile = 0xFFFF;
};

// Built-in calls: the result of a call is left as one value above the
// caller's mark (result stack return convention); *is_text tells whether it
// is a text or a 4-byte number.  Returns 0, a warning below 128 (the value
// is still there) or an error (nothing is left).  A call that leaves
// nothing at all with 0 or a warning reads as the number 0.
using BuiltinCallFn = Code (*)(Runtime& rt, std::uint16_t number, TextValue name,
                               TextValue args, bool* is_text);

// Hook 2: a call of a name that begins with "_" and is not a built-in,
// with the raw argument text; the same result contract as BuiltinCallFn.
namespace hook {
inline constexpr std::uint8_t kUnderscoreCall = 2;
}
using UnderscoreCallFn = Code (*)(Runtime& rt, TextValue name, TextValue args, bool* is_text);

struct OperandProviders {
  // Resolves «FIELD{FILE}» or «{FILE}» (the operand text as written).  0
  // with *out filled, or a code (161 for an unknown file or field).
  Code (*resolve_field)(Runtime& rt, TextValue reference, FieldHandle* out) = nullptr;
  // The field's text in the current record as one new temporary (return
  // convention); for {FILE}, the file's number as a decimal text.  A missing
  // text carrying the code on failure.
  TextValue (*read_field)(Runtime& rt, const FieldHandle& field) = nullptr;
  // Writes the text into the field of the current record; 0 or a code.
  Code (*write_field)(Runtime& rt, const FieldHandle& field, TextValue text) = nullptr;

  // The built-in number (1-based) of a name, 0 when it is none.  Empty: the
  // standard lookup over environment element 8 (FindBuiltin).
  std::uint16_t (*find_builtin)(Runtime& rt, TextValue name) = nullptr;
  BuiltinCallFn call_builtin = nullptr;

  // Bracket substitution of a text with flags (one new temporary, return
  // convention).  Empty: the text is used as it is.
  TextValue (*substitute)(Runtime& rt, TextValue text, int flags) = nullptr;
};

// The evaluator's store: the providers, and the depth of the evaluations in
// progress (a guard against runaway nesting; 0 between evaluations).  The
// evaluation itself keeps its state on the C++ stack and the result stack.
class EvaluatorStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kEvaluator;
  explicit EvaluatorStore(Runtime&) {}
  OperandProviders providers;
  std::uint16_t nesting = 0;
};

inline OperandProviders& Providers(Runtime& rt) { return rt.store<EvaluatorStore>().providers; }

}  // namespace vendalo
