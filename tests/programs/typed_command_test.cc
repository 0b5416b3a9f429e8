// Typed commands, the dispatcher and its runner, and program calls from a
// field.
#include "programs/program_types.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "programs/dispatcher.h"
#include "programs/field_program_call.h"
#include "programs/program_runner.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "programs_fixture.h"
#include "report/report_command.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

// The expected result of one parse. A failing parse has type 0 and empty arguments, so a caller
// sees no half-split command.
struct ParseCase {
  const char* text;
  Code code;
  std::uint16_t type;
  const char* arguments;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TypedCommandParse : public ProgramsTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(TypedCommandParse, SplitsTypeAndArguments) {
  const ParseCase& c = GetParam();
  ResultMark mark(rt.results());
  const TypedCommand parsed = ParseTypedCommand(rt, TextValue::Of(c.text));
  EXPECT_EQ(parsed.code, c.code);
  EXPECT_EQ(parsed.type, c.type);
  EXPECT_EQ(Str(parsed.arguments), c.arguments);
}

// Report [2+3],Y becomes Report 5,Y before the split, and ['Rep'+'ort'] X becomes Report X, so
// even the type may come from an expression.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedCommandParse,
    ::testing::Values(
        // No blank: the comma separates; a blank anywhere: the blank does.
        ParseCase{"Menu,ORMENU,2", 0, program_type::kMenu, "ORMENU,2"},
        ParseCase{"Menu ORMENU,2", 0, program_type::kMenu, "ORMENU,2"},
        ParseCase{"Report X,Y", 0, program_type::kReport, "X,Y"},
        ParseCase{"ExpEval", 0, program_type::kExpEval, ""},
        // A blank inside quotes does not count.
        ParseCase{"Report,'a b',c", 0, program_type::kReport, "'a b',c"},
        // Exact case, and names outside the list.
        ParseCase{"menu X", rc::kBadInputData, 0, ""},
        ParseCase{"MENU,X", rc::kBadInputData, 0, ""},
        ParseCase{"Menus X", rc::kBadInputData, 0, ""},
        ParseCase{"", rc::kBadInputData, 0, ""},
        // A blank after the arguments makes the first field the whole head.
        ParseCase{"Menu,X Y", rc::kBadInputData, 0, ""},
        // Bracket substitution comes first.
        ParseCase{"Report [2+3],Y", 0, program_type::kReport, "5,Y"},
        ParseCase{"['Rep'+'ort'] X", 0, program_type::kReport, "X"}));

// The unfinished [1+] must surface as the expression's own error code, not as the kBadInputData of
// an unknown type.
TEST_F(ProgramsTest, SubstitutionErrorsStopTheParse) {
  ResultMark mark(rt.results());
  const TypedCommand parsed = ParseTypedCommand(rt, "Report [1+] X"_tv);
  EXPECT_GE(parsed.code, 128);
  EXPECT_NE(parsed.code, rc::kBadInputData);
  EXPECT_EQ(parsed.type, 0);
}

// A text has a type when its head is an exact type name. Lower-case menu X does not, so ExpEval
// goes in front of it, while Menu X stays unchanged although another default is given.
TEST_F(ProgramsTest, CompletesWithTheDefaultTypeOnlyWhenTheTypeIsMissing) {
  struct Case {
    const char* text;
    std::uint16_t type;
    const char* want;
  } cases[] = {
      {"CUSTOMERS", program_type::kAcceptRun, "AcceptRun CUSTOMERS"},
      {"CUST,1,2", program_type::kMantMain, "MantMain CUST,1,2"},
      {"Menu X", program_type::kAcceptRun, "Menu X"},
      {"menu X", program_type::kExpEval, "ExpEval menu X"},
  };
  for (const Case& c : cases) {
    ResultMark mark(rt.results());
    EXPECT_EQ(Str(CompleteWithDefaultType(rt, TextValue::Of(c.text), c.type)), c.want) << c.text;
  }
}

// What the registered stand-in programs were given.
struct Call {
  std::uint16_t type;
  std::string arguments;
  std::uint16_t mode;
};
// Programs are registered as plain functions, which carry no state of their own, so what they
// record and the code they answer sit at file scope. Both outlive a test, and SetUp has to reset
// them.
std::vector<Call> calls;
Code answer = 0;

// The signature does not say which type was run, so each type gets its own instance with the type
// built in.
template <std::uint16_t kType>
Code Recorded(Runtime&, TextValue arguments, std::uint16_t mode) {
  calls.push_back({kType, arguments.str(), mode});
  return answer;
}

