// Running statements: expressions and the value a run leaves, every
// control statement, RETURN at depth 0, the return stack's limit, errors
// with the statement-number detail, and the trace.
#include "script/statement_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_ops.h"
#include "lang/operand_providers.h"
#include "lang/system_variables.h"
#include "script/script_test_support.h"
#include "script/script_trace.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

class StatementLoopTest : public testing_support::ScriptTest {
 protected:
  // Runs the lines as a whole script with flag 2.
  Code Run(const Lines& lines) {
    // The same name is written again for each call; since a run unloads its script afterwards, the
    // next one reads the new lines.
    Script("t.prc", lines);
    return RunFile("t.prc");
  }
};

// kind is 0 for a number and 1 for a text, while the value is kept as text in both cases.
// Assignments are expressions too and so count as the last value; conditions do not, which is why
// LOOP_UNTIL 1 leaves 'first' in place.
TEST_F(StatementLoopTest, EndLeavesTheValueOfTheLastExpression) {
  struct Case {
    Lines lines;
    std::string value;
    std::uint8_t kind;
  } cases[] = {
      {{"x=2", "x*3"}, "6", 0},
      {{"x=2", "x*3", "END", "x=99"}, "6", 0},          // END stops the run
      {{"'ab'+'c'"}, "abc", 1},
      {{"n#=1.5", "n#*3"}, "4.5", 0},                  // the number's text
      {{"x=5", "IF x>1", "x+1", "ENDIF"}, "6", 0},     // the end of the table is END
      {{"'first'", "IF 0", "ENDIF", "DO", "LOOP_UNTIL 1"}, "first", 1},  // no statement replaces it
      {{"IF 1", "ENDIF"}, "", 1},                      // no expression: the empty text
      {{}, "", 1},
  };
  for (const Case& c : cases) {
    // Each run appends its value to this list, so it is emptied to let every row expect exactly
    // one entry.
    ASSERT_EQ(rt->strings().Truncate(strlist::kScriptValues, 0), 0);
    EXPECT_EQ(Run(c.lines), 0) << c.lines.size() << " " << Detail();
    EXPECT_EQ(Values(), Lines{c.value}) << (c.lines.empty() ? "" : c.lines.back());
    EXPECT_EQ(Store().last_value_kind, c.kind) << c.value;
  }
}

TEST_F(StatementLoopTest, WithoutFlag2NothingIsLeft) {
  Script("t.prc", {"x=2"});
  EXPECT_EQ(RunFile("t.prc", 0), 0);
  EXPECT_TRUE(Values().empty());
  // The flag affects the value handed over, not the variables: x is still there after the run.
  EXPECT_EQ(Eval("x"), "N 2");
}

