/*
 * Translates between option codes and keyword names, and reads an option's value out of a screen's
 * option text. A code is a list's base plus the name's position in that list. Reading goes from
 * the code to the keyword, with a prefix when kAux is set, then to ParamFind, which locates the
 * value. OptionValue and OptionInteger both rest on FindOption, so prefix and quote handling are
 * the same for either.
 */
#include "screen/option_keywords.h"

#include "core/list_ops.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/system_variables.h"

namespace vendalo {

namespace {

// The name at position p has code base + p, counted from 1, so a base itself names nothing.
// Inserting a name shifts the codes after it, and a list must end before the next base: base 10
// has 19 names, up to 29.
struct KeywordList {
  std::uint16_t base;
  TextValue names;
};

// Highest base first: the first base below n gives the list.
constexpr KeywordList kLists[] = {
    {100,
     "ACCEPT_PRC%,WINNAME$,PROG_MODE$,PARM_FILE$,PARM_FILE_WRITE$,SOURCEFILE%,IMP_MODE%,"
     "RD_EXP$,WR_EXP$,EOT_EXP$,RD_COND$,TARGET$,LOAD_IMPORT$,MNU_IMPORT$,AUTO_IMPORT$,STRUCT$"_tv},
    {90, "DEVICE$,DOCNAME$,ACBOUND$,INDEX%,LIMITS$,AUXLOAD$,RESET$,STEPS$,PRCNAME$"_tv},
    {70,
     "ATEND$,BRKEND$,BREAK$,COND$,MAXLINE%,LINESTEP%,TOTALBASE%,CONTINUE%,EXTRASTEP%,TITLE$,"
     "WD"_tv},
    {50,
     "FD$,ALARM$,ASSIGN$,LNASSIGN$,FILEDEF$,PERFORM$,UPDFIELDS$,WIDTHS$,TYPES$,WINDOWS$,CLEAR$,"
     "ON_CONFIRM$,ON_CANCEL$,USR_COND$,IK$(1),IK$(2),IK$(3)"_tv},
    {30,
     "NUMCAB$,WRITECAB0$,WRITECABS$,WRITELINS$,FITCLC$,FTCLC$,READCABS$,READLINS$,LNINS$,"
     "LNDEL$,ALARMLINS$,BOUNDS$,DOCTYPETXT$,MODE$,FASTFIND$,FLDUPDATE$,BEGINFLD%,MAXLIN%"_tv},
    {10,
     "SCREENSIZE$,SET$,OPEN$,EDIT$,NOEDIT$,WRITE$,DOC$,DOCSETS$,HELP$,SAVED$,HIDDEN$,RELOPT%,"
     "UNICNDX%,AUTONDX%,KEYMAP%,SCANDEF$,SCANWIN$,SCANSET$,VOIDMODE%"_tv},
    {0, "MODULES$,MENU$,CALLER$,SUBMENU$,LOAD$,EXEC$,COUNTER$,MAX_IDS_ATTR%,STATMSG$"_tv},
};

constexpr std::uint16_t kPrefixList = 8;  // element of string list 9

}  // namespace

// Code 60 passes over 100, 90 and 70, then takes element 10 of the list at 50, WINDOWS$. A code
// equal to a base gives an empty text.
TextValue OptionKeyword(std::uint16_t n) {
  if (n == 0 || n > kw::kLast) return TextValue();
  for (const KeywordList& l : kLists) {
    if (n > l.base || (l.base == 0 && n > 0)) {
      if (n == l.base) return TextValue();
      return ListField(l.names, ',', static_cast<std::uint16_t>(n - l.base));
    }
    if (n == l.base) return TextValue();
  }
  return TextValue();
}

// The inverse, for names without a prefix: ALARM$ is second in the list at 50 and gives 52. 0
// means unknown, which no keyword has as its code.
std::uint16_t OptionKeywordCode(TextValue name) {
  if (name.missing() || name.empty()) return 0;
  for (const KeywordList& l : kLists) {
    const std::uint16_t at = ListFind(l.names, name, ',');
    if (at) return static_cast<std::uint16_t>(l.base + at);
  }
  return 0;
}

TextValue OptionKeywordFullName(Runtime& rt, std::uint16_t n) {
  ResultMark mark(rt.results());
  const TextValue name = OptionKeyword(n);
  // A positive kAux picks a prefix from the list, and the key becomes prefix, dot, name; otherwise
  // the bare name is used.
  const std::int32_t aux = GetStateWord(rt, sysvar::kAux);
  if (aux <= 0 || name.empty()) return mark.Return(name);
  const TextValue prefix =
      ListField(rt.strings().Get(strlist::kMisc, kPrefixList), ',', static_cast<std::uint16_t>(aux));
  TextValue dotted = rt.results().PushConcat(prefix, "."_tv);
  if (dotted.missing()) return mark.Return(dotted);
  return mark.Return(rt.results().PushConcat(dotted, name));
}

// On false, *start and *length are left untouched, so callers must test the answer first.
bool FindOption(Runtime& rt, TextValue options, std::uint16_t n, std::uint16_t* start,
                std::uint16_t* length) {
  if (options.missing() || options.empty()) return false;
  ResultMark mark(rt.results());
  const TextValue key = OptionKeywordFullName(rt, n);
  if (key.missing() || key.empty()) return false;
  const ParamSpan span = ParamFind(rt, options, key, ParamForm::kNormal);
  if (span.code != 0 || span.start == 0xFFFF) return false;
  std::uint16_t s = span.start, len = span.length;
  // One matching pair of quotes is dropped: start 12, length 4 becomes 13 and 2. The length test
  // keeps a lone quote from pairing with itself.
  if (len >= 2) {
    const char q = options[s];
    if ((q == '\'' || q == '"') && options[s + len - 1] == q) {
      ++s;
      len = static_cast<std::uint16_t>(len - 2);
    }
  }
  *start = s;
  *length = len;
  return true;
}

TextValue OptionValue(Runtime& rt, TextValue options, std::uint16_t n) {
  std::uint16_t start = 0, length = 0;
  if (!FindOption(rt, options, n, &start, &length)) return TextValue();
  // A view into options, not a copy: it is valid only as long as that text stays in place.
  return TextValue(options.ptr + start, length);
}

// The fallback covers only an option that is not found; one that is present but empty still goes
// through TextInteger.
std::int32_t OptionInteger(Runtime& rt, TextValue options, std::uint16_t n,
                           std::int32_t fallback) {
  std::uint16_t start = 0, length = 0;
  if (!FindOption(rt, options, n, &start, &length)) return fallback;
  return TextInteger(TextValue(options.ptr + start, length));
}

}  // namespace vendalo
