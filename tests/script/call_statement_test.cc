// CALL and LOCALVARS: call specifications, arguments through the argument
// stack, local variables, nested and re-entrant calls.
#include "script/call_statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

// Each test writes a main script and runs it against lib.prc, then reads global variables to see
// what the call did. A variable first created inside a call disappears with it by default, so
// results go into variables made beforehand.
class CallStatementTest : public testing_support::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    Script("lib.prc", {"DEF_FN Add", "LOCALVARS a,b", "sum=a+b", "RETURN",
                       "DEF_FN Two", "LOCALVARS p$,q$", "got$=p$+'|'+q$", "RETURN",
                       "DEF_FN Make", "made=1", "RETURN"});
    // Variables the calls write, created before them so that they stay.
    ASSERT_EQ(Eval("sum=0"), "N 0");
    ASSERT_EQ(Eval("got$=''"), "T ");
  }
  Code Run(const Lines& lines) {
    Script("main.prc", lines);
    return RunFile("main.prc");
  }
  // Entries still waiting on the argument stack. It has to be 0 after a run, failed or not, or a
  // later LOCALVARS would pick up stale values.
  std::uint16_t Arguments() { return rt->strings().Count(strlist::kArgumentStack); }
};

TEST_F(CallStatementTest, PassesArgumentsToLocalVarsInOrder) {
  // Arguments are evaluated before they are passed: a=2 and b=3*4=12, so sum is 14.
  EXPECT_EQ(Run({"CALL Add,lib.prc 2,3*4"}), 0) << Detail();
  EXPECT_EQ(Eval("sum"), "N 14");
  // The argument list ends at the first space after an argument, so the trailing words cause no
  // error.
  EXPECT_EQ(Run({"x$='left'", "CALL Two,lib.prc x$,'r'+'ight' ignored words"}), 0) << Detail();
  EXPECT_EQ(Eval("got$"), "T left|right");
  EXPECT_EQ(Arguments(), 0);
  EXPECT_EQ(Store().count(), 0);  // lib.prc was loaded for the call and unloaded after it
}

TEST_F(CallStatementTest, NamesAreEvaluatedOrTakenAsWritten) {
  struct Case {
    const char* call;
  } cases[] = {
      {"CALL 'Add','lib.prc' 1,2"},
      {"CALL Add,lib.prc 1,2"},
      {"CALL e$,f$ 1,2"},
      {"CALL e$,'lib'+'.prc' 1,2"},
  };
  ASSERT_EQ(Eval("e$='Add'"), "T Add");
  ASSERT_EQ(Eval("f$='lib.prc'"), "T lib.prc");
  for (const Case& c : cases) {
    // Resetting sum makes each spelling prove itself: a call that never reached Add would leave 0
    // instead of 1+2=3.
    ASSERT_EQ(Eval("sum=0"), "N 0");
    ClearErrorRecord(*rt);
    EXPECT_EQ(Run({c.call}), 0) << c.call << ": " << Detail();
    EXPECT_EQ(Eval("sum"), "N 3") << c.call;
  }
}

// The third field is evaluated as a number. 1 and 5 drop the variables; 2-2 and 0.4 count as 0 and
// keep them, as do a text, an empty field and the unfinished expression 1+.
TEST_F(CallStatementTest, LocalIsTheDefaultAndAThirdFieldOf0KeepsTheVariables) {
  EXPECT_EQ(Run({"CALL Make,lib.prc"}), 0);
  EXPECT_EQ(FindVariable(*rt, "made"_tv).index, kNoVariable);
  EXPECT_EQ(FindVariable(*rt, "a"_tv).index, kNoVariable);
  EXPECT_EQ(Run({"CALL Make,lib.prc,0"}), 0);
  EXPECT_EQ(Eval("made"), "N 1");
  struct Case {
    const char* local;
    bool kept;
  } cases[] = {{"1", false}, {"2-2", true}, {"0.4", true}, {"'text'", true}, {"5", false},
               {"", true}, {"1+", true}};
  for (const Case& c : cases) {
    // The variable's name carries the expectation, so a run that wrongly keeps its variables
    // leaves kept_n behind for the lookup after the loop.
    Script("lib2.prc", {"DEF_FN K", "kept_" + std::string(c.kept ? "y" : "n") + "=1"});
    std::string spec = std::string("CALL K,lib2.prc,") + c.local;
    ClearErrorRecord(*rt);
    EXPECT_EQ(Run({spec}), 0) << spec << ": " << Detail();
  }
  // Every run that kept its variables created the same one; no other did.
  EXPECT_EQ(Eval("kept_y"), "N 1");
  EXPECT_EQ(FindVariable(*rt, "kept_n"_tv).index, kNoVariable);
}

