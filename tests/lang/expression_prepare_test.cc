/*
 * Checks the pass that turns an expression's source into its prepared form: blanks beside
 * operators are dropped, parentheses are counted and the _ACCEPT macros are expanded. An accepted
 * source comes back as text; a refused one comes back as a missing text with an error code, and
 * the offending part is put in the error detail. The tests also watch the result stack, since
 * preparation may leave one temporary on success but none on failure.
 */
#include "lang/expression_prepare.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

class PrepareTest : public TextTest {
 protected:
  // The prepared form of `in`, made with at most one temporary above the mark.
  void ExpectPrepared(const char* in, const char* want) {
    std::uint16_t mark = rt.results().TakeMark();
    TextValue out = PrepareExpression(rt, TextFromC(in));
    EXPECT_EQ(Show(out), want) << in;
    // An upper limit and not an exact count, because a text that needs no change comes back
    // without a temporary. The release comes last, as the output may lie in that temporary.
    EXPECT_LE(rt.results().top(), mark + 1) << in;
    rt.results().ReleaseTo(mark);
  }
};

TEST(ExpressionChars, OperatorCharacters) {
  const std::string ops = "*/!%\xF7+-(;,:)=><&@|";
  // Going through all 256 byte values catches an extra operator character as well as a lacking
  // one. The cast to unsigned char keeps codes above 127, such as \xF7, from becoming negative.
  for (int ch = 0; ch < 256; ++ch) {
    bool want = ops.find(static_cast<char>(ch)) != std::string::npos;
    EXPECT_EQ(IsOperatorChar(static_cast<unsigned char>(ch)), want) << ch;
  }
}

TEST_F(PrepareTest, AcceptedTexts) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"a+b", "a+b"},
      {"a + b", "a+b"},
      {"a +b", "a+b"},
      {"a+ b", "a+b"},
      {"a   +   b", "a+b"},
      {"x = 'a b' + \" c d \"", "x='a b'+\" c d \""},  // quoted blanks stay
      {"f( 1 ; 2 )", "f(1;2)"},
      {"( 1 )", "(1)"},
      {"'a''b'", "'a''b'"},
      {"a ;b", "a;b"},
  };
  for (const auto& c : cases) ExpectPrepared(c.in, c.out);
}

TEST_F(PrepareTest, UnchangedTextIsReturnedAsItIs) {
  TextValue in = "a+b*(c-1)"_tv;
  std::uint16_t mark = rt.results().TakeMark();
  TextValue out = PrepareExpression(rt, in);
  // The same pointer, not just the same characters: nothing was copied, so the result is valid
  // only as long as the caller's text is.
  EXPECT_EQ(out.ptr, in.ptr);
  EXPECT_EQ(rt.results().top(), mark);
}

TEST_F(PrepareTest, UnbalancedParentheses) {
  const char* cases[] = {"((1)", "(1))", "f(", ")", "a)+(b"};
  for (const char* in : cases) {
    // Removes the detail of the previous row, which could otherwise satisfy or spoil the check
    // below.
    DeleteErrorDetail(rt);
    std::uint16_t mark = rt.results().TakeMark();
    TextValue out = PrepareExpression(rt, TextFromC(in));
    if (std::string(in) == "a)+(b") {
      // Equally many: the count is all that preparation checks.
      EXPECT_TRUE(out.present()) << in;
      // This text is accepted, so the checks for a refusal do not apply to it.
      continue;
    }
    EXPECT_EQ(out.code(), rc::kLoopFailure) << in;
    EXPECT_EQ(ErrorDetail(rt).str(), in);
    EXPECT_EQ(rt.results().top(), mark) << in;
  }
  // Parentheses inside quoted sections do not count.
  EXPECT_EQ(Show(PrepareExpression(rt, "'('+x"_tv)), "'('+x");
  // The quoted "(" is passed over and the second one counts, which leaves one open and none
  // closed.
  EXPECT_EQ(PrepareExpression(rt, "'('+(x"_tv).code(), rc::kLoopFailure);
}

