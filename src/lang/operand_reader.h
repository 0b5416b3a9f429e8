// Reading one operand of a prepared expression text and the operator after
// it, by scanning the text from a position; nothing is evaluated here.
//
// The operand runs from the position to the next operator character outside
// quoted sections.  When that character is "(", the operand is the name
// before it, the parenthesised part is skipped (nested parentheses counted)
// and the operator search goes on after the ")".  ";" and "," separate
// expressions of a list: operator none, and the next position is after the
// separator.  Any other operator character, joined by the next character
// when that is one of "=><&@|", is looked up in the operator table; a text
// that is not there (":", "!=", "*=" ...) also ends the expression like a
// separator.  So "<-" is "<" followed by a negative operand.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "lang/operand_providers.h"

namespace vendalo {

class Runtime;

// Operator numbers: positions in the list
// "*,/,!,%,\xF7,+,-,=,>,<,==,>=,<=,<>,&,|,@,&&,||,@@"; 0 is "none".
namespace op {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kMultiply = 1;
inline constexpr std::uint8_t kDivide = 2;
inline constexpr std::uint8_t kRound = 3;
inline constexpr std::uint8_t kPercent = 4;
inline constexpr std::uint8_t kLessPercent = 5;
inline constexpr std::uint8_t kAdd = 6;
inline constexpr std::uint8_t kSubtract = 7;
inline constexpr std::uint8_t kAssign = 8;
inline constexpr std::uint8_t kGreater = 9;
inline constexpr std::uint8_t kLess = 10;
inline constexpr std::uint8_t kEqual = 11;
inline constexpr std::uint8_t kGreaterEqual = 12;
inline constexpr std::uint8_t kLessEqual = 13;
inline constexpr std::uint8_t kNotEqual = 14;
inline constexpr std::uint8_t kBitAnd = 15;
inline constexpr std::uint8_t kBitOr = 16;
inline constexpr std::uint8_t kBitOrAt = 17;
inline constexpr std::uint8_t kLogicalAnd = 18;
inline constexpr std::uint8_t kLogicalOr = 19;
inline constexpr std::uint8_t kLogicalXor = 20;
inline constexpr std::uint8_t kCount = 21;
}  // namespace op

struct OperatorInfo {
  const char* text;        // as written (NUL-terminated; 0xF7 for op 5)
  std::uint8_t precedence;  // "|" is the highest; "=" 0 (right-associative)
  bool on_texts;           // defined for two texts (else 147 for texts)
};

// Indexed by operator number; entry 0 is "none" (precedence 0).
extern const OperatorInfo kOperators[op::kCount];

// The operator written as the 1 or 2 characters at `s` (n of them), 0 when
// it is not an operator.
std::uint8_t FindOperator(const char* s, std::uint16_t n);
inline std::uint8_t Precedence(std::uint8_t o) { return kOperators[o].precedence; }

// Kind flags of an operand.
namespace kind {
inline constexpr std::uint8_t kText = 1;        // a text: literal, "$" name or text field
inline constexpr std::uint8_t kVariable = 2;     // a "$", "#" or integer variable name
inline constexpr std::uint8_t kField = 8;        // field reference FIELD{FILE}
inline constexpr std::uint8_t kParens = 16;      // call or array with parentheses
inline constexpr std::uint8_t kBuiltin = 32;     // built-in call (with kParens)
inline constexpr std::uint8_t kSubExpression = 64;  // "(...)" with nothing before
}  // namespace kind

// Named constants: ".name" reads as the integer of the name's row.
struct NamedConstant {
  const char* name;
  std::int16_t value;
};
inline constexpr std::uint16_t kNamedConstantCount = 30;
extern const NamedConstant kNamedConstants[kNamedConstantCount];
// The value of the constant «name» (without the full stop); false when the
// name is not in the table.
bool FindNamedConstant(TextValue name, std::int16_t* value);

// One operand and the operator after it.  Positions are offsets into the
// text that was read.
struct Operand {
  std::uint16_t start = 0;        // the operand's text (for a call: the name)
  std::uint16_t length = 0;
  std::uint16_t paren_start = 0;  // contents of the parentheses (kParens)
  std::uint16_t paren_length = 0;
  std::uint16_t next = 0;         // after the operator or separator
  std::uint8_t op = op::kNone;    // operator after the operand
  std::uint8_t kind = 0;          // kind:: flags
  std::uint16_t builtin = 0;      // built-in number, 0 when none
  bool at_end = false;            // nothing follows: the text is used up
  Code status = 0;                // 0, or why the operand cannot be read
  FieldHandle field;              // kField, when resolved

  bool has_parens() const { return kind & (kind::kParens | kind::kSubExpression); }
  // The whole written operand, parentheses included.
  std::uint16_t extent() const {
    return has_parens() ? static_cast<std::uint16_t>(paren_start + paren_length + 1 - start)
                        : length;
  }
  // Nothing before the next operator: reads as 0 with the status 123.
  bool empty() const { return length == 0 && !has_parens(); }
};

// Reads the operand at `pos` of the prepared `text`.  Resolves a field
// reference through the providers (its code goes into `status`) and looks
// up built-in names.  `status` is also set to
//   129 when a "(" has no matching ")",
//   147 when something other than an operator character follows the ")",
//       or when a text literal or field reference is followed by "(".
void ReadOperand(Runtime& rt, TextValue text, std::uint16_t pos, Operand* out);

}  // namespace vendalo