TEST_F(CallStatementTest, AnEntryWithoutFileRunsInTheNewestScriptThatDefinesIt) {
  Script("old.prc", {"DEF_FN Who", "who$='old'"});
  Script("new.prc", {"DEF_FN Who", "who$='new'"});
  Script("other.prc", {"DEF_FN Else", "x=1"});
  ASSERT_EQ(Eval("who$=''"), "T ");
  ASSERT_EQ(Load("old.prc"), 0);
  ASSERT_EQ(Load("new.prc"), 1);
  // The newest script does not define Who, so the search has to pass over index 2 and stop at
  // index 1. Once that is unloaded, it goes on down to index 0.
  ASSERT_EQ(Load("other.prc"), 2);
  EXPECT_EQ(Run({"CALL Who"}), 0) << Detail();
  EXPECT_EQ(Eval("who$"), "T new");
  ASSERT_EQ(UnloadScript(*rt, 1), 0);
  EXPECT_EQ(Run({"CALL Who"}), 0);
  EXPECT_EQ(Eval("who$"), "T old");
}

TEST_F(CallStatementTest, AnEmptyCallSpecIs147WithNoDetailOfItsOwn) {
  ClearErrorRecord(*rt);
  EXPECT_EQ(Run({"x=1", "CALL"}), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "Line: 2 (+ remmarks):\r\n ");
  EXPECT_EQ(rt->error().module, module::kExecRunTime);
}

TEST_F(CallStatementTest, AnUnknownEntryIs147WithItsName) {
  // With lib.prc loaded there are entry points to compare against, so the failure comes from the
  // name and not from an empty store.
  ASSERT_EQ(Load("lib.prc"), 0);
  EXPECT_EQ(Run({"CALL Missing"}), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "Missing\r\nLine: 1 (+ remmarks):\r\n Missing");
  // Names are compared exactly.
  EXPECT_EQ(Run({"CALL add"}), rc::kSyntaxError);
}

TEST_F(CallStatementTest, ArgumentsNobodyTookAre147LocalVars) {
  // The first name receives the second argument: names take the top first.
  ClearErrorRecord(*rt);
  // The 0 in the third field keeps a and b after the failed run so that they can be inspected.
  EXPECT_EQ(Run({"CALL Add,lib.prc,0 1,2,3"}), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "LOCALVARS\r\nLine: 1 (+ remmarks):\r\n Add,lib.prc,0 1,2,3");
  // The stack holds 1,2,3 with 3 on top: b takes 3, a takes 2, and the 1 left over raises the
  // error.
  EXPECT_EQ(Eval("a"), "N 2");
  EXPECT_EQ(Eval("b"), "N 3");
  EXPECT_EQ(Arguments(), 0);  // the left-over argument does not reach a later LOCALVARS
}

TEST_F(CallStatementTest, FewerArgumentsThanNamesGiveEmptyTexts) {
  // The single argument is on top of the stack, so the last name, q$, gets it and p$ is left
  // empty.
  EXPECT_EQ(Run({"CALL Two,lib.prc 'only'"}), 0) << Detail();
  EXPECT_EQ(Eval("got$"), "T |only");
}

TEST_F(CallStatementTest, AnEmptyArgumentIsTheNullMarker) {
  // The trailing comma passes a second argument that is present but empty. It reaches q$ as the
  // character 0x1b, which sets it apart from a missing argument, received as an empty text.
  EXPECT_EQ(Run({"CALL Two,lib.prc 'a',"}), 0) << Detail();
  EXPECT_EQ(Eval("got$"), "T a|\x1b");
}

TEST_F(CallStatementTest, AFailingArgumentEndsTheCallBeforeAnythingRuns) {
  ClearErrorRecord(*rt);
  // The first argument is good and the second fails, so the 1 must not stay on the stack. With 0
  // as the third field, made would still exist if Make had run.
  EXPECT_EQ(Run({"CALL Make,lib.prc,0 1,'a'*2"}), rc::kSyntaxError);
  EXPECT_EQ(FindVariable(*rt, "made"_tv).index, kNoVariable);
  EXPECT_EQ(Arguments(), 0);
  EXPECT_EQ(Store().count(), 0);
}

TEST_F(CallStatementTest, AtMostSixteenArgumentsAreEvaluated) {
  std::string names, args;
  for (int k = 1; k <= 16; ++k) {
    names += (k > 1 ? "," : "") + std::string("v") + std::to_string(k);
    args += std::to_string(k) + ",";
  }
  Script("many.prc", {"DEF_FN M", "LOCALVARS " + names, "total=v1+v16"});
  ASSERT_EQ(Eval("total=0"), "N 0");
  ASSERT_EQ(Eval("z=0"), "N 0");
  // The list ends in a seventeenth argument, z=1, whose side effect would show if it were
  // evaluated. The total is v1+v16 = 1+16.
  EXPECT_EQ(Run({"CALL M,many.prc " + args + "z=1"}), 0) << Detail();
  EXPECT_EQ(Eval("total"), "N 17");
  EXPECT_EQ(Eval("z"), "N 0");  // the seventeenth was not evaluated
}

