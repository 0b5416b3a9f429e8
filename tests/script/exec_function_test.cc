// EXEC$() reaches scripts through hook 1: the value a script leaves, entry
// points, nesting inside statements, and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/builtin_table.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

class ExecFunctionTest : public testing_support::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(RegisterBuiltins(*rt), 0);
  }
};

TEST_F(ExecFunctionTest, WithoutACompiledScriptItIsAnAbsentFeature) {
  Script("a.prc", {"1"});
  EXPECT_EQ(Eval("EXEC$('a')"), "E 148");
  EXPECT_EQ(Detail().substr(0, 9), "EXEC$()\r\n") << Detail();
}

TEST_F(ExecFunctionTest, GivesTheValueTheScriptLeaves) {
  Script("sum", {"s=0", "i=0", "DO_WHILE i<10", "i=i+1", "s=s+i", "LOOP", "s"});
  Script("lib.prc", {"DEF_FN Greet", "'hello '+who$", "END", "DEF_FN Quiet", "x=1", "RETURN"});
  // Hook 1 is set by the first compile.
  ASSERT_EQ(Load("lib.prc"), 0);
  EXPECT_EQ(Eval("EXEC$('sum')"), "T 55");
  EXPECT_EQ(Eval("who$='you'"), "T you");
  EXPECT_EQ(Eval("EXEC$('lib.prc';'Greet')"), "T hello you");
  // RETURN at depth 0 leaves no value: the list has nothing to give.
  EXPECT_EQ(Eval("EXEC$('lib.prc';'Quiet')"), "T ");
  EXPECT_TRUE(Values().empty());
  EXPECT_EQ(Store().count(), 1);  // the file loads for each call are undone
}

TEST_F(ExecFunctionTest, NestsInsideARunningScript) {
  Script("inner", {"LOCALVARS", "v*2"});
  Script("outer", {"v=21", "r$=EXEC$('inner')", "r$+'!'"});
  ASSERT_EQ(Load("outer"), 0);
  EXPECT_EQ(Eval("EXEC$('outer')"), "T 42!");
  EXPECT_TRUE(Values().empty());
}

TEST_F(ExecFunctionTest, AFailingScriptFailsTheExpression) {
  Script("bad", {"x=1", "y$=2"});
  ASSERT_EQ(Load("bad"), 0);
  ClearErrorRecord(*rt);
  EXPECT_EQ(Eval("z=EXEC$('bad')"), "E 128");
  EXPECT_NE(Detail().find("Line: 2 (+ remmarks):\r\n y$=2"), std::string::npos) << Detail();
  EXPECT_EQ(Eval("EXEC$('missing')"), "E 164");
}

// A script that calls itself without end stops at the run depth limit,
// named as such, not as a file that cannot be found.
TEST_F(ExecFunctionTest, SelfCallsStopAtTheDepthLimit) {
  Script("self", {"n=n+1", "CHK#(n<limit;EXEC$('self');n)"});
  ASSERT_EQ(Load("self"), 0);
  ASSERT_EQ(Eval("limit=8"), "N 8");
  ASSERT_EQ(Eval("n=0"), "N 0");
  EXPECT_EQ(Eval("EXEC$('self')").substr(0, 1), "T");
  EXPECT_EQ(Eval("n"), "N 8");
  ASSERT_EQ(Eval("limit=9"), "N 9");
  ASSERT_EQ(Eval("n=0"), "N 0");
  ClearErrorRecord(*rt);
  EXPECT_EQ(Eval("EXEC$('self')"), "E 145");
  EXPECT_EQ(Detail().rfind("Script files loaded 8 deep (CALL, EXEC$): self\r\n", 0), 0u)
      << Detail();
  EXPECT_EQ(Store().count(), 1);  // every nested load was undone
}

}  // namespace
}  // namespace vendalo
