#include "lang/operand_reader.h"

#include <cstring>

#include "core/runtime.h"
#include "lang/builtin_names.h"
#include "lang/expression_scan.h"

namespace vendalo {

// ORDER: the operator numbers of op:: (and numop:: of lang/numbers.h).
const OperatorInfo kOperators[op::kCount] = {
    {"", 0, false},     // none
    {"*", 4, false},    {"/", 4, false},  {"!", 4, false},  {"%", 4, false},
    {"\xF7", 4, false}, {"+", 3, true},   {"-", 3, false},  {"=", 0, true},
    {">", 2, true},     {"<", 2, true},   {"==", 2, true},  {">=", 2, true},
    {"<=", 2, true},    {"<>", 2, true},  {"&", 1, false},  {"|", 5, false},
    {"@", 1, false},    {"&&", 1, false}, {"||", 1, false}, {"@@", 1, false},
};

// Lookup runs from name to value, so several names may share one value, as docpath and docroot
// share 5. The array size is fixed by kNamedConstantCount: raising it without adding a row would
// leave a null name for the search to read.
const NamedConstant kNamedConstants[kNamedConstantCount] = {
    {"envron", 0},   {"lang", 0},      {"cmdline", 1},   {"apname", 2},    {"apdesc", 3},
    {"langmodule", 4}, {"docpath", 5}, {"docroot", 5},   {"helppath", 7},  {"funclist", 8},
    {"butlabels", 9}, {"maskparms", 10}, {"datem", 100}, {"datey", 10000}, {"envvar", 9},
    {"maincond", 1}, {"pdfhead", 3},   {"dialog", 7},    {"aux", 31},      {"scrbuf", 32},
    {"fsel", 33},    {"wret", 34},     {"fnparm", 35},   {"usrfil", 36},   {"fileln", 37},
    {"usrfif", 38},  {"top", 36},      {"next", 16},     {"previous", 20}, {"bottom", 32},
};

namespace {

// The characters that join the one before them into a two-character
// operator, numbered for OperatorTable.
int JoinIndex(char ch) {
  switch (ch) {
    case '=': return 0;
    case '>': return 1;
    case '<': return 2;
    case '&': return 3;
    case '@': return 4;
    case '|': return 5;
    default: return -1;
  }
}

// kOperators by text: the operator of one character, and of a character
// followed by a joining one.
struct OperatorTable {
  std::uint8_t one[256] = {};
  std::uint8_t two[256][6] = {};
  OperatorTable() {
    for (std::uint8_t o = 1; o < op::kCount; ++o) {
      const auto* t = reinterpret_cast<const unsigned char*>(kOperators[o].text);
      if (t[1] == 0) {
        one[t[0]] = o;
      } else if (JoinIndex(static_cast<char>(t[1])) >= 0) {
        two[t[0]][JoinIndex(static_cast<char>(t[1]))] = o;
      }
    }
  }
};
// After kOperators in this file, so built from it.
const OperatorTable kOperatorTable;

}  // namespace

std::uint8_t FindOperator(const char* s, std::uint16_t n) {
  const auto first = static_cast<unsigned char>(s[0]);
  if (n == 1) return kOperatorTable.one[first];
  if (n != 2) return op::kNone;
  const int j = JoinIndex(s[1]);
  return j < 0 ? op::kNone : kOperatorTable.two[first][j];
}

bool FindNamedConstant(TextValue name, std::int16_t* value) {
  for (const NamedConstant& c : kNamedConstants) {
    if (name.Is(c.name)) {
      *value = c.value;
      return true;
    }
  }
  return false;
}

namespace {

bool JoinsOperator(char ch) { return JoinIndex(ch) >= 0; }

// Reads the operator (or separator) at `k` into `out`.
void ReadOperator(TextValue t, std::uint16_t k, Operand* out) {
  char ch = t[k];
  if (ch == ';' || ch == ',') {
    // A separator is consumed alone, even when a joinable character follows it.
    out->op = op::kNone;
    out->next = static_cast<std::uint16_t>(k + 1);
    return;
  }
  std::uint16_t n = (k + 1 < t.len && JoinsOperator(t[k + 1])) ? 2 : 1;
  out->op = FindOperator(t.ptr + k, n);
  out->next = static_cast<std::uint16_t>(k + n);
}

// The kind flags that the operand's own text gives, tested in the order
// quote, "$", "#", "{", then the first character.
std::uint8_t NameKind(TextValue name) {
  bool quote = false, dollar = false, hash = false, brace = false;
  for (std::uint16_t i = 0; i < name.len; ++i) {
    switch (name[i]) {
      case '\'': case '"': quote = true; break;
      case '$': dollar = true; break;
      case '#': hash = true; break;
      case '{': brace = true; break;
      default: break;
    }
  }
  // Quotes win over the other marks, so a literal such as '$5' stays a text and is not taken for a
  // variable.
  if (quote) return kind::kText;
  if (dollar) return kind::kText | kind::kVariable;
  if (hash) return kind::kVariable;
  if (brace) return kind::kField;
  // Digits, signs and the full stop sort below "A" in ASCII and leave the kind 0; letters and "_"
  // make a variable name.
  if (!name.empty() && name.at(0) >= 'A') return kind::kVariable;
  return 0;
}

// The test for 0 is needed because strchr also finds the terminating NUL, which would make an
// unset type letter count as a text field.
bool IsTextFieldLetter(char type) { return type && std::strchr("ABCDF", type) != nullptr; }

}  // namespace

// Needs pos no greater than the text length, since the lengths are unsigned differences. For
// «abs(3)+2» read at 0, the name has length 3, the parentheses hold 1 character from 4, the
// operator is 6 and the next position is 7.
void ReadOperand(Runtime& rt, TextValue text, std::uint16_t pos, Operand* out) {
  *out = Operand();
  out->start = pos;
  std::uint16_t j = exprscan::FindOperatorChar(text, pos);
  if (j == exprscan::kNone) {
    out->length = static_cast<std::uint16_t>(text.len - pos);
    out->next = text.len;
  } else {
    out->length = static_cast<std::uint16_t>(j - pos);
    std::uint16_t k = j;
    if (text[j] == '(') {
      std::uint16_t close = exprscan::MatchingParen(text, j);
      // Without a ")" the extent is unknown, so the parenthesis fields and the kind stay 0 and the
      // rest of the text counts as used up.
      if (close == exprscan::kNone) {
        out->status = rc::kLoopFailure;
        out->next = text.len;
        out->at_end = true;
        return;
      }
      out->paren_start = static_cast<std::uint16_t>(j + 1);
      out->paren_length = static_cast<std::uint16_t>(close - j - 1);
      out->kind = kind::kParens;  // provisional, settled below
      k = static_cast<std::uint16_t>(close + 1);
      if (k < text.len && (!exprscan::IsOperatorChar(text.at(k)) || text[k] == '(')) {
        // «f(1)x» or «(1)(2)»: nothing may stand between a ")" and the
        // next operator.
        out->status = rc::kSyntaxError;
      }
    }
    // ReadOperator reads the character at k unconditionally, so a ")" that ends the text must be
    // caught first.
    if (k >= text.len) {
      out->next = text.len;
    } else if (out->status == 0) {
      ReadOperator(text, k, out);
    } else {
      // After a syntax error the position jumps to the end, so that a caller's loop cannot resume
      // in the middle of the operand.
      out->next = text.len;
    }
  }
  out->at_end = out->next >= text.len;

  // The name excludes the parentheses, so quotes or "$" among the arguments do not affect the
  // kind.
  TextValue name(text.ptr + pos, out->length);
  std::uint8_t k = NameKind(name);
  if (out->kind & kind::kParens) {
    if (name.empty()) {
      out->kind = kind::kSubExpression;
      return;
    }
    if (k == kind::kText || k == kind::kField) {
      // A literal or a field reference cannot take parentheses.
      if (out->status == 0) out->status = rc::kSyntaxError;
      // Leaving out kParens makes extent() cover the literal or reference alone.
      out->kind = k;
      return;
    }
    OperandProviders& p = Providers(rt);
    // The name's own flags are kept beside kParens, so a "$" name with parentheses is still marked
    // as a text. A name that is no built-in keeps the number 0.
    out->builtin = p.find_builtin ? p.find_builtin(rt, name) : FindBuiltin(rt, name);
    out->kind = static_cast<std::uint8_t>(k | kind::kParens | (out->builtin ? kind::kBuiltin : 0));
    return;
  }
  out->kind = k;
  if (k == kind::kField && out->status == 0) {
    OperandProviders& p = Providers(rt);
    Code c = p.resolve_field ? p.resolve_field(rt, name, &out->field) : rc::kFileOutBound;
    if (c != 0) {
      out->status = c;
    } else if (IsTextFieldLetter(out->field.type)) {
      out->kind |= kind::kText;
    }
  }
}

}  // namespace vendalo