TEST_F(PrepareTest, MisplacedBlanks) {
  struct Case {
    const char* in;
    const char* detail;
  } cases[] = {
      {"a b", " b"},
      {"a ", " "},
      {" a", " a"},
      {"x=1+a  b*2", "  b*2"},
      {"'x' 'y'", " 'y'"},
      {"a\t b", " b"},
      {"   ", "   "},
  };
  // The detail runs from the first blank of the offending run to the end of the text: "x=1+a  b*2"
  // gives "  b*2". A tab does not count as a blank, so in "a\t b" the detail starts after it.
  for (const Case& c : cases) {
    DeleteErrorDetail(rt);
    std::uint16_t mark = rt.results().TakeMark();
    TextValue out = PrepareExpression(rt, TextFromC(c.in));
    EXPECT_EQ(out.code(), rc::kSyntaxError) << c.in;
    EXPECT_EQ(ErrorDetail(rt).str(), c.detail) << c.in;
    EXPECT_EQ(rt.results().top(), mark) << c.in;
  }
}

TEST_F(PrepareTest, AcceptMacros) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"_ACCEPT$(2)", "FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')"},
      {"_ACCEPT#(3)", "FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);3);'FIT'))"},
      {"x=_ACCEPT#( 1 )+1", "x=FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);'FIT'))+1"},
      // Only the first argument is used.
      {"_ACCEPT$(2;9)", "FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);'FIT')"},
      // Every occurrence, both macros.
      {"_ACCEPT$(1)+_ACCEPT$(2)",
       "FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);'FIT')+FN$TRIM(FN$PARM(_$(.envvar;.dialog);2);"
       "'FIT')"},
      {"_ACCEPT$(_ACCEPT#(1))",
       "FN$TRIM(FN$PARM(_$(.envvar;.dialog);FN#VALN(FN$TRIM(FN$PARM(_$(.envvar;.dialog);1);"
       "'FIT')));'FIT')"},
      // Quoted occurrences and other letter cases are left alone.
      {"'_ACCEPT$(1)'", "'_ACCEPT$(1)'"},
      {"_accept$(1)", "_accept$(1)"},
  };
  // The argument is stripped of blanks and set into the replacement, and the "#" form adds FN#VALN
  // around it. A macro inside an argument is expanded too, so the nested row ends up with two
  // complete replacements.
  for (const auto& c : cases) ExpectPrepared(c.in, c.out);
}

TEST_F(PrepareTest, IncompleteMacroCallIsLeftAlone) {
  // Balanced in count, but the "(" of the macro is never closed.
  EXPECT_EQ(Show(PrepareExpression(rt, ")+_ACCEPT$("_tv)), ")+_ACCEPT$(");
}

TEST_F(PrepareTest, GrowthBeyondTheLengthLimit) {
  // 5000 copies of 12 characters make 60000, which is still accepted as input. Each macro grows
  // from 11 to 45 characters, so the result would need about 230000.
  std::string s;
  while (s.size() < 60000) s += "_ACCEPT$(1)+";
  s += "1";
  std::uint16_t mark = rt.results().TakeMark();
  TextValue out = PrepareExpression(rt, Tv(s));
  // Either limit may be reached first, so both codes are accepted. What matters as well is that no
  // partial result stays on the stack.
  EXPECT_TRUE(out.code() == rc::kStringTooLong || out.code() == rc::kOutOfMemory)
      << Show(out).substr(0, 40);
  EXPECT_EQ(rt.results().top(), mark);
}

TEST_F(PrepareTest, FullResultStack) {
  FillStack();
  // Dropping the blanks needs a new text, for which the full stack has no room.
  EXPECT_EQ(PrepareExpression(rt, "a + b"_tv).code(), rc::kOutOfMemory);
  // Nothing to rewrite: no temporary is needed.
  EXPECT_TRUE(PrepareExpression(rt, "a+b"_tv).Is("a+b"));
}

TEST_F(PrepareTest, MissingTextPassesThrough) {
  EXPECT_EQ(PrepareExpression(rt, TextValue::Missing(164)).code(), 164);
}

}  // namespace
}  // namespace vendalo
