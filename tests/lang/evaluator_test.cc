/*
 * Runs expressions through Evaluate and compares the value or error code with the short outcome
 * text that Eval builds. Most tests are tables whose rows run in order on one runtime, so a row
 * that assigns a variable prepares the rows after it. The runtime is new for each test, so
 * variables and settings such as _PRECIS do not carry over. Further tests look at what an
 * evaluation leaves behind: the error record, array elements, the nesting count and the result
 * stack.
 */
#include "lang/evaluator.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/array_variables.h"
#include "lang/evaluator_test_support.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {
namespace {

using testing_support::EvaluatorTest;

// The expected outcome includes the type letter, so a number 5 ("N 5") and a text 5 ("T 5") do not
// match.
struct Case {
  const char* expression;
  const char* want;
};

class EvalTest : public EvaluatorTest {
 protected:
  // Takes the rows in the order given, which tables with assignments depend on. A mismatch is
  // reported with its expression and the remaining rows still run.
  void ExpectCases(std::span<const Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.want) << c.expression;
  }
};

TEST_F(EvalTest, PrecedenceAndAssociativity) {
  // Operators of equal rank work from left to right: "8-3-2" is 5-2 = 3, and "16/4/2" is 4/2 = 2.
  // "1<2<3" shows the same for comparisons: 1<2 gives 1 and 1<3 gives 1, while the other order
  // would end in 1<1, which is 0.
  const Case cases[] = {
      {"2+3*4", "N 14"},      {"2*3+4", "N 10"},     {"8-3-2", "N 3"},
      {"2|4*3", "N 18"},      // "|" binds tighter than "*": 2|4 = 6
      {"2*4|1", "N 10"},      {"3|1", "N 0"},        // common bit: 0
      {"(1+2)*3", "N 9"},     {"2*(3+4)", "N 14"},   {"((2))", "N 2"},
      {"16/4/2", "N 2"},      {"1+2>2", "N 1"},      {"1>0&&2>1", "N 1"},
      {"1+1==2", "N 1"},      {"2-1-1==0", "N 1"},   {"1<2<3", "N 1"},
      {"7", "N 7"},           {"1.5", "N 1.5"},      {"", "N 0"},
      {"()", "N 0"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, EmptyOperandsAndNegation) {
  // An empty operand before "-" counts as 0, so "--5" is 0-(0-5) = 5. An operand missing at the
  // end is an error, and so is an empty one combined with a text.
  const Case cases[] = {
      {"-5+2", "N -3"},   {"3*-2", "N -6"},    {"-5", "N -5"},      {"--5", "N 5"},
      {"1--1", "N 2"},    {"2*-(1+2)", "N -6"}, {"5<-3", "N 0"},    {"-3<-2", "N 1"},
      // The negation takes the rest of its own precedence level with it:
      // 3 * (0 - 2 + 1).
      {"3*-2+1", "N -3"},
      {"5+", "E 147"},    {"5*", "E 147"},     {"'a'+-1", "E 147"}, {"'a'-", "E 147"},
      {"-", "E 147"},     {"1+;2", "E 147"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, NumericOperators) {
  // Dividing by zero gives 0 and no error. "10%15" is 10 percent of 15, and the \xF7 operator
  // takes the percentage off: 200 less 10 percent is 180. That literal is split in two because the
  // hex escape would otherwise swallow the digits of "10".
  const Case cases[] = {
      {"1/3", "N 0.33"},      {"2/3", "N 0.67"},   {"-1/3", "N -0.33"},  {"2/-1", "N -2"},
      {"5/0", "N 0"},         {"10%15", "N 1.5"},  {"200\xF7" "10", "N 180"},
      {"1.25!1", "N 1.3"},    {"1.25!0", "N 1"},   {"1.25!3", "N 12.5"},
      {"1.234", "N 1.23"},    {"3&5", "N 1"},      {"2@1", "N 3"},       {"3@1", "N 0"},
      {"1&&0", "N 0"},        {"1||0", "N 1"},     {"0||0", "N 0"},      {"1@@0", "N 1"},
      {"1@@1", "N 0"},        {"0@@0", "N 0"},     {"3>2", "N 1"},       {"2>=3", "N 0"},
      {"2<=2", "N 1"},        {"1<>1", "N 0"},     {"1==1", "N 1"},      {"15D2", "N 1500"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, NumberOverflowIsAnError) {
  // Values beyond what 32 bits hold with two decimals.
  EXPECT_EQ(Eval("99999999999"), "E 155");
  EXPECT_EQ(Eval("20000000*20000000"), "E 155");
  // Both operands fit, but the sum does not: 40000000.00 is held as 4000000000 hundredths, above
  // the 32-bit limit of 2147483647.
  EXPECT_EQ(Eval("x#=20000000+20000000"), "E 155");
}

TEST_F(EvalTest, Texts) {
  // Of the arithmetic operators, "+" alone joins texts; the others give 147. Mixing a text and a
  // number under "+" or a comparison gives 128, and '1' is not converted. In "'ab'c" the
  // characters after the closing quote turn the whole operand into a literal, in capitals and with
  // its quotes.
  const Case cases[] = {
      {"'a'+'b'", "T ab"},     {"\"a\"+'b'+\"c\"", "T abc"},  {"'ab'c", "T 'AB'C"},
      {"'a#b'", "T a#b"},      {"' x '", "T  x "},            {"''", "T "},
      {"'a+b;c'", "T a+b;c"},  {"'a'*2", "E 147"},            {"'a'-'b'", "E 147"},
      {"'a'/'b'", "E 147"},    {"'a'&&'b'", "E 147"},         {"'a'|'b'", "E 147"},
      {"'a'+2", "E 128"},      {"2+'a'", "E 128"},            {"2*'a'", "E 147"},
      {"'1'>0", "E 128"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, TextComparisons) {
  // A "*" on the right of "==" makes a pattern, which ignores case: 'abc' matches 'AB*' but does
  // not equal 'ABC'. Ordering goes by unsigned bytes; with signed ones \xE9 would be negative and
  // sort before 'z'.
  const Case cases[] = {
      {"'abc'=='AB*'", "N 1"},   {"'abc'=='ab'", "N 0"},    {"'xabcx'=='*BC*'", "N 1"},
      {"'abcx'=='*BC'", "N 1"},  {"'Abcdef'=='ABC*'", "N 1"}, {"'ab'=='abc*'", "N 0"},
      {"'abc'=='*'", "N 1"},     {"'abc'=='**'", "N 1"},    {"'abc'=='*x*'", "N 0"},
      {"'abc'=='abc'", "N 1"},   {"'abc'=='ABC'", "N 0"},   {"'a*'=='a*'", "N 1"},
      {"'abc'<>'AB*'", "N 1"},   // the pattern is for "==" only
      {"'b'>'a'", "N 1"},        {"'a'<'b'", "N 1"},        {"'ab'<'abc'", "N 1"},
      {"'a'>='a'", "N 1"},       {"'a'<='b'", "N 1"},       {"'\xE9'>'z'", "N 1"},
      {"''==''", "N 1"},         {"''=='*'", "N 1"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, WildcardsOffWithAuxstatBit128) {
  ASSERT_EQ(Eval("_AUXSTAT=128"), "N 128");
  // With the bit set, "*" is compared as an ordinary character, so 'a*' still equals 'a*' below.
  EXPECT_EQ(Eval("'abc'=='AB*'"), "N 0");
  EXPECT_EQ(Eval("'xabcx'=='*BC*'"), "N 0");
  EXPECT_EQ(Eval("'a*'=='a*'"), "N 1");
  ASSERT_EQ(Eval("_AUXSTAT=64"), "N 64");  // another bit leaves the patterns on
  EXPECT_EQ(Eval("'abc'=='AB*'"), "N 1");
}

TEST_F(EvalTest, ExpressionLists) {
  // A list gives the value of its last expression that is not empty, so "5;" and ";5" are both 5.
  // An error ends the list: in "1;1+'a';3" the 3 is not reached.
  const Case cases[] = {
      {"1;2;3", "N 3"},     {"1,2", "N 2"},      {"1;'a'", "T a"},   {"'a';1", "N 1"},
      {"5;", "N 5"},        {";5", "N 5"},       {"a!=7", "N 7"},    // the list «a», «7»
      {"1:2", "N 2"},       {"1*=2", "N 2"},     {"1=>2", "N 2"},    {"1;1+'a';3", "E 128"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, NamedConstants) {
  // Constant names are case-sensitive, and an unknown one gives 0 without an error. A digit after
  // the point makes a plain number, as in ".5".
  const Case cases[] = {
      {".envvar", "N 9"},    {".dialog", "N 7"},  {".datey", "N 10000"}, {".datem", "N 100"},
      {".bottom", "N 32"},   {".envron", "N 0"},  {".dialog*2", "N 14"}, {".nothing", "N 0"},
      {".ENVVAR", "N 0"},    {".5", "N 0.5"},     {"2024*.datey", "N 20240000"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, PreparationErrors) {
  const Case cases[] = {
      {"((1)", "E 129"}, {"(1))", "E 129"}, {"a b", "E 147"}, {"a ", "E 147"},
      {"a +b", "N 0"},   {"a + b", "N 0"},  {"f(1)x", "E 147"}, {"(1)(2)", "E 147"},
      {"'a'(1)", "E 147"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, BlanksAroundOperatorsAreRemoved) {
  // The blanks are part of the test. "a + b * 2" must become 2+3*2 = 8, while the blanks inside
  // quotes have to survive in the joined text.
  ASSERT_EQ(Eval("a = 2"), "N 2");
  ASSERT_EQ(Eval("b =3"), "N 3");
  EXPECT_EQ(Eval("a +b"), "N 5");
  EXPECT_EQ(Eval("a + b * 2"), "N 8");
  EXPECT_EQ(Eval("t$ = 'x y' + ' z'"), "T x y z");
}

TEST_F(EvalTest, Assignments) {
  // The outcome is the value assigned, not the value stored: "i=2.5" gives 2.5, but i then reads
  // as 3. Chains work from the right, so "p=q=r=4" sets all three. The target must be a plain
  // variable or an array element; a sum, a constant or "(x)" gives 147.
  const Case cases[] = {
      {"x=5", "N 5"},          {"x", "N 5"},            {"x=x+1", "N 6"},
      {"a$=b$='q'", "T q"},    {"a$", "T q"},           {"b$", "T q"},
      {"a$=5", "E 128"},       {"x='t'", "E 128"},      {"n#='1'", "E 128"},
      {"a+b=3", "E 147"},      {"5=3", "E 147"},        {"'a'=3", "E 147"},
      {"(x)=3", "E 147"},      {"=3", "E 147"},         {"x=", "E 147"},
      {"x=1,y=2", "N 2"},      {"x", "N 1"},            {"y", "N 2"},
      {"i=2.5", "N 2.5"},      {"i", "N 3"},            // integers are rounded
      {"n#=2.5", "N 2.5"},     {"n#", "N 2.5"},         {"n#=-n#", "N -2.5"},
      {"p=q=r=4", "N 4"},      {"p+q+r", "N 12"},       {"x=-5", "N -5"},
      {"x=2*3+1", "N 7"},      {"x=1>0", "N 1"},        {"c$=c$+'a'", "T a"},
      {"c$=c$+'b'", "T ab"},   {"s$=''", "T "},         {"FN$TRIM(x)=1", "E 147"},
      {"x=1+y=2", "E 147"},    {"a$=b$=5", "E 128"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, AssignmentsToArrayElements) {
  // This read has to come first, because an assignment does not make an ordinary array:
  // "none(1)=1" fails with 149. An index past the end, as in "arr(9)=1", gives 168.
  EXPECT_EQ(Eval("arr(3)"), "N 0");  // reading an element makes the array
  const Case cases[] = {
      {"arr(2)=7", "N 7"},     {"arr(2)", "N 7"},       {"arr(1)+arr(2)", "N 7"},
      {"arr(1+1)*2", "N 14"},  {"arr(2.6)", "N 0"},     // 2.6 is rounded to 3
      {"arr(1)='x'", "E 128"}, {"arr(9)=1", "E 168"},   {"none(1)=1", "E 149"},
      {"m#(2;3)", "N 0"},      {"m#(1;1)=1.5", "N 1.5"}, {"m#(1,1)", "N 1.5"},
  };
  ExpectCases(cases);
}

TEST_F(EvalTest, AssignmentsToTheAccumulator) {
  // Unlike an ordinary array, this one is made by the assignment itself, with 257 elements.
  EXPECT_EQ(Eval("_#(3)=5"), "N 5");
  const ArrayDescriptor* a = FindArray(rt, "_#("_tv);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 257);
  EXPECT_EQ(a->kind, varkind::kNumber);
  EXPECT_EQ(Eval("_#(2;1)=6"), "N 6");  // element 2 + 1
  ResultMark mark(rt.results());
  const std::int32_t three[1] = {3};
  ASSERT_EQ(ReadElement(rt, "_#("_tv, three), 0);
  // Numbers are held in hundredths here, so 6 reads as 600. It has replaced the 5 stored in
  // element 3 above, since the indexes 2 and 1 are added.
  EXPECT_EQ(ResultStack::AsNumber(rt.results().TopText()), 600);
  EXPECT_EQ(Eval("_ACUMX$='A,B,C'"), "T A,B,C");
  // Keys are looked up in the list held by _ACUMX$ and counted from 0: A is 0, B is 1, C is 2.
  EXPECT_EQ(Eval("_#('C')=2"), "N 2");  // key C is element 2
  const std::int32_t two[1] = {2};
  ASSERT_EQ(ReadElement(rt, "_#("_tv, two), 0);
  EXPECT_EQ(ResultStack::AsNumber(rt.results().TopText()), 200);
  EXPECT_EQ(Eval("_#('Z')=2"), "E 168");  // not a key
  EXPECT_EQ(Eval("_#(1)='x'"), "E 128");
}

TEST_F(EvalTest, PrecisionIsReadAtEveryOperation) {
  // The value 3.00 was made with two decimals and reads with three as 0.300.
  EXPECT_EQ(Eval("_PRECIS=3"), "N 0.3");
  EXPECT_EQ(Eval("1/3"), "N 0.333");
  // The new precision already applies to the next expression of the same list: 7/2 is 3.5, which
  // rounds to 4 without decimals.
  EXPECT_EQ(Eval("_PRECIS=0;7/2"), "N 4");
}

TEST_F(EvalTest, ErrorsAreRecordedWithTheirPlace) {
  struct DetailCase {
    const char* expression;
    Code code;
    const char* detail;
  } cases[] = {
      {"a b", 147, " b"},
      {"((1)", 129, "((1)"},
      {"1+'a'", 128, "1+'a'"},
      {"x=1;y=2+'a'", 128, "y=2+'a'"},
      {"x=1;y=2+'a';z=3", 128, "y=2+'a';z=3"},
      {"5+", 147, "5+"},
      {"X{1}+1", 161, "X{1}\r\nX{1}+1"},
      {"FN$TRIM(' a ')", 147, "FN$TRIM\r\nFN$TRIM(' a ')"},
      {"1+_CALL(2)", 147, "_CALL\r\n1+_CALL(2)"},
      {"(1+'a')*2", 128, "1+'a'\r\n(1+'a')*2"},
  };
  // The detail starts at the failing expression and runs to the end of the list: "x=1;" is
  // dropped, but "z=3" is kept. If the failure lies in a nested part or a named operand, that
  // comes first, then the enclosing expression on a new line. The record is cleared per row so
  // that none is judged by its predecessor's.
  for (const auto& c : cases) {
    ClearError();
    EXPECT_EQ(Eval(c.expression), "E " + std::to_string(c.code)) << c.expression;
    EXPECT_EQ(rt.error().code, c.code) << c.expression;
    EXPECT_EQ(rt.error().module, module::kExpExec) << c.expression;
    EXPECT_EQ(Detail(), c.detail) << c.expression;
  }
}

TEST_F(EvalTest, WarningsAreNotRecorded) {
  ClearError();
  EXPECT_EQ(Eval(""), "N 0");
  EXPECT_EQ(rt.error().code, 0);
}

TEST_F(EvalTest, TheCallersTextMayMoveWhileItIsEvaluated) {
  // The expression lies in the string area, which every assignment of a
  // text variable rearranges.
  ASSERT_EQ(Eval("e$=\"a$='first',b$='second',c$=a$+b$\""), "T a$='first',b$='second',c$=a$+b$");
  ResultMark mark(rt.results());
  ASSERT_EQ(ReadVariable(rt, "e$"_tv), 0);
  TextValue in_area = rt.strings().Get(strlist::kTextValues, 3);
  // Guards the slot number used above: if another text lay there, the test would stop instead of
  // evaluating it.
  ASSERT_TRUE(in_area.Is("a$='first',b$='second',c$=a$+b$"));
  // The first assignment may already move the text that in_area points to, so the right result
  // needs an evaluator that no longer reads through it by then.
  EXPECT_EQ(Evaluate(rt, in_area), kTextResult);
  EXPECT_EQ(rt.results().TopText().str(), "firstsecond");
}

TEST_F(EvalTest, DeepNestingStopsCleanly) {
  std::string deep(5000, '(');
  deep += "1";
  deep += std::string(5000, ')');
  // The depth limit turns runaway nesting into an error code before the native stack is used up.
  // The chain of "1*-" below nests as well, because each negation takes in what follows it.
  EXPECT_EQ(Eval(deep), "E 145");
  std::string negations;
  for (int i = 0; i < 5000; ++i) negations += "1*-";
  negations += "1";
  EXPECT_EQ(Eval(negations), "E 145");
  // The count must be back at 0 after an error; levels left over would reduce the depth allowed to
  // later evaluations.
  EXPECT_EQ(rt.store<EvaluatorStore>().nesting, 0);
  std::string fine(100, '(');
  fine += "1";
  fine += std::string(100, ')');
  EXPECT_EQ(Eval(fine), "N 1");
}

TEST_F(EvalTest, FullResultStack) {
  // Pushes until the stack refuses, so that no room is left for the result of "1+1".
  while (rt.results().PushBytes(0, 0).present()) {
  }
  EXPECT_EQ(Evaluate(rt, "1+1"_tv), rc::kOutOfMemory);
}

TEST_F(EvalTest, MissingTextGivesItsCode) {
  EXPECT_EQ(Evaluate(rt, TextValue::Missing(164)), 164);
}

}  // namespace
}  // namespace vendalo
