// Bracket substitution of statement texts through the evaluator's provider.
#include "script/bracket_substitution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/operand_providers.h"
#include "script/action_statements.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

std::vector<int> flags_seen;

// Replaces each «[expr]» by the expression's value as text.
TextValue Substitute(Runtime& rt, TextValue text, int flags) {
  flags_seen.push_back(flags);
  ResultMark mark(rt.results());
  std::string in = text.str(), out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    std::size_t close = in[i] == '[' ? in.find(']', i) : std::string::npos;
    if (close == std::string::npos) {
      out += in[i];
      continue;
    }
    TextValue v = EvaluateAsText(rt, TextValue::Of(in.substr(i + 1, close - i - 1)));
    if (v.missing()) return mark.Return(v);
    out += v.str();
    i = close;
  }
  return mark.Return(TextValue::Of(out));
}

std::vector<std::string> handled;
Code Handler(Runtime&, std::uint16_t, std::uint16_t count, const ActionArgument* args) {
  for (std::uint16_t i = 0; i < count; ++i) handled.push_back(args[i].text.str());
  return 0;
}

class BracketSubstitutionTest : public testing_support::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    flags_seen.clear();
    handled.clear();
  }
  Code Run(const Lines& lines) {
    Script("t.prc", lines);
    return RunFile("t.prc");
  }
};

TEST_F(BracketSubstitutionTest, WithoutAProviderTextsAreUsedUnchanged) {
  ResultMark mark(rt->results());
  TextValue t = "a[1]"_tv;
  EXPECT_EQ(SubstituteBrackets(*rt, t).ptr, t.ptr);
  EXPECT_EQ(rt->results().top(), mark.mark());
  // So a bracket reaches the evaluator as it is.
  EXPECT_EQ(Run({"x$='[1+1]'"}), 0);
  EXPECT_EQ(Eval("x$"), "T [1+1]");
}

TEST_F(BracketSubstitutionTest, StatementTextsAreSubstitutedBeforeTheyRun) {
  Providers(*rt).substitute = &Substitute;
  ASSERT_EQ(SetStatementHandler(*rt, 0, &Handler), 0);
  Script("lib.prc", {"DEF_FN Set", "LOCALVARS [name$]", "out=v+1"});
  ASSERT_EQ(Eval("out=0"), "N 0");
  ASSERT_EQ(Eval("name$='v'"), "T v");
  ASSERT_EQ(Eval("n=3"), "N 3");
  EXPECT_EQ(Run({"x=[n+1]*2",             // expression
                 "IF x==[4*2]", "y=1", "ENDIF",  // condition
                 "CALL Set,lib.prc [n]",  // call specification, then LOCALVARS
                 "PRINT '[name$]'",       // action statement
                 "'[n]'+'!'"}),           // the value left
            0)
      << Detail();
  EXPECT_EQ(Eval("x"), "N 8");
  EXPECT_EQ(Eval("y"), "N 1");
  EXPECT_EQ(Eval("out"), "N 4");
  EXPECT_EQ(handled, Lines{"v"});
  EXPECT_EQ(Values(), Lines{"3!"});
  for (int f : flags_seen) EXPECT_EQ(f, 1);
  // Every statement that reads its text: the six of t.prc other than
  // ENDIF and the two of lib.prc.
  EXPECT_EQ(flags_seen.size(), 8u);
}

TEST_F(BracketSubstitutionTest, AFailingSubstitutionEndsTheRun) {
  Providers(*rt).substitute = &Substitute;
  EXPECT_EQ(Run({"x=1", "x=[x$=1]", "x=2"}), rc::kTypeMismatch);
  EXPECT_EQ(Eval("x"), "N 1");
}

}  // namespace
}  // namespace vendalo