// Some rows add up: do_while gives 1+2+3+4+5 = 15, nested gosub (0+1+2)*10 = 30, nested if 2+10 =
// 12. In the last two rows the closing word does not match its opener: ENDIF lets a DO body run
// once, and LOOP goes back to the IF, which is tested again until r is 3.
TEST_F(StatementLoopTest, ControlStatements) {
  // Each script leaves its result in r (created before, so it stays).
  struct Case {
    const char* name;
    Lines lines;
    const char* r;
  } cases[] = {
      {"if true", {"IF 1", "r=1", "ELSE", "r=2", "ENDIF"}, "N 1"},
      {"if false", {"IF 0", "r=1", "ELSE", "r=2", "ENDIF"}, "N 2"},
      {"if text is false", {"IF 'yes'", "r=1", "ENDIF"}, "N 0"},
      {"empty condition is true", {"IF", "r=1", "ENDIF"}, "N 1"},
      {"if_true", {"IF_TRUE 2>1", "r=r+1", "ENDIF", "IF_TRUE 2<1", "r=r+10", "ENDIF"}, "N 1"},
      {"if_false", {"IF_FALSE 2<1", "r=r+1", "ENDIF", "IF_FALSE 2>1", "r=r+10", "ENDIF"}, "N 1"},
      {"do_while", {"i=0", "DO_WHILE i<5", "i=i+1", "r=r+i", "LOOP"}, "N 15"},
      {"do_while never", {"DO_WHILE 0", "r=99", "LOOP"}, "N 0"},
      {"do_until", {"i=0", "DO_UNTIL i>=4", "i=i+1", "r=r+2", "LOOP"}, "N 8"},
      {"loop_while", {"i=0", "DO", "i=i+1", "r=r+1", "LOOP_WHILE i<3"}, "N 3"},
      {"loop_until", {"i=0", "DO", "i=i+1", "r=r+1", "LOOP_UNTIL i==6"}, "N 6"},
      {"body runs once", {"DO", "r=r+1", "LOOP_UNTIL 1"}, "N 1"},
      {"goto", {"GOTO SKIP", "r=5", ":SKIP", "r=r+1"}, "N 1"},
      {"goto back", {":TOP", "r=r+1", "IF r<4", "GOTO TOP", "ENDIF"}, "N 4"},
      {"gosub", {"GOSUB ADD", "GOSUB ADD", "END", ":ADD", "r=r+3", "RETURN"}, "N 6"},
      {"nested gosub", {"GOSUB A", "r=r*10", "END", ":A", "r=r+1", "GOSUB B", "RETURN", ":B",
                        "r=r+2", "RETURN"}, "N 30"},
      {"return at depth 0 ends", {"r=1", "RETURN", "r=2"}, "N 1"},
      {"nested if", {"IF 1", "IF 0", "r=1", "ELSE", "r=2", "ENDIF", "r=r+10", "ENDIF"}, "N 12"},
      {"block open at the end", {"IF 0", "r=1"}, "N 0"},
      {"endif closes a do", {"DO", "r=r+1", "ENDIF", "r=r+1"}, "N 2"},
      {"loop closes an if", {"r=0", "IF r<3", "r=r+1", "LOOP"}, "N 3"},
  };
  for (const Case& c : cases) {
    // Most rows build on r, so it has to start from 0 again; variables such as i survive from row
    // to row, and the scripts that use them set them first.
    ASSERT_EQ(Eval("r=0"), "N 0");
    EXPECT_EQ(Run(c.lines), 0) << c.name << ": " << Detail();
    EXPECT_EQ(Eval("r"), c.r) << c.name;
  }
}

TEST_F(StatementLoopTest, KeywordsInAnyCaseRunAlike) {
  EXPECT_EQ(Run({"r=0", "do_while r<3", "r=r+1", "Loop"}), 0);
  EXPECT_EQ(Eval("r"), "N 3");
}

// A false DO_WHILE without its LOOP has to continue at the end of the script. If it went to the
// first statement instead, n would be raised again and again until n>5 held.
TEST_F(StatementLoopTest, ABlockLeftOpenDoesNotStartTheScriptOver) {
  EXPECT_EQ(Eval("n=0"), "N 0");
  EXPECT_EQ(Run({"n=n+1", "DO_WHILE n>5", "x=1"}), 0);
  EXPECT_EQ(Eval("n"), "N 1");
}

// Unlike END, which leaves at least an empty text, this ending adds no entry to the list, although
// Run asks for the value.
TEST_F(StatementLoopTest, ReturnAtDepth0LeavesNoValue) {
  EXPECT_EQ(Run({"'a value'", "RETURN", "'other'"}), 0);
  EXPECT_TRUE(Values().empty());
}

TEST_F(StatementLoopTest, TheSixtyFifthPendingGosubIs133) {
  EXPECT_EQ(Eval("n=0"), "N 0");
  ClearErrorRecord(*rt);
  EXPECT_EQ(Run({"; recursion without end", ":R", "n=n+1", "GOSUB R"}), rc::kPrcStackError);
  // n is raised before each GOSUB, so the sixty-fifth GOSUB is reached with n at 65 and 64 returns
  // pending.
  EXPECT_EQ(Eval("n"), "N 65");
  // The remark and the label take no number: n=n+1 is statement 1 and GOSUB R is 2. After the
  // number comes the statement's text without its keyword.
  EXPECT_EQ(Detail(), "Line: 2 (+ remmarks):\r\n R");
  EXPECT_EQ(rt->error().code, rc::kPrcStackError);
  EXPECT_EQ(rt->error().module, module::kExecRunTime);
  // Sixty-four pending are fine.
  EXPECT_EQ(Run({"n=0", ":R", "n=n+1", "IF n<=64", "GOSUB R", "ENDIF"}), 0);
  // The GOSUB at n=64 is the sixty-fourth and fits. At 65 the IF is false and the script runs to
  // its end; returns still pending there are no error.
  EXPECT_EQ(Eval("n"), "N 65");
}

