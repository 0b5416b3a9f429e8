// READ$, WRITE (with the calculation-file update) and EXEC$ on the
// in-memory device.
#include <gtest/gtest.h>

#include <string>

#include "core/string_area.h"
#include "data/stream_table.h"
#include "lang/builtin_test_support.h"
#include "lang/script_runner_hook.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

// Reads, writes and runs files through expressions and compares the returned value and the bytes
// left on the in-memory device. Files are reached by name or through a stream number, whose read
// position carries over from one call to the next. High position values select special writes:
// 65535 appends, 65534 merges assignments into a calculation file and runs it, 65533 replaces the
// file. EXEC$ runs calculation files directly and passes scripts to a hook.
class FileBuiltins : public BuiltinsTest {
 protected:
  void SetUp() override {
    BuiltinsTest::SetUp();
    // Names without a folder and %APPPATH_DATA% resolve to this folder. The base SetUp has to run
    // first, since it creates the string area.
    ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, 5, "\\My Documents"_tv), 0);
  }
  // Opens through the stream table itself, so the test holds the stream number and can close it
  // later.
  std::uint16_t Open(const char* name, std::uint16_t flags) {
    return rt->store<StreamTable>().Open(TextValue::Of(name), flags);
  }
};

// Positions count from 0: in these 12 bytes, 1;3 gives ell and 7 is the start of world. Asking for
// 9 bytes at 10, where 2 remain, fails instead of returning a short text.
TEST_F(FileBuiltins, ReadByName) {
  Put("\\My Documents\\r.txt", "hello\r\nworld");
  const EvalCase cases[] = {
      {"READ$('\\My Documents\\r.txt')", "T hello\r\nworld"},
      {"READ$('\\my documents\\R.TXT';7)", "T world"},
      {"READ$('\\My Documents\\r.txt';1;3)", "T ell"},
      {"READ$('\\My Documents\\r.txt';10;9)", "E 65535"},  // fewer bytes than asked
      {"READ$('\\none.txt')", "E 65535"},
      {"READ$('\\My Documents\\r.txt';-1)", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

// The rows share one stream and must stay in order. Position 65535 continues after the last read,
// and both kinds of line end are dropped. A length of 0 only asks about the end: empty while data
// remains, \x1A once it is reached.
TEST_F(FileBuiltins, ReadAndWriteStreams) {
  Put("\\s.txt", "one\r\ntwo\nthree");
  std::uint16_t s = Open("\\s.txt", 0);
  ASSERT_GE(s, StreamTable::kFirstFile);
  const std::string n = std::to_string(s);
  const EvalCase cases[] = {
      {"READ$(S)", "T one"},  // S is set below; position 0: the first line
      {"READ$(S;65535)", "T two"},
      {"READ$(S;65535;0)", "T "},  // not at the end yet
      {"READ$(S;65535;65535)", "T three"},
      {"READ$(S;65535;0)", "T \x1A"},  // at the end
      {"READ$(S;65535)", "T "},
      {"READ$(S;5;3)", "T two"},
      {"WRITE(S;65535;'!')", "N 1"},
      {"WRITE(S;0;'ONE')", "N 3"},
      {"READ$(39)", "T "},  // a stream that is not open reads nothing
      {"WRITE(39;0;'x')", "N 65535"},
      {"WRITE(S;0)", "E 147"},
      {"WRITE(S;0;5)", "E 128"},
  };
  // The rows name the stream as S, so this must come before them.
  ASSERT_EQ(Eval("S=" + n), "N " + n);
  EXPECT_EVAL_CASES(cases);
  rt->store<StreamTable>().Close(s);
  EXPECT_EQ(Get("\\s.txt"), "ONE\r\ntwo\nthree!");
}

// The three writes to w.txt build on each other: abc, then abcde, then X over the byte at position
// 1.
TEST_F(FileBuiltins, WriteByName) {
  const EvalCase cases[] = {
      {"WRITE('\\w.txt';0;'abc')", "N 3"},
      {"WRITE('\\w.txt';65535;'de')", "N 2"},
      {"WRITE('\\w.txt';1;'X')", "N 1"},
      {"WRITE('%APPPATH_DATA%\\p.txt';0;'data')", "N 4"},
      {"WRITE('\\n.txt';0;'long text')", "N 9"},
      {"WRITE('\\n.txt';65533;'new')", "N 3"},  // the old file is deleted first
      {"WRITE('\\w.txt';-2;'x')", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
  EXPECT_EQ(Get("\\w.txt"), "aXcde");
  EXPECT_EQ(Get("\\My Documents\\p.txt"), "data");
  EXPECT_EQ(Get("\\n.txt"), "new");
}

TEST_F(FileBuiltins, UpdateCalculationFile) {
  Put("\\My Documents\\ORCLCUSR.DAT", "A=1;B$='x'\r\nC=3");
  EXPECT_EQ(Eval("WRITE('ORCLCUSR.DAT';65534;\"B$='y'+'z',D=2*3,E#=5/4\")"), "N 0");
  // New assignments come first, with their values already calculated. Old ones follow unless their
  // name was replaced, as B$ was, and the line break becomes a semicolon.
  EXPECT_EQ(Get("\\My Documents\\ORCLCUSR.DAT"), "B$='yz';D=6;E#=1.25;A=1;C=3");
  // The file was run afterwards.
  const EvalCase after[] = {
      {"B$", "T yz"}, {"D", "N 6"}, {"E#", "N 1.25"}, {"A", "N 1"}, {"C", "N 3"}};
  EXPECT_EVAL_CASES(after);
  // A text holding a quote is quoted with the other quote; an empty number
  // expression is written as 0.
  {
    ResultMark mark(rt->results());
    // This text holds both kinds of quote, so it cannot be written as one literal in an
    // expression; it goes through a variable instead. The mark cuts the result stack back before
    // the next Eval.
    ASSERT_EQ(AssignVariable(*rt, "L$"_tv, "T$=\"it's\",A="_tv), 0);
  }
  EXPECT_EQ(Eval("WRITE('ORCLCUSR.DAT';65534;L$)"), "N 0");
  EXPECT_EQ(Get("\\My Documents\\ORCLCUSR.DAT"), "T$=\"it's\";A=0;B$='yz';D=6;E#=1.25;C=3");
  EXPECT_EQ(Eval("T$"), "T it's");
}

// All the expressions must succeed before anything is written. A=5 is valid by itself, but the
// failing B keeps it out of both the file and the variable, which still reads 0.
TEST_F(FileBuiltins, FailedUpdateLeavesTheFileAlone) {
  Put("\\My Documents\\ORCLCFIX.DAT", "A=1;B=2");
  EXPECT_EQ(Eval("WRITE('ORCLCFIX.DAT';65534;\"A=5,B='a'*2\")"), "E 147");
  EXPECT_EQ(Get("\\My Documents\\ORCLCFIX.DAT"), "A=1;B=2");
  EXPECT_EQ(Eval("WRITE('ORCLCFIX.DAT';65534;'A')"), "E 147");  // no "="
  EXPECT_EQ(Get("\\My Documents\\ORCLCFIX.DAT"), "A=1;B=2");
  EXPECT_EQ(Eval("A"), "N 0");
}

// A bare name is created in the document folder, while a path with a leading backslash is used as
// it stands.
TEST_F(FileBuiltins, UpdateMakesAMissingFileInTheDocumentFolder) {
  EXPECT_EQ(Eval("WRITE('ORNEW.DAT';65534;'Q=4')"), "N 0");
  EXPECT_EQ(Get("\\My Documents\\ORNEW.DAT"), "Q=4");
  EXPECT_EQ(Eval("Q"), "N 4");
  EXPECT_EQ(Eval("WRITE('\\top.dat';65534;'R=5')"), "N 0");
  EXPECT_EQ(Get("\\top.dat"), "R=5");
}

// A calculation file leaves no value, so success is an empty text. An error inside the file
// becomes the result of EXEC$.
TEST_F(FileBuiltins, ExecRunsCalculationFiles) {
  Put("\\My Documents\\calc.dat", "Z=5\r\nY$='q'");
  EXPECT_EQ(Eval("EXEC$('calc.dat')"), "T ");
  EXPECT_EQ(Eval("Z"), "N 5");
  EXPECT_EQ(Eval("Y$"), "T q");
  EXPECT_EQ(Eval("EXEC$('missing.dat')"), "E 164");
  Put("\\My Documents\\bad.dat", "Z='a'*2");
  EXPECT_EQ(Eval("EXEC$('bad.dat')"), "E 147");
}

TEST_F(FileBuiltins, ExecWithoutScriptRunnerIsARemovedFeature) {
  EXPECT_EQ(Eval("EXEC$('script')"), "E 148");
  EXPECT_EQ(Detail().substr(0, 7), "EXEC$()");
  // An entry name makes this a script call even with a .dat name; as a calculation file the
  // missing calc.dat would give 164.
  EXPECT_EQ(Eval("EXEC$('calc.dat';'ENTRY')"), "E 148");
  EXPECT_EQ(rt->error().code, rc::kFeatureRemoved);
}

// Holds what the fake runner was given, and the code it is to answer. Flags of -1 mean that it was
// not called.
struct RunnerCall {
  std::string entry, file;
  int flags = -1;
  Code answer = 0;
};
// Global because the hook is a plain function and has no other way to reach the test's data.
RunnerCall runner;

// Leaves a value on the script list only on success and only when asked for one.
Code FakeRunner(Runtime& rt, TextValue entry, TextValue file, std::uint8_t flags) {
  runner.entry = entry.str();
  runner.file = file.str();
  runner.flags = flags;
  if (runner.answer == 0 && (flags & run_flag::kLeaveValue))
    (void)rt.strings().Append(strlist::kScriptValues, "script value"_tv);
  return runner.answer;
}

TEST_F(FileBuiltins, ExecRunsScriptsThroughHookOne) {
  // Clears what an earlier test may have left in the global.
  runner = RunnerCall();
  rt->hooks().SetAs(hook::kScriptRunner, &FakeRunner);
  ASSERT_EQ(rt->strings().Append(strlist::kScriptValues, "older"_tv), 0);
  EXPECT_EQ(Eval("EXEC$('ORPROC')"), "T script value");
  EXPECT_EQ(runner.entry, "");
  EXPECT_EQ(runner.file, "ORPROC");
  EXPECT_EQ(runner.flags, run_flag::kLeaveValue);
  EXPECT_EQ(rt->strings().Top(strlist::kScriptValues).str(), "older");  // popped
  EXPECT_EQ(Eval("EXEC$('ORPROC.PRC';'TOTALS')"), "T script value");
  EXPECT_EQ(runner.entry, "TOTALS");
  EXPECT_EQ(runner.file, "ORPROC.PRC");
  runner.answer = rc::kProcedureExecution;
  EXPECT_EQ(Eval("EXEC$('ORPROC')"), "E 132");
  // A failed run left no value, so nothing may be popped: older is still the single entry.
  EXPECT_EQ(rt->strings().Count(strlist::kScriptValues), 1);
}

}  // namespace
}  // namespace vendalo
