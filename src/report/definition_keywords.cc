// Definition keywords: the seven keyword tables and the lookup with its
// fallback to variables.
#include "report/definition_keywords.h"

#include <cstdio>

#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {
namespace {

// The tables, first threshold first (the order of the selection rule).
struct KeywordTable {
  std::uint16_t threshold;
  TextValue entries;
};
constexpr KeywordTable kTables[] = {
    {100,
     "ACCEPT_PRC%,WINNAME$,PROG_MODE$,PARM_FILE$,PARM_FILE_WRITE$,SOURCEFILE%,IMP_MODE%,"
     "RD_EXP$,WR_EXP$,EOT_EXP$,RD_COND$,TARGET$,LOAD_IMPORT$,MNU_IMPORT$,AUTO_IMPORT$,STRUCT$"_tv},
    {90, "DEVICE$,DOCNAME$,ACBOUND$,INDEX%,LIMITS$,AUXLOAD$,RESET$,STEPS$,PRCNAME$"_tv},
    {70,
     "ATEND$,BRKEND$,BREAK$,COND$,MAXLINE%,LINESTEP%,TOTALBASE%,CONTINUE%,EXTRASTEP%,TITLE$,WD"_tv},
    {50,
     "FD$,ALARM$,ASSIGN$,LNASSIGN$,FILEDEF$,PERFORM$,UPDFIELDS$,WIDTHS$,TYPES$,WINDOWS$,CLEAR$,"
     "ON_CONFIRM$,ON_CANCEL$,USR_COND$,IK$(1),IK$(2),IK$(3)"_tv},
    {30,
     "NUMCAB$,WRITECAB0$,WRITECABS$,WRITELINS$,FITCLC$,FTCLC$,READCABS$,READLINS$,LNINS$,LNDEL$,"
     "ALARMLINS$,BOUNDS$,DOCTYPETXT$,MODE$,FASTFIND$,FLDUPDATE$,BEGINFLD%,MAXLIN%"_tv},
    {10,
     "SCREENSIZE$,SET$,OPEN$,EDIT$,NOEDIT$,WRITE$,DOC$,DOCSETS$,HELP$,SAVED$,HIDDEN$,RELOPT%,"
     "UNICNDX%,AUTONDX%,KEYMAP%,SCANDEF$,SCANWIN$,SCANSET$,VOIDMODE%"_tv},
    {0, "MODULES$,MENU$,CALLER$,SUBMENU$,LOAD$,EXEC$,COUNTER$,MAX_IDS_ATTR%,STATMSG$"_tv},
};

// Element of list 9 that holds the qualifiers chosen by _AUX.
constexpr std::uint16_t kQualifierElement = 8;

bool HasChar(TextValue t, char c) {
  for (std::uint16_t i = 0; i < t.size(); ++i)
    if (t[i] == c) return true;
  return false;
}

// The name to look up: the entry, qualified while _AUX is not 0.  A view of
// the constant, or one new temporary.
TextValue QualifiedName(Runtime& rt, TextValue entry) {
  const std::int32_t aux = GetStateWord(rt, sysvar::kAux);
  if (aux <= 0) return entry;
  ResultMark mark(rt.results());
  TextValue qualifier = rt.results().PushCopy(
      ListField(rt.strings().Get(strlist::kMisc, kQualifierElement), ',',
                static_cast<std::uint16_t>(aux)));
  if (qualifier.missing()) return mark.Return(qualifier);
  TextValue dotted = TextJoin(rt, qualifier, "."_tv, entry);
  return mark.Return(dotted);
}

// The written value of a name in the options (unquoted for a text
// keyword); false when absent.
bool Written(Runtime& rt, TextValue params, TextValue name, TextValue* value) {
  ParamSpan s = ParamFind(rt, params, name, ParamForm::kNormal);
  if (s.code != 0) return false;
  TextValue v(params.data() + s.start, s.length);
  if (!HasChar(name, '%')) v = TextUnquote(v);
  *value = v;
  return true;
}

// The variable fallback: the value as text of the variable named `name`
// less its "%", when it exists; pushes one temporary.
TextValue VariableValue(Runtime& rt, TextValue name) {
  ResultMark mark(rt.results());
  char buf[64];
  std::uint16_t n = 0;
  const bool integer = HasChar(name, '%');
  for (std::uint16_t i = 0; i < name.size() && n < sizeof buf; ++i)
    if (name[i] != '%') buf[n++] = name[i];
  TextValue var(buf, n);
  if (FindVariable(rt, var).index == kNoVariable) return mark.Return(TextValue());
  Code r = ReadVariable(rt, var);
  if (r != 0) return mark.Return(TextValue());
  if (KindOfName(var) == varkind::kText) return mark.Return(rt.results().TopText());
  const std::int32_t number = ResultStack::AsNumber(rt.results().TopText());
  if (!integer) return mark.Return(NumberToText(rt, number));
  IntegerResult whole = NumberToInteger(rt, number);
  char digits[16];
  const int len = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(whole.value));
  return mark.Return(TextValue(digits, static_cast<std::uint16_t>(len)));
}

}  // namespace

TextValue KeywordEntry(std::uint16_t n) {
  for (const KeywordTable& t : kTables) {
    if (n >= t.threshold) {
      const std::uint16_t position = n - t.threshold;
      return position == 0 ? TextValue() : ListField(t.entries, ',', position);
    }
  }
  return TextValue();
}

bool KeywordGiven(Runtime& rt, std::uint16_t n, TextValue params) {
  TextValue entry = KeywordEntry(n);
  if (entry.empty() || params.missing()) return false;
  ResultMark mark(rt.results());
  TextValue name = QualifiedName(rt, entry);
  if (name.missing()) return false;
  TextValue value;
  return Written(rt, params, name, &value) ||
         (name.data() != entry.data() && Written(rt, params, entry, &value));
}

TextValue KeywordValue(Runtime& rt, std::uint16_t n, std::uint16_t field, TextValue params) {
  ResultMark mark(rt.results());
  TextValue entry = KeywordEntry(n);
  if (entry.empty()) return mark.Return(TextValue());
  if (params.missing()) params = TextValue();
  // The options may move with the string area: work on a copy.
  params = rt.results().PushCopy(params);
  if (params.missing()) return mark.Return(params);
  TextValue name = QualifiedName(rt, entry);
  if (name.missing()) return mark.Return(name);
  TextValue value;
  bool found = Written(rt, params, name, &value);
  if (!found && name.data() != entry.data()) found = Written(rt, params, entry, &value);
  if (!found) {
    if (HasChar(entry, '(')) return mark.Return(TextValue());
    value = VariableValue(rt, name);
    if (value.missing()) return mark.Return(value);
  }
  if (field >= 1 && field <= 65534) value = ListField(value, ',', field);
  return mark.Return(value);
}

TextValue DefinitionKeyword(Runtime& rt, std::uint16_t n, std::uint16_t field) {
  return KeywordValue(rt, n, field, rt.strings().Top(strlist::kDefinitionStack));
}

}  // namespace vendalo