TEST_F(StatementLoopTest, AFailingExpressionEndsTheRunWithItsStatementNumber) {
  ClearErrorRecord(*rt);
  Code c = Run({"; six statements before it", "a=1", "b=2", ":L", "c=3", "d=4", "DEF_FN X",
                "e=5", "f=6", "a$=5", "never=1"});
  EXPECT_EQ(c, rc::kTypeMismatch);
  const std::string detail = Detail();
  // The remark, :L and DEF_FN X are not counted, so a=1 to f=6 are statements 1 to 6 and a$=5 is
  // 7.
  const std::string line = "\r\nLine: 7 (+ remmarks):\r\n a$=5";
  ASSERT_GE(detail.size(), line.size()) << detail;
  // Only the tail is compared, since the text in front of it is the evaluator's and its wording is
  // not fixed here.
  EXPECT_EQ(detail.substr(detail.size() - line.size()), line);
  EXPECT_GT(detail.size(), line.size());  // the evaluator's own detail comes first
  EXPECT_EQ(rt->error().module, module::kExpExec);  // the first error is the evaluator's
  // A variable that was not created reads as 0, so this shows that the statement after the failing
  // one did not run.
  EXPECT_EQ(Eval("never"), "N 0");
  EXPECT_TRUE(Values().empty());
}

TEST_F(StatementLoopTest, AFailingConditionEndsTheRun) {
  ClearErrorRecord(*rt);
  EXPECT_EQ(Run({"x=1", "IF 'a'*2", "x=2", "ENDIF"}), rc::kSyntaxError);
  const std::string detail = Detail();
  // The detail quotes the condition alone, without its IF, under statement number 2.
  EXPECT_NE(detail.find("\r\nLine: 2 (+ remmarks):\r\n 'a'*2"), std::string::npos) << detail;
  EXPECT_EQ(Eval("x"), "N 1");
}

// A built-in that answers the code in the number of its argument, with the
// value 7 (so that warnings can be given to the runner).
Code AnswerCode(Runtime& rt, std::uint16_t, TextValue, TextValue args, bool* is_text) {
  *is_text = false;
  Code code = static_cast<Code>(TextInteger(args));
  // Codes from 128 up are errors and return before anything is pushed, so that no value is left on
  // the result stack.
  if (code >= 128) return code;
  // 700 is the 7 named above, so the pushed integer counts hundredths. If the push fails, its code
  // replaces the requested one.
  TextValue v = rt.results().PushNumber(700);
  return v.missing() ? v.code() : code;
}

// The user cancel, 122, lies below 128 like the warnings 126 and 127, so the loop has to pick it
// out by its own value. A check for 128 and above would let y=3 run.
TEST_F(StatementLoopTest, WarningsOfExpressionsAreIgnoredButUserCancelEndsTheRun) {
  Providers(*rt).call_builtin = &AnswerCode;
  EXPECT_EQ(Run({"'kept'", "CHK#(127)", "y=1"}), 0);
  EXPECT_EQ(Eval("y"), "N 1");
  EXPECT_EQ(Run({"'kept'", "CHK#(126)"}), 0);
  // The runs append one after the other: y=1 left "1" in the first. In the second, CHK# also
  // pushed a value, but 'kept' gives way to the empty text.
  EXPECT_EQ(Values(), (Lines{"1", ""}));  // the second: a warning's value is not kept
  EXPECT_EQ(Run({"y=2", "CHK#(122)", "y=3"}), rc::kUserCanceled);
  EXPECT_EQ(Eval("y"), "N 2");
}