TEST_F(CallStatementTest, LocalVarsRefusesNamesThatAreNoVariables) {
  Script("bad.prc", {"DEF_FN B", "LOCALVARS ok,a@b"});
  ClearErrorRecord(*rt);
  EXPECT_EQ(Run({"CALL B,bad.prc,0 1,2"}), rc::kTypeMismatch);
  EXPECT_NE(Detail().find("Line: 1 (+ remmarks):\r\n ok,a@b"), std::string::npos) << Detail();
  // The call keeps its variables, so a missing ok means it was never created, not that it was
  // dropped afterwards.
  EXPECT_EQ(FindVariable(*rt, "ok"_tv).index, kNoVariable);  // nothing assigned before it
  EXPECT_EQ(Arguments(), 0);
}

TEST_F(CallStatementTest, LocalsMadeAgainAtEveryCallReadTheirNewValues) {
  // Each call creates n#, t$ and the array k#( afresh after the previous
  // call's roll-back; the main script creates variables between the calls,
  // so the locals do not always get the same index.
  Script("lib3.prc", {"DEF_FN Sq", "LOCALVARS n#,t$", "z=k#(4)", "k#(1)=n#*n#",
                      "sum=k#(1)+k#(2)", "k#(2)=1", "got$=t$+'!'", "RETURN"});
  const struct {
    const char* args;
    const char* sum;
    const char* got;
  } calls[] = {{"2,'a'", "N 4", "T a!"}, {"3,'bb'", "N 9", "T bb!"}, {"5,''", "N 25", "T !"}};
  int made = 0;
  for (const auto& c : calls) {
    const std::string global = "g" + std::to_string(made++) + "#=1";
    EXPECT_EQ(Run({global, std::string("CALL Sq,lib3.prc ") + c.args}), 0) << Detail();
    EXPECT_EQ(Eval("sum"), c.sum) << c.args;
    EXPECT_EQ(Eval("got$"), c.got) << c.args;
    for (const char* local : {"n#", "t$", "z", "k#("})
      EXPECT_EQ(FindVariable(*rt, TextValue::Of(local)).index, kNoVariable) << local;
  }
}

TEST_F(CallStatementTest, NestedCallsWithArgumentsAndLocalVariables) {
  // Outer(n) calls Middle(n*2, 'm') which calls Inner(k+1); each level's
  // LOCALVARS are its own and disappear with its run.
  Script("nest.prc", {"DEF_FN Outer", "LOCALVARS n", "CALL Middle,,1 n*2,'m'",
                      "trail$=trail$+'o'", "RETURN",
                      "DEF_FN Middle", "LOCALVARS k,tag$", "CALL Inner k+1",
                      "trail$=trail$+tag$", "RETURN",
                      "DEF_FN Inner", "LOCALVARS j", "trail$=trail$+'i'", "deep=j"});
  ASSERT_EQ(Eval("trail$=''"), "T ");
  ASSERT_EQ(Eval("deep=0"), "N 0");
  ASSERT_EQ(Load("nest.prc"), 0);
  EXPECT_EQ(Run({"CALL Outer 5"}), 0) << Detail();
  // n=5 passes 10 to Middle as k, and k+1=11 reaches Inner as j. The innermost level appends to
  // trail$ first, which gives i, m, o.
  EXPECT_EQ(Eval("deep"), "N 11");
  EXPECT_EQ(Eval("trail$"), "T imo");
  for (const char* name : {"n", "k", "tag$", "j"}) {
    EXPECT_EQ(FindVariable(*rt, TextValue::Of(name)).index, kNoVariable) << name;
  }
  EXPECT_EQ(Arguments(), 0);
}

TEST_F(CallStatementTest, AScriptEnteredWhileRunningKeepsEachRunsReturnStack) {
  // Outer is in a subroutine when it calls Inner of the same script, which
  // uses a subroutine of its own; each RETURN must come back to its own run.
  Script("re.prc", {"DEF_FN Outer", "GOSUB OSUB", "log$=log$+'O'", "END",
                    ":OSUB", "CALL Inner", "log$=log$+'o'", "RETURN",
                    "DEF_FN Inner", "x=0", "x=1", "GOSUB ISUB", "log$=log$+'I'", "END",
                    ":ISUB", "log$=log$+'i'", "RETURN"});
  ASSERT_EQ(Eval("log$=''"), "T ");
  ASSERT_EQ(Load("re.prc"), 0);
  EXPECT_EQ(Run({"CALL Outer"}), 0) << Detail();
  // Inner's subroutine writes i and its END finishes Inner's run alone. Outer's subroutine then
  // writes o and returns to write O.
  EXPECT_EQ(Eval("log$"), "T iIoO");
}

// Each level multiplies by its own n before calling the next: 6*5*4*3*2 = 720. At n=1 the RETURN
// ends the run before another multiplication or call.
TEST_F(CallStatementTest, RecursionThroughCall) {
  Script("fact.prc", {"DEF_FN Fact", "LOCALVARS n", "IF n<=1", "RETURN", "ENDIF",
                      "result=result*n", "CALL Fact n-1"});
  ASSERT_EQ(Eval("result=1"), "N 1");
  ASSERT_EQ(Load("fact.prc"), 0);
  EXPECT_EQ(Run({"CALL Fact 6"}), 0) << Detail();
  EXPECT_EQ(Eval("result"), "N 720");
}

}  // namespace
}  // namespace vendalo
