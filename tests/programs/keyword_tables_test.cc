// The keyword lookup of programs: qualified names, quotes, fields and the
// variable fallback.
#include "programs/keyword_tables.h"

#include <gtest/gtest.h>

#include "core/result_stack.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "programs_fixture.h"
#include "screen/option_keywords.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

class KeywordTest : public ProgramsTest {
 protected:
  std::string Value(std::uint16_t n, const char* parameters, std::uint16_t field = 0) {
    ResultMark mark(rt.results());
    return Str(KeywordValue(rt, n, field, TextValue::Of(parameters)));
  }
  void Assign(const char* name, const char* value) {
    ResultMark mark(rt.results());
    ASSERT_EQ(AssignFromText(rt, TextValue::Of(name), TextValue::Of(value), false), 0) << name;
  }
};

TEST_F(KeywordTest, ValuesFromTheParameterText) {
  struct Case {
    std::uint16_t n;
    const char* parameters;
    std::uint16_t field;
    const char* want;
  } cases[] = {
      {91, "DEVICE$='LPT1,LP:66'", 0, "LPT1,LP:66"},  // quoted: colon and quotes kept inside
      {91, "X:1 DEVICE$=LPT1 Y:2", 0, "LPT1"},        // the value stops at a blank
      {91, "DEVICE$:LPT1/B:1", 0, "LPT1"},
      {94, "INDEX%='2'", 0, "'2'"},                    // integer keywords keep their quotes
      {51, "FD$=A,B,C", 2, "B"},                       // a comma field of the value
      {51, "FD$=A,B,C", 9, ""},
      {51, "XFD$=A", 0, ""},                           // not a keyword boundary
      {65, "IK$(1)=K1", 0, "K1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Value(c.n, c.parameters, c.field), c.want) << c.n << " " << c.parameters;
}

TEST_F(KeywordTest, AMissingKeywordReadsItsVariable) {
  Assign("DEVICE$", "LPT2");
  Assign("MAXLIN", "12");
  EXPECT_EQ(Value(91, "OTHER$=1"), "LPT2");
  EXPECT_EQ(Value(48, ""), "12") << "MAXLIN% reads MAXLIN";
  EXPECT_EQ(Value(65, ""), "") << "IK$ entries have no fallback";
  EXPECT_EQ(Value(92, ""), "") << "DOCNAME$ does not exist";
  // The definition wins over the variable.
  EXPECT_EQ(Value(91, "DEVICE$=LPT1"), "LPT1");
}

TEST_F(KeywordTest, AuxQualifiesTheNameAndFallsBackToThePlainOne) {
  ASSERT_EQ(rt.strings().Set(strlist::kMisc, 8, "HDR,LIN"_tv), 0);
  ASSERT_EQ(SetStateWord(rt, sysvar::kAux, 2), 0);
  {
    ResultMark mark(rt.results());
    EXPECT_EQ(Str(OptionKeywordFullName(rt, 51)), "LIN.FD$");
  }
  EXPECT_EQ(Value(51, "FD$=plain LIN.FD$=lines"), "lines");
  EXPECT_EQ(Value(51, "HDR.FD$=head FD$=plain"), "plain");
  Assign("LIN.DEVICE$", "qualified");
  EXPECT_EQ(Value(91, ""), "qualified") << "the fallback reads the qualified name";
  ASSERT_EQ(SetStateWord(rt, sysvar::kAux, 0), 0);
  EXPECT_EQ(Value(51, "LIN.FD$=lines"), "") << "unqualified again";
}

TEST_F(KeywordTest, ShortcutsReadTheCurrentDefinition) {
  ASSERT_EQ(rt.strings().Append(strlist::kDefinitionStack, "old:MAXLIN%=3"_tv), 0);
  ASSERT_EQ(rt.strings().Append(strlist::kDefinitionStack, "MAXLIN%=18:FD$=A,B"_tv), 0);
  {
    ResultMark mark(rt.results());
    EXPECT_EQ(Str(DefinitionKeyword(rt, 51, 2)), "B");
  }
  EXPECT_EQ(DefinitionKeywordInteger(rt, 48), 18);
  EXPECT_EQ(rt.results().top(), 0) << "the shortcuts leave nothing behind";
}

}  // namespace
}  // namespace vendalo
