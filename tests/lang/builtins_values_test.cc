// The built-ins over values, lists and texts, as expressions use them.
#include <gtest/gtest.h>

#include "lang/builtin_test_support.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

using ValueBuiltins = BuiltinsTest;

TEST_F(ValueBuiltins, LengthsAndLists) {
  const EvalCase cases[] = {
      {"FN#SLEN('abc')", "N 3"},
      {"FN#SLEN('')", "N 0"},
      {"FN#SLEN(5)", "E 128"},  // a number where a text is wanted
      {"FN#SLEN()", "E 147"},
      {"FN#SLEN('a';'b')", "E 147"},
      // FN#PARM, four forms.
      {"FN#PARM('a,b,c')", "N 3"},
      {"FN#PARM('')", "N 0"},
      {"FN#PARM('a,b,c';'c')", "N 3"},
      {"FN#PARM('a,b,c';'x')", "N 0"},
      {"FN#PARM('a,b,c';'b';'10,20,30')", "N 20"},
      {"FN#PARM('a,b,c';'x';'10,20,30')", "N 0"},
      {"FN#PARM('a,b,c';'c';'1,2,3.25')", "N 3.25"},
      {"FN#PARM('1-5,10-20';12;0)", "N 2"},
      {"FN#PARM('1-5,10-20';3;0)", "N 1"},
      {"FN#PARM('1-5,10-20';7;0)", "N 0"},
      {"FN#PARM('a,b';2)", "E 128"},  // the item must be a text
      {"FN#PARM('a';'b';'c';'d')", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(ValueBuiltins, TextFunctions) {
  const EvalCase cases[] = {
      {"FN$MIDS('abcdef';2;3)", "T bcd"},
      {"FN$MIDS('abcdef';-2)", "T ef"},
      {"FN$MIDS('abcdef';-3;2)", "T de"},
      {"FN$MIDS('abcdef';-9;2)", "T ab"},  // before the start: from the first
      {"FN$MIDS('abcdef';3)", "T cdef"},
      {"FN$MIDS('abcdef';3;)", "T cdef"},  // null count: to the end
      {"FN$MIDS('abcdef';9;2)", "T "},
      {"FN$MIDS('abcdef';2;0)", "T "},
      {"FN$MIDS('abcdef';2;-1)", "T "},
      {"FN$MIDS('abcdef')", "E 147"},
      {"FN$MIDS('abcdef';'2')", "E 128"},
      {"FN$PARM('a,b,c';2)", "T b"},
      {"FN$PARM('a;b';2;59)", "T b"},
      {"FN$PARM('a,b,c')", "T "},  // n defaults to 65535: no such field
      {"FN$PARM('a,b,c';9)", "T "},
      {"FN$PARM(\"'x,y',z\";1)", "T 'x,y'"},
      {"FN$TRIM('  ab  ')", "T ab"},
      {"FN$TRIM('  ab  ';'LEFTTRIM')", "T ab  "},
      {"FN$TRIM('  ab  ';'RIGHTRIM')", "T   ab"},
      {"FN$TRIM('  ab  ';'BOTHTRIM')", "T ab"},
      {"FN$TRIM('  ab  ';)", "T ab"},  // null mode: the default
      {"FN$TRIM('ab';'FIT')", "T AB"},
      {"FN$TRIM(' ab ';'FIT')", "T ab"},
      {"FN$TRIM(\"'ab'\";'FIT')", "T ab"},
      {"FN$TRIM(12.5)", "T 12.5"},
      {"FN$TRIM('ab';'BOTH')", "E 147"},
      {"FN$TRIM('ab';'fit')", "E 147"},
      {"FN$CHNG('a-b-c';'-';'+')", "T a+b+c"},
      {"FN$CHNG('a-b-c';'-')", "T abc"},
      {"FN$CHNG(\"a-'-'-c\";'-';'+')", "T a+'-'+c"},   // mode 0: quote-aware
      {"FN$CHNG(\"a-'-'-c\";'-';'+';1)", "T a+'+'+c"},  // plain
      {"FN$CHNG('abc';'UCASE')", "T ABC"},
      {"FN$CHNG('AbC';'LCASE')", "T abc"},
      {"FN$CHNG('a   b';'CLEAN')", "T a b"},
      {"FN$CHNG(\"'a   b'  c\";'CLEAN')", "T 'a   b' c"},
      {"FN$CHNG('a1b2c3';'FILTER';'0123456789')", "T 123"},
      {"FN$CHNG('aabbc';'FILTER';'aabb';'xy')", "T xyc"},
      {"FN$CHNG('abc')", "E 147"},
      {"FN$CHNG('abc';1)", "E 128"},
      {"FN$CHRS(65;3)", "T AAA"},
      {"FN$CHRS(65)", "T A"},
      {"FN$CHRS('ab';2)", "T abab"},
      {"FN$CHRS(65;0)", "T "},
      {"FN$CHRS(256)", "E 147"},
      {"ENVELOP$('x')", "T 'x'"},
      {"ENVELOP$('x';40)", "T (x)"},
      {"ENVELOP$('x';91)", "T [x]"},
      {"ENVELOP$(1)", "E 128"},
      {"FN$MASK('###.##';12.5)", "T  12.50"},
      {"EXP$('$1_+$2_';a;b)", "T a+b"},
      {"EXP$('$2_-$1_';x*y;FN$MIDS(a;1;2))", "T y-x"},  // operands, not arguments
      {"EXP$('[$1_][$2_]';FN$MIDS(a;1;2);(b+c))", "T [FN$MIDS(a;1;2)][(b+c)]"},
      {"EXP$('$1_$1_$3_';'q')", "T 'q''q'$3_"},
      {"EXP$('none')", "T none"},
      {"EXP$(5;a)", "E 128"},
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(ValueBuiltins, NamesInAnyCase) {
  const EvalCase cases[] = {
      {"fn$trim(' q ')", "T q"},
      {"Fn#SLen('abcd')", "N 4"},
      {"envelop$('x')", "T 'x'"},
      // A name that is no built-in followed by "(" is an array element.
      {"FN#NOPE(1)", "N 0"},
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(ValueBuiltins, ChoicesEvaluateOnlyTheChosenBranch) {
  const EvalCase cases[] = {
      {"CHK#(1;5;6)", "N 5"},
      {"CHK#(0;5;6)", "N 6"},
      {"CHK#(0;5)", "N 0"},
      {"CHK#(2-2;5;6)", "N 6"},
      {"CHK#('1';5;6)", "N 5"},  // a text condition is read as a number
      {"CHK$(0;'a';'b')", "T b"},
      {"CHK$(1;'a';'b')", "T a"},
      {"CHK$(0;'a')", "T "},
      {"CHK$(1;)", "T "},
      // A result of the other type: 125; at the top a text with 125 is empty.
      {"CHK#(1;'a')", "T "},
      {"CHK$(1;5)", "N 5 W125"},
      {"FN#SLEN(CHK$(1;'abc'))", "N 3"},
      {"CHK#(1)", "E 147"},
      {"CHK#(1;2;3;4)", "E 147"},
      {"CHK#(1;'a'*2)", "E 147"},  // the chosen branch's error
      {"CHK#(0;'a'*2;3)", "N 3"},  // the other branch is never evaluated
      {"X=7", "N 7"},
      {"CHK#(0;X=1;2)", "N 2"},
      {"X", "N 7"},
      {"CHK#(1;2;X=1)", "N 2"},
      {"X", "N 7"},
      {"CHK#(1;X=3;2)", "N 3"},
      {"X", "N 3"},
  };
  EXPECT_EVAL_CASES(cases);
}

}  // namespace
}  // namespace vendalo
