// Action statements: 148 without a handler, arguments handed to a handler,
// and the handler's outcome.
#include "script/action_statements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/keywords.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

// What the recording handler saw, and what it answers.
struct Seen {
  std::vector<std::uint16_t> codes;
  std::vector<std::string> args;  // "N <text> <integer>" or "T <text>"
  // 0 lets the script go on; any other value ends the run with that code.
  Code answer = 0;
} seen;

// Turns each argument into text during the call, as the argument stack is empty again after the
// run. Kind 0 is a number and carries both its text and an integer; other kinds are recorded as
// text.
Code Recorder(Runtime& rt, std::uint16_t code, std::uint16_t count, const ActionArgument* args) {
  seen.codes.push_back(code);
  for (std::uint16_t i = 0; i < count; ++i) {
    const ActionArgument& a = args[i];
    seen.args.push_back(a.kind == 0 ? "N " + a.number_text.str() + " " + std::to_string(a.integer)
                                    : "T " + a.text.str());
  }
  (void)rt;
  return seen.answer;
}

class ActionStatementTest : public testing_support::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // `seen` is shared by all tests in the file, so it must be reset before each one.
    seen = Seen{};
  }
  // Clears the error record so that later checks see this run only. It does not clear `seen`,
  // which keeps growing over several runs in one test.
  Code Run(const Lines& lines) {
    Script("t.prc", lines);
    ClearErrorRecord(*rt);
    return RunFile("t.prc");
  }
};

TEST_F(ActionStatementTest, WithoutAHandlerTheRunEndsWith148AndTheStatementLine) {
  EXPECT_EQ(Run({"x=1", "; remark", "KILL 'a.txt', x", "x=2"}), rc::kFeatureRemoved);
  EXPECT_EQ(Detail(), "Line: 2 (+ remmarks):\r\nKILL 'a.txt', x");
  EXPECT_EQ(rt->error().code, rc::kFeatureRemoved);
  EXPECT_EQ(rt->error().module, module::kExecRunTime);
  EXPECT_EQ(Eval("x"), "N 1");
}

TEST_F(ActionStatementTest, EveryActionKeywordStopsTheRun) {
  for (std::uint16_t code = stmt::kFirstAction; code <= stmt::kLastAction; ++code) {
    const std::string keyword = KeywordName(code).str();
    EXPECT_EQ(Run({keyword + " 1"}), rc::kFeatureRemoved) << keyword;
    EXPECT_EQ(Detail(), "Line: 1 (+ remmarks):\r\n" + keyword + " 1");
  }
}

TEST_F(ActionStatementTest, TheHandlerGetsTheEvaluatedArguments) {
  ASSERT_EQ(SetStatementHandler(*rt, 5, &Recorder), 0);
  // n#*3 is 7.5 and arrives with the integer 8. The gap between the two commas and the unset x$
  // both arrive as empty text, and WAIT adds a code but no arguments.
  EXPECT_EQ(Run({"n#=2.5", "MESSAGE 'hello '+'you', n#*3, 1+1,, x$", "WAIT", "r=1"}), 0)
      << Detail();
  EXPECT_EQ(seen.codes, (std::vector<std::uint16_t>{33, 40}));
  EXPECT_EQ(seen.args, (Lines{"T hello you", "N 7.5 8", "N 2 2", "T ", "T "}));
  EXPECT_EQ(Eval("r"), "N 1");
  EXPECT_EQ(rt->strings().Count(strlist::kArgumentStack), 0);
}

TEST_F(ActionStatementTest, TheFirstFilledSlotIsUsed) {
  // Slot 16 is out of range, while 9 is accepted. Storing nullptr empties a slot again.
  EXPECT_EQ(SetStatementHandler(*rt, 16, &Recorder), rc::kInternalError);
  ASSERT_EQ(SetStatementHandler(*rt, 9, &Recorder), 0);
  EXPECT_EQ(CurrentStatementHandler(*rt), &Recorder);
  ASSERT_EQ(SetStatementHandler(*rt, 9, nullptr), 0);
  EXPECT_EQ(CurrentStatementHandler(*rt), nullptr);
}

TEST_F(ActionStatementTest, ANonZeroAnswerEndsTheRunWithTheStatementLine) {
  ASSERT_EQ(SetStatementHandler(*rt, 0, &Recorder), 0);
  seen.answer = rc::kDeviceTimeout;
  EXPECT_EQ(Run({"a=1", "DEVICE 'LPT1'", "a=2"}), rc::kDeviceTimeout);
  EXPECT_EQ(Detail(), "Line: 2 (+ remmarks):\r\nDEVICE 'LPT1'");
  EXPECT_EQ(Eval("a"), "N 1");
  seen.answer = 5;  // a warning ends the run too
  EXPECT_EQ(Run({"a=1", "PRINT 1", "a=2"}), 5);
  EXPECT_EQ(Eval("a"), "N 1");
}

// The first argument is already evaluated when 'a'*2 fails. The handler must not see a partial
// list, and the argument stack must still end up empty.
TEST_F(ActionStatementTest, AFailingArgumentEndsTheRunBeforeTheHandler) {
  ASSERT_EQ(SetStatementHandler(*rt, 0, &Recorder), 0);
  EXPECT_EQ(Run({"PRINT 1, 'a'*2"}), rc::kSyntaxError);
  EXPECT_TRUE(seen.codes.empty());
  EXPECT_EQ(rt->strings().Count(strlist::kArgumentStack), 0);
}

TEST_F(ActionStatementTest, MoreThanSixteenArgumentsAre147) {
  ASSERT_EQ(SetStatementHandler(*rt, 0, &Recorder), 0);
  std::string sixteen = "1", seventeen;
  for (int k = 2; k <= 16; ++k) sixteen += "," + std::to_string(k);
  // The seventeenth argument names z so that the final check can show it was not assigned. The
  // handler count stays at 1, from the run with sixteen.
  seventeen = sixteen + ",z=1";
  EXPECT_EQ(Run({"PRINT " + sixteen}), 0);
  EXPECT_EQ(seen.args.size(), 16u);
  EXPECT_EQ(Run({"PRINT " + seventeen}), rc::kSyntaxError);
  EXPECT_EQ(seen.codes.size(), 1u);
  EXPECT_EQ(Eval("z"), "N 0");
}

}  // namespace
}  // namespace vendalo