TEST_F(StatementLoopTest, TheRunClearsTheErrorRecordFirst) {
  (void)RecordError(*rt, 1, module::kStreams, rc::kDiskIo, rc::kDiskIo);
  (void)SetErrorDetail(*rt, rc::kDiskIo, "old"_tv);
  // Old error and detail must be gone even after a run without errors, or a caller would take them
  // for this run's.
  EXPECT_EQ(Run({"x=1"}), 0);
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(Detail(), "");
}

TEST_F(StatementLoopTest, TheRecordKeepsTheResultOfTheLastRun) {
  Script("lib.prc", {"DEF_FN Bad", "x$=1", "DEF_FN Good", "x=1"});
  ASSERT_EQ(Load("lib.prc"), 0);
  // No file is named, so the entry is looked up in the loaded table and the script stays there,
  // which is what makes its record readable afterwards.
  EXPECT_EQ(RunEntry("Bad"), rc::kTypeMismatch);
  EXPECT_EQ(Store().at(0)->result, rc::kTypeMismatch);
  EXPECT_EQ(RunEntry("Good"), 0);
  EXPECT_EQ(Store().at(0)->result, 0);
  // The count of active runs has to come back to 0 after the failed run as well as after the good
  // one.
  EXPECT_EQ(Store().at(0)->active_runs, 0);
}

class TraceTest : public StatementLoopTest {
 protected:
  void SetUp() override {
    StatementLoopTest::SetUp();
    // Bit 8 switches the log on; 1 alone leaves it off, as the test of the bit below shows.
    ASSERT_EQ(SetStateWord(*rt, sysvar::kTrace, 8 | 1), 0);
  }
};

TEST_F(TraceTest, EveryStatementAboutToRunAddsALine) {
  EXPECT_EQ(Run({"x=0", "; remark", ":TOP", "x=x+1", "IF x<2", "GOTO TOP", "ENDIF",
                 "KILL 'f'"}),
            rc::kFeatureRemoved);
  // A line is the statement number, a tab, the keyword, a space and the text; an expression has no
  // keyword, hence the space before x=0. KILL appears although it fails, because the line is
  // written before the statement runs. ENDIF is statement 5 and does not show up, as the false IF
  // goes past it.
  EXPECT_EQ(Get("PrcLog.txt"),
            "1\t x=0\r\n"
            "2\t x=x+1\r\n"
            "3\tIF x<2\r\n"
            "4\tGOTO TOP\r\n"
            "2\t x=x+1\r\n"
            "3\tIF x<2\r\n"  // false: on after its ENDIF
            "6\tKILL 'f'\r\n");
}

TEST_F(TraceTest, AnEmptyScriptWritesTheLineOfItsEnd) {
  Put("PrcLog.txt", "earlier\r\n");
  EXPECT_EQ(Run({"; nothing"}), 0);
  // The log is appended to, not replaced. With no statements the end itself is number 1, and the
  // space after END is the separator before an empty text.
  EXPECT_EQ(Get("PrcLog.txt"), "earlier\r\n1\tEND \r\n");
}

TEST_F(TraceTest, TheBitIsReadBeforeEveryStatement) {
  ASSERT_EQ(SetStateWord(*rt, sysvar::kTrace, 1), 0);
  EXPECT_EQ(Run({"a=1", "_TRACE=9", "b=2", "_TRACE=1", "c=3"}), 0);
  // Statement 2 turns the bit on after its own check and is not logged; statement 4 turns it off
  // and still is. Statements 1 and 5 find the bit off.
  EXPECT_EQ(Get("PrcLog.txt"), "3\t b=2\r\n4\t _TRACE=1\r\n");
}

TEST_F(TraceTest, WriteErrorsAreIgnored) {
  faulty.FailAt(FaultyFileSystem::Op::kOpen, 2, perr::kGeneralFailure, true);
  ClearErrorRecord(*rt);
  // The script itself still loads and runs to its end, so the failed open costs no more than log
  // output and leaves nothing in the error record.
  EXPECT_EQ(Run({"a=1", "b=2"}), 0);
  EXPECT_EQ(rt->error().code, 0);
  EXPECT_EQ(Eval("b"), "N 2");
}

}  // namespace
}  // namespace vendalo
