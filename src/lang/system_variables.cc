#include "lang/system_variables.h"

#include <cstring>

#include "core/list_ops.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/typed_arrays.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"

namespace vendalo {

// The position in this list, counted from 0, is the state-word number: _PRECIS stands at 32.
// Inserting a name in the middle would shift the later ones, and kSystemVariables has to follow
// the same order. Names without "=" start at 0.
const char kSystemIntegerDefinitions[] =
    "_AUXSTAT,_RELRES,_CURFIL,_CUREDFLD,_DEVHIG=24,_DEVWID=80,_DEVLIN,_DEVPOS,_DEVPAG,_CURROW,"
    "_STAT,_LASTKEY=4,_SGN,_UPSTAT=1,_IER,_SYSCOMPAT,_SQLSTK,_COUNT,_HCOUNT,_ADMSTAT,_COMPAT,"
    "_SCRSTAT,_LMAX,_LNUM,_LLST,_HNUM,_SAFE,_LB=128,_AUX,_KEYMAP,_SERIAL,_TRACE=1,_PRECIS=2,"
    "_BYEAR=2000,_BKYEAR=80,_DX,_INHND,_OUTHND,_DATE,_DOCST,_WMAXROW,_USER01,_USER02,_USER03";
const char kSystemTextDefinitions[] = "_ACUM$,_ACUMX$,_LTEXT$";

namespace {

struct SystemVariable {
  const char* name;
  std::int32_t value;
};

// The same list as kSystemIntegerDefinitions, by state-word number.
constexpr SystemVariable kSystemVariables[sysvar::kTotal] = {
    {"_AUXSTAT", 0},   {"_RELRES", 0},  {"_CURFIL", 0},  {"_CUREDFLD", 0}, {"_DEVHIG", 24},
    {"_DEVWID", 80},   {"_DEVLIN", 0},  {"_DEVPOS", 0},  {"_DEVPAG", 0},   {"_CURROW", 0},
    {"_STAT", 0},      {"_LASTKEY", 4}, {"_SGN", 0},     {"_UPSTAT", 1},   {"_IER", 0},
    {"_SYSCOMPAT", 0}, {"_SQLSTK", 0},  {"_COUNT", 0},   {"_HCOUNT", 0},   {"_ADMSTAT", 0},
    {"_COMPAT", 0},    {"_SCRSTAT", 0}, {"_LMAX", 0},    {"_LNUM", 0},     {"_LLST", 0},
    {"_HNUM", 0},      {"_SAFE", 0},    {"_LB", 128},    {"_AUX", 0},      {"_KEYMAP", 0},
    {"_SERIAL", 0},    {"_TRACE", 1},   {"_PRECIS", 2},  {"_BYEAR", 2000}, {"_BKYEAR", 80},
    {"_DX", 0},        {"_INHND", 0},   {"_OUTHND", 0},  {"_DATE", 0},     {"_DOCST", 0},
    {"_WMAXROW", 0},   {"_USER01", 0},  {"_USER02", 0},  {"_USER03", 0},
};

// Special names and their texts, matched by position.
constexpr const char kSpecialNames[] = "lf$,tab$,pchr$,null$";
constexpr TextValue kSpecialTexts[] = {"\r\n"_tv, "\t"_tv, "\\"_tv, ""_tv};

TextValue Constant(const char* s) {
  return TextValue(s, static_cast<std::uint16_t>(std::strlen(s)));
}

// Defines the items of one definition text in order.
Code DefineItems(Runtime& rt, TextValue definitions) {
  std::uint16_t n = ListCount(definitions, ',');
  for (std::uint16_t f = 1; f <= n; ++f) {
    // Declared inside the loop so that the mark covers the temporary of a single item, not those
    // of the whole list.
    ResultMark mark(rt.results());
    TextValue item = ListField(definitions, ',', f);
    std::uint16_t eq = TextFindChar(item, 0, '=', Scan::kPlain);
    // «_TRACE=1» has its "=" at 6, which gives the name «_TRACE» and the default «1».
    TextValue name = eq == kNone ? item : TextSub(item, 0, eq);
    TextValue def = eq == kNone ? TextValue() : TextSub(item, eq + 1);
    TextValue value;
    // Numeric defaults are pushed scaled by the precision in force at that moment: «80» becomes 80
    // while _PRECIS reads 0 and 8000 once it reads 2.
    if (KindOfName(name) == varkind::kText)
      value = rt.results().PushCopy(def);
    else
      value = rt.results().PushNumber(TextIntegerToNumber(rt, def).value);
    if (value.missing()) return value.code();
    Code c = AssignVariable(rt, name, value);
    // Warnings do not stop the list. After an error the items already assigned stay defined.
    if (IsError(c)) return c;
  }
  return rc::kOk;
}

}  // namespace

TextValue SystemVariableName(std::uint16_t n) {
  if (n >= sysvar::kTotal) return TextValue();
  return Constant(kSystemVariables[n].name);
}

// Gives the starting value from the table, not the current content of the state word.
std::int32_t SystemVariableDefault(std::uint16_t n) {
  return n < sysvar::kTotal ? kSystemVariables[n].value : 0;
}

// Calling this again assigns the starting values again, overwriting what the variables held.
Code DefineSystemVariables(Runtime& rt) {
  if (!rt.store<TypedArrays>().exists()) return rc::kStructMemError;
  Code c = DefineItems(rt, Constant(kSystemIntegerDefinitions));
  if (IsError(c)) return c;
  return DefineItems(rt, Constant(kSystemTextDefinitions));
}

// Keeps the low 16 bits without a range error: 70000 is stored as 4464.
Code SetStateWord(Runtime& rt, std::uint16_t n, std::int32_t value) {
  const std::int16_t v = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return rt.store<TypedArrays>().Put(tarray::kIntegers, n, &v, 2);
}

// One matching bit is enough. Masks belong within the low 16 bits, because a negative word has all
// higher bits set after sign extension.
bool TestStateBits(Runtime& rt, std::uint16_t n, std::int32_t mask) {
  return (GetStateWord(rt, n) & mask) != 0;
}

bool ChangeStateBits(Runtime& rt, std::uint16_t n, std::int32_t mask, bool on) {
  std::int32_t w = GetStateWord(rt, n);
  w = on ? (w | mask) : (w & ~mask);
  (void)SetStateWord(rt, n, w);
  // Reads the word back, so the answer reflects what is really stored even if the write failed.
  return TestStateBits(rt, n, mask);
}

// The name needs its full stop and at least one more character. For «.tab$» the list search gives
// 2, counted from 1, hence the subtraction when indexing the texts.
TextValue SpecialText(TextValue name) {
  if (name.size() < 2 || name[0] != '.') return TextValue::Missing(rc::kBadInputData);
  std::uint16_t f = ListFind(Constant(kSpecialNames), TextSub(name, 1), ',');
  if (f == 0) return TextValue::Missing(rc::kBadInputData);
  return kSpecialTexts[f - 1];
}

}  // namespace vendalo