class ProgramDispatch : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    calls.clear();
    answer = 0;
  }
  // Clears the error record first, so that Detail() afterwards speaks of this command and not of
  // an earlier one in the same test.
  Code Run(const char* text) {
    ClearErrorRecord(rt);
    return RunTypedCommand(rt, TextValue::Of(text));
  }
};

TEST_F(ProgramDispatch, TypesWithoutAProgramHereAreProcessNotDefined) {
  const char* not_defined[] = {"Accept X", "MantAux X", "MantAuto X", "LnManMain X",
                               "LnNavMain X", "Perform X", "WizzSelect X", "ExpEval 1",
                               "Nothing X", "menu X"};
  for (const char* text : not_defined) {
    EXPECT_EQ(Run(text), rc::kBadInputData) << text;
    EXPECT_EQ(Detail(), "Process not defined") << text;
  }
  for (const char* text : {"PrcExec X", "Copy a,b", "FileTrans X", "FontSet 1"})
    EXPECT_EQ(Run(text), 0) << text;
  EXPECT_EQ(RegisteredProgramRunner(rt), &Dispatch) << "the dispatcher registered itself";
}

// While a menu runs an entry of no known type, the detail names where the
// entry is written; a known type without a program keeps its own name.
TEST_F(ProgramDispatch, AMenuEntryOfNoKnownTypeNamesItsPlace) {
  rt.store<ProgramTable>().command_source = "ORVIK-I.PMT, line 6: Mantmain ORITEM";
  EXPECT_EQ(Run("Mantmain ORITEM"), rc::kBadInputData);
  EXPECT_EQ(Detail(), "Process not defined (ORVIK-I.PMT, line 6: Mantmain ORITEM)");
  // MantMovs is a known type, so the detail names the type and ignores the source that is still
  // set.
  EXPECT_EQ(Run("MantMovs X"), rc::kBadInputData);
  EXPECT_EQ(Detail(), "Process not defined (MantMovs)");
  rt.store<ProgramTable>().command_source.clear();
  EXPECT_EQ(Run("Mantmain ORITEM"), rc::kBadInputData);
  EXPECT_EQ(Detail(), "Process not defined");
}

TEST_F(ProgramDispatch, ProgramsBuiltElsewhereAnswerUntilTheyAreRegistered) {
  // (Help, Reorg and Report are registered at start-up; the application's
  // entry registers file maintenance.)
  for (const char* name : {"MantMain", "MantMovs"}) {
    EXPECT_EQ(Run((std::string(name) + " X").c_str()), rc::kBadInputData) << name;
    EXPECT_EQ(Detail(), "Process not defined (" + std::string(name) + ")");
  }
  EXPECT_EQ(RegisteredProgram(rt, program_type::kReport), &RunReportProgram);
  RegisterProgram(rt, program_type::kReport, &Recorded<program_type::kReport>);
  RegisterProgram(rt, program_type::kMantMain, &Recorded<program_type::kMantMain>);
  RegisterProgram(rt, program_type::kHelp, &Recorded<program_type::kHelp>);
  RegisterProgram(rt, program_type::kAcceptRun, &Recorded<program_type::kAcceptRun>);
  // A non-zero answer shows whose code comes back: Report's is passed on, while Help's is replaced
  // by 0.
  answer = rc::kFileNotFound;
  EXPECT_EQ(Run("Report LST,2"), rc::kFileNotFound);
  EXPECT_EQ(Run("Help,PAGE"), 0) << "help answers 0 whatever happened";
  EXPECT_EQ(Run("MantMain CLI"), rc::kFileNotFound);
  // More than three fields and a mode other than 8: the accept program
  // with a file.
  EXPECT_EQ(Run("AcceptRun A,B,C,D,E,F,9"), rc::kFileNotFound);
  // Four fields are enough to reach the registered program, but there is no field 7 to read, so
  // the mode falls back to 82; the command above has 9 there.
  EXPECT_EQ(Run("AcceptRun A,B,C,D"), rc::kFileNotFound);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].arguments, "LST,2");
  EXPECT_EQ(calls[1].type, program_type::kHelp);
  // The same program gets 102 when it is called from a field, as tested below; AcceptRun likewise
  // gets 106 there instead of 82.
  EXPECT_EQ(calls[2].mode, 86);
  EXPECT_EQ(calls[3].mode, 9) << "field 7 is the mode";
  EXPECT_EQ(calls[4].mode, 82) << "the default mode";
  // The simple form does not go to the registered program.
  EXPECT_EQ(Run("AcceptRun A,B,C,D,E,F,8"), rc::kBadInputData);
  EXPECT_EQ(Detail(), "ACBOUND$") << "no definition, no accept specification";
  EXPECT_EQ(calls.size(), 5u);
}

