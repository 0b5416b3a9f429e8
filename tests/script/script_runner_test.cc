// The runner's own steps: choosing the script, loading and unloading for
// the run, the run flags, the hook, and the clean-up of whole-script runs.
#include "script/script_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hook_table.h"
#include "script/action_statements.h"
#include "script/script_test_support.h"

namespace vendalo {
namespace {

using Lines = std::vector<std::string>;

class ScriptRunnerTest : public testing_support::ScriptTest {};

TEST_F(ScriptRunnerTest, NeitherEntryNorFileIs147WithoutDetail) {
  (void)SetErrorDetail(*rt, 0, "stale"_tv);
  // The detail is filled with a stale text first, so the empty detail expected below shows that
  // the failing run itself drops what an earlier error left.
  ClearErrorRecord(*rt);
  EXPECT_EQ(RunScript(*rt, TextValue(), TextValue(), 0), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "");
  EXPECT_EQ(rt->error().code, rc::kSyntaxError);
  EXPECT_EQ(rt->error().module, module::kExecRunTime);
}

TEST_F(ScriptRunnerTest, AFileIsLoadedForTheRunAndUnloadedAfterIt) {
  Script("a.prc", {"x=41", "x+1"});
  // The last statement, x+1, is a bare expression, so its value 42 is what the run leaves, and it
  // outlives the unloading of the script.
  EXPECT_EQ(RunFile("a.prc"), 0);
  EXPECT_EQ(Values(), Lines{"42"});
  EXPECT_EQ(Store().count(), 0);
  // Also when the run fails.
  Script("b.prc", {"x$=1"});
  EXPECT_EQ(RunFile("b.prc"), rc::kTypeMismatch);
  EXPECT_EQ(Store().count(), 0);
}

TEST_F(ScriptRunnerTest, LoadErrorsAreReturnedAtOnce) {
  ClearErrorRecord(*rt);
  EXPECT_EQ(RunFile("missing.prc"), rc::kFileNotFound);
  EXPECT_EQ(Detail(), "missing.prc");
  Script("bad.prc", {"GOTO X"});
  EXPECT_EQ(RunFile("bad.prc"), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "\r\nLabel 'X' in line 1 (+ remmarks) not found");
}

// The error box names the file of a script whose detail names only a line:
// the one that did not compile, or the innermost whose statement failed.
TEST_F(ScriptRunnerTest, TheFailedScriptsFileIsTheErrorSourceUntilTheNextDetail) {
  Script("bad.prc", {"GOTO X"});
  EXPECT_EQ(RunFile("bad.prc"), rc::kSyntaxError);
  EXPECT_EQ(ErrorSource(*rt).str(), "bad.prc");
  Script("inner.prc", {"DEF_FN Boom", "x$=1"});
  Script("outer.prc", {"y=1", "CALL Boom,inner.prc,0"});
  // The failure passes through two runs. Boom fails on x$=1 inside inner.prc, then the CALL in
  // outer.prc fails with the same code, and the outer run must not replace the source already
  // noted.
  EXPECT_EQ(RunFile("outer.prc"), rc::kTypeMismatch);
  EXPECT_EQ(ErrorSource(*rt).str(), "inner.prc");
  (void)SetErrorDetail(*rt, 0, "more"_tv, true);  // the same error, said further
  EXPECT_EQ(ErrorSource(*rt).str(), "inner.prc");
  (void)SetErrorDetail(*rt, 0, "another"_tv);
  EXPECT_EQ(ErrorSource(*rt).str(), "");
  EXPECT_EQ(RunFile("missing.prc"), rc::kFileNotFound);  // the detail names it
  EXPECT_EQ(ErrorSource(*rt).str(), "");
  // Sets a source again, because the deletion that follows would otherwise have nothing to clear.
  EXPECT_EQ(RunFile("bad.prc"), rc::kSyntaxError);
  DeleteErrorDetail(*rt);
  EXPECT_EQ(ErrorSource(*rt).str(), "");
}

TEST_F(ScriptRunnerTest, AnEntryNotFoundIs147WithItsNameAndTheFileIsUnloaded) {
  Script("a.prc", {"DEF_FN Here", "x=1"});
  ClearErrorRecord(*rt);
  EXPECT_EQ(RunEntry("There", "a.prc"), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "There");
  EXPECT_EQ(Store().count(), 0);
  EXPECT_EQ(RunEntry("There"), rc::kSyntaxError);  // empty table
}

TEST_F(ScriptRunnerTest, AnEntryRunsFromItsTargetAndAWholeRunFromTheStart) {
  // Second targets statement 1 and Third targets 2, the statement count. From r=0, the entry
  // Second adds only 10, the whole run then adds 1 and 10 to give 21, and Third adds nothing.
  Script("a.prc", {"r=r+1", "DEF_FN Second", "r=r+10", "DEF_FN Third"});
  ASSERT_EQ(Eval("r=0"), "N 0");
  EXPECT_EQ(RunEntry("Second", "a.prc"), 0);
  EXPECT_EQ(Eval("r"), "N 10");
  EXPECT_EQ(RunFile("a.prc"), 0);
  EXPECT_EQ(Eval("r"), "N 21");
  EXPECT_EQ(RunEntry("Third", "a.prc"), 0);  // at the statement count: ends at once
  EXPECT_EQ(Eval("r"), "N 21");
}

TEST_F(ScriptRunnerTest, WithoutAFileTheNewestScriptRuns) {
  Script("a.prc", {"who$='a'"});
  Script("b.prc", {"who$='b'"});
  ASSERT_EQ(Eval("who$=''"), "T ");
  ASSERT_EQ(Load("a.prc"), 0);
  ASSERT_EQ(Load("b.prc"), 1);
  // Two loaded scripts do not make up for missing names: an empty entry with an empty file is
  // still refused.
  EXPECT_EQ(RunScript(*rt, TextValue(), TextValue(), 0), rc::kSyntaxError);  // nothing named
  EXPECT_EQ(RunEntry("", "b.prc", 0), 0);
  EXPECT_EQ(Store().count(), 2);
}

TEST_F(ScriptRunnerTest, TheLocalFlagRemovesTheVariablesOfTheRun) {
  Script("a.prc", {"kept=1", "fresh=2", "fresh$='x'"});
  // Only kept exists before the run. The flag goes by whether a variable is new, not by whether
  // the script assigned it, so kept survives with its new value 1 while fresh and fresh$ go.
  ASSERT_EQ(Eval("kept=0"), "N 0");
  EXPECT_EQ(RunFile("a.prc", run_flag::kLocal), 0);
  EXPECT_EQ(Eval("kept"), "N 1");  // existed before: its value stays
  EXPECT_EQ(FindVariable(*rt, "fresh"_tv).index, kNoVariable);
  EXPECT_EQ(FindVariable(*rt, "fresh$"_tv).index, kNoVariable);
  // Also after a failed run.
  Script("b.prc", {"gone=1", "x$=1"});
  // gone is assigned before x$=1 fails, so there is a variable to remove although the run ends
  // with an error.
  EXPECT_EQ(RunFile("b.prc", run_flag::kLocal), rc::kTypeMismatch);
  EXPECT_EQ(FindVariable(*rt, "gone"_tv).index, kNoVariable);
  // The same script without the flag keeps fresh, which ties the removals above to kLocal.
  EXPECT_EQ(RunFile("a.prc", 0), 0);
  EXPECT_EQ(Eval("fresh"), "N 2");
}

TEST_F(ScriptRunnerTest, HookOneIsTheRunner) {
  Script("a.prc", {"'via the hook'"});
  // Compiling a script is what registers the hook, so this load has to come before the lookup.
  ASSERT_EQ(Load("a.prc"), 0);
  auto run = rt->hooks().GetAs<ScriptRunner>(hook::kScriptRunner);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run(*rt, TextValue(), "a.prc"_tv, run_flag::kLeaveValue), 0);
  EXPECT_EQ(Values(), Lines{"via the hook"});
}

TEST_F(ScriptRunnerTest, NamesInTheStringAreaSurviveTheLoad) {
  Script("a.prc", {"DEF_FN E", "'ok'"});
  // Both names are read out of the string lists, which loading a file also works on. The run has
  // to find entry E after the load, whatever that did to the lists.
  ASSERT_EQ(rt->strings().Append(strlist::kArgumentStack, "E"_tv), 0);
  ASSERT_EQ(rt->strings().Append(strlist::kArgumentStack, "a.prc"_tv), 0);
  TextValue entry = rt->strings().Get(strlist::kArgumentStack, 0);
  TextValue file = rt->strings().Get(strlist::kArgumentStack, 1);
  EXPECT_EQ(RunScript(*rt, entry, file, run_flag::kLeaveValue), 0);
  EXPECT_EQ(Values(), Lines{"ok"});
}

// A stand-in for the data subsystem: snapshot depth and dictionary files
// that an action statement raises, and restores that lower them.
struct FakeData {
  // The link takes plain functions, which cannot carry state of their own, so they share this one
  // global object with the tests.
  std::uint16_t snapshots = 0;
  std::uint16_t files = 0;
  int restores = 0;
  int temp_restores = 0;
  Code restore_answer = 0;
} fake;

std::uint16_t SnapshotDepth(Runtime&) { return fake.snapshots; }
Code RestoreSnapshot(Runtime& rt) {
  ++fake.restores;
  // A nonzero answer records an error and leaves the depth as it was, so a caller looping until
  // the depth drops must stop on the code.
  if (fake.restore_answer) {
    (void)RecordError(rt, 1, module::kDataFile, fake.restore_answer, 0);
    return fake.restore_answer;
  }
  --fake.snapshots;
  return 0;
}
std::uint16_t DictionaryFiles(Runtime&) { return fake.files; }
Code RestoreTemp(Runtime&) {
  ++fake.temp_restores;
  --fake.files;
  return 0;
}
// OPEN-like action: PRINT pushes two snapshots and adds a file.
Code Handler(Runtime&, std::uint16_t, std::uint16_t, const ActionArgument*) {
  fake.snapshots += 2;
  fake.files += 1;
  return 0;
}

class CleanUpTest : public ScriptRunnerTest {
 protected:
  void SetUp() override {
    ScriptRunnerTest::SetUp();
    // The object is global and outlives each test, so it is reset here. Starting at 1 and 5
    // instead of zero tells a return to the starting level from a complete emptying.
    fake = FakeData{};
    fake.snapshots = 1;
    fake.files = 5;
    ScriptDataLink& link = Store().data_link;
    link.snapshot_depth = &SnapshotDepth;
    link.restore_snapshot = &RestoreSnapshot;
    link.dictionary_files = &DictionaryFiles;
    ASSERT_EQ(SetStatementHandler(*rt, 3, &Handler), 0);
    Script("a.prc", {"PRINT 1", "DEF_FN E", "PRINT 2"});
  }
};

TEST_F(CleanUpTest, AWholeRunRestoresTheSnapshotsItPushed) {
  // Both PRINT statements run, so the depth goes 1, 3, 5 and takes four restores to return to 1,
  // while files go from 5 to 7.
  EXPECT_EQ(RunFile("a.prc"), 0);
  EXPECT_EQ(fake.snapshots, 1);
  EXPECT_EQ(fake.restores, 4);
  // No temporary-structure operation: the added files stay.
  EXPECT_EQ(fake.files, 7);
}

TEST_F(CleanUpTest, TheTemporaryStructureRestoreDropsAddedFiles) {
  Store().data_link.restore_temp_structure = &RestoreTemp;
  EXPECT_EQ(RunFile("a.prc"), 0);
  EXPECT_EQ(fake.files, 5);
  EXPECT_EQ(fake.temp_restores, 2);
}

TEST_F(CleanUpTest, AnEntryRunCleansNothingUp) {
  // Starting at E runs only the second PRINT, so the depth goes from 1 to 3 and stays there.
  EXPECT_EQ(RunEntry("E", "a.prc"), 0);
  EXPECT_EQ(fake.snapshots, 3);
  EXPECT_EQ(fake.restores, 0);
}

TEST_F(CleanUpTest, ErrorsOfTheCleanUpAreNotReported) {
  fake.restore_answer = rc::kFileOpening;
  ClearErrorRecord(*rt);
  EXPECT_EQ(RunFile("a.prc"), 0);
  EXPECT_EQ(fake.restores, 1);  // the first error stops it
  // The failing restore did write to the error record, so a zero code here means the run leaves no
  // trace of it.
  EXPECT_EQ(rt->error().code, 0);
}

TEST_F(CleanUpTest, OnlyRunsEndingWith128OrLessAreCleanedUp) {
  // The type mismatch is code 128, still within the limit, so the two snapshots are restored. The
  // syntax error of c.prc is 147, above it, so its two stay and the depth goes from 1 to 3.
  Script("b.prc", {"PRINT 1", "x$=1"});
  EXPECT_EQ(RunFile("b.prc"), rc::kTypeMismatch);
  EXPECT_EQ(fake.snapshots, 1);
  Script("c.prc", {"PRINT 1", "'a'*2"});
  EXPECT_EQ(RunFile("c.prc"), rc::kSyntaxError);
  EXPECT_EQ(fake.snapshots, 3);
}

}  // namespace
}  // namespace vendalo