// RunTypedCommand passes type and parse result to the registered runner as one code and leaves the
// decision to it. A bad type therefore still reaches the runner, as type 0 with kBadInputData, and
// the runner's 7 comes back unchanged.
TEST_F(ProgramDispatch, TheRegisteredRunnerGetsTheCommandCode) {
  // Static, so that the lambda can write them without captures; with captures it would not convert
  // to a function pointer.
  static std::uint32_t seen_code;
  static std::string seen_arguments;
  RegisterProgramRunner(rt, [](Runtime&, std::uint32_t code, TextValue arguments) -> Code {
    seen_code = code;
    seen_arguments = arguments.str();
    return 7;
  });
  EXPECT_EQ(Run("Reorg BACKUP"), 7);
  EXPECT_EQ(seen_code, CommandCode(program_type::kReorg, 0));
  EXPECT_EQ(seen_arguments, "BACKUP");
  EXPECT_EQ(Run("reorg BACKUP"), 7);
  EXPECT_EQ(seen_code, CommandCode(0, rc::kBadInputData));
}

// The caller supplies a default type for texts that name none. ExpEval runs as an expression,
// CUSTOMERS and CLI go to the default type's program with their arguments intact, and Report and
// Menu are refused with kSyntaxError.
TEST_F(ProgramDispatch, CallsFromAFieldByType) {
  RegisterProgram(rt, program_type::kMantMain, &Recorded<program_type::kMantMain>);
  RegisterProgram(rt, program_type::kAcceptRun, &Recorded<program_type::kAcceptRun>);
  EXPECT_EQ(CallProgramFromField(rt, "ExpEval QTY=5;TOTAL=QTY+1"_tv, program_type::kAcceptRun), 0);
  {
    ResultMark mark(rt.results());
    ASSERT_EQ(ReadVariable(rt, "TOTAL"_tv), 0);
    // QTY is 5, so TOTAL is 5 + 1 = 6; the number is held in hundredths, which makes 600.
    EXPECT_EQ(ResultStack::AsNumber(rt.results().TopText()), 600);
  }
  EXPECT_EQ(CallProgramFromField(rt, "CUSTOMERS,1,2,3"_tv, program_type::kAcceptRun), 0);
  EXPECT_EQ(CallProgramFromField(rt, "CLI,2"_tv, program_type::kMantMain), 0);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].arguments, "CUSTOMERS,1,2,3");
  EXPECT_EQ(calls[0].mode, 106);
  EXPECT_EQ(calls[1].arguments, "CLI,2");
  EXPECT_EQ(calls[1].mode, 102);
  EXPECT_EQ(CallProgramFromField(rt, "Report LST"_tv, program_type::kAcceptRun), rc::kSyntaxError);
  EXPECT_EQ(CallProgramFromField(rt, "Menu X"_tv, program_type::kAcceptRun), rc::kSyntaxError);
}

// Runs one definition twice, its section chosen by the 2 in ASK,2. Confirming K7 gets past the
// form and then fails on the absent ACCEPT_PRC%; Esc ends the form with kUserCanceled.
TEST_F(ProgramDispatch, AcceptRunShowsTheFormOfItsDefinition) {
  Put("\\ASK.PPN", "02 ACBOUND$=\"'Code:':'A6'\" WINNAME$='Which code'\r\n");
  struct Case {
    const char* keys;
    Code want;
    const char* detail;
  } cases[] = {
      {"K7 <Enter>", rc::kBadInputData, "ACCEPT_PRC%"},  // values, but no routine here
      {"<Esc>", rc::kUserCanceled, nullptr},
  };
  for (const Case& c : cases) {
    KeyScript script;
    std::string error;
    ASSERT_EQ(ParseKeyScript(c.keys, script, error), rc::kOk) << error;
    // The keys must be in place before Run, which returns once the form is finished. Each case
    // builds a fresh front end, since its script is moved in.
    HeadlessFrontEnd front(ws, std::move(script));
    front.Attach();
    EXPECT_EQ(Run("AcceptRun ASK,2"), c.want) << c.keys;
    if (c.detail) {
      EXPECT_EQ(Detail(), c.detail);
    }
  }
}

}  // namespace
}  // namespace vendalo
