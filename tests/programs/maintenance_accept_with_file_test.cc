// The accept program with a file: AcceptRun with more than three arguments
// opens the definition's screen like a maintenance window and hands the
// close of the form to the processing routine the definition names.
#include "programs/maintenance_accept_with_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "lang/variable_store.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "programs_fixture.h"
#include "screen/action_codes.h"
#include "screen/field_values.h"
#include "screen/modal_loop.h"
#include "screen/window_manager.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

// What the routine saw, and what it answers to each call in turn.
struct Routine {
  std::vector<std::uint8_t> actions;
  std::vector<std::string> texts;  // field 1 at each call
  std::vector<Code> answers;
};
Routine* g_routine = nullptr;

Code Recorder(Runtime& rt, std::uint16_t act) {
  ResultMark mark(rt.results());
  g_routine->actions.push_back(ActionOf(act));
  TextValue v = FieldValue(rt, 0, 1);
  std::string text = v.missing() ? "<missing>" : v.str();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  g_routine->texts.push_back(text);
  const std::size_t i = g_routine->actions.size() - 1;
  return i < g_routine->answers.size() ? g_routine->answers[i] : action_result::kCloseWindow;
}

class AcceptWithFileTest : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    RegisterProgram(rt, program_type::kAcceptRun, &AcceptWithFileProgram);
    Put("\\ASKF.PAN", " 0100000<?>Invoice|\n 0100102Code:|\n 0110108000110A|\n");
    g_routine = &routine;
  }
  void TearDown() override {
    g_routine = nullptr;
    ProgramsTest::TearDown();
  }
  void Options(const std::string& options) { Put("\\ASKF.PPN", "01 " + options + "\n"); }

  // Runs the command, then the window it left open under a modal loop as a
  // menu would, with `keys` as the user's input.
  Code RunWithKeys(const std::string& keys) {
    KeyScript script;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, script, error), 0) << error;
    HeadlessFrontEnd front(ws, std::move(script));
    front.Attach();
    WindowManager& wm = rt.store<WindowManager>();
    const WindowHandle below = wm.stack().Top();
    ClearErrorRecord(rt);
    const Code c = RunTypedCommand(rt, "AcceptRun ASKF,1,,,,,82"_tv);
    opened = wm.stack().Top() != below;
    if (c == rc::kOk && opened) (void)RunModal(rt, wm.stack().Top());
    left_open = wm.stack().Top() != below;
    return c;
  }

  Routine routine;
  bool opened = false;
  bool left_open = false;
};

struct CloseCase {
  const char* what;
  const char* options;
  std::uint16_t kind;
  std::vector<Code> answers;
  const char* keys;
  std::vector<std::uint8_t> actions;
  std::vector<std::string> texts;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.what; }

class AcceptWithFileClose : public AcceptWithFileTest,
                            public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AcceptWithFileClose, TheRoutineOfTheDefinitionTakesTheClose) {
  const CloseCase& c = GetParam();
  routine.answers = c.answers;
  Options(c.options);
  RegisterAcceptFileRoutine(rt, c.kind, &Recorder);
  EXPECT_EQ(RunWithKeys(c.keys), 0) << Detail();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(left_open);
  EXPECT_EQ(routine.actions, c.actions);
  EXPECT_EQ(routine.texts, c.texts);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, AcceptWithFileClose,
    ::testing::Values(
        CloseCase{"EnterPastTheLastFieldConfirms", "DOCNAME$=\"INV\"", accept_kind::kDocument,
                  {action_result::kCloseWindow}, "K7<Enter>", {action::kNextField}, {"K7"}},
        CloseCase{"ARoutineThatAnswers0KeepsTheFormOpen", "PRCNAME$=\"P\"",
                  accept_kind::kProcess, {0, action_result::kCloseWindow},
                  "K7<Enter> <BS*2>K8<Enter>", {action::kNextField, action::kNextField},
                  {"K7", "K8"}},
        CloseCase{"AcceptPrcWinsOverTheNames", "ACCEPT_PRC%=7 DOCNAME$=\"INV\"",
                  accept_kind::kSteps, {action_result::kCloseWindow}, "<Esc>",
                  {action::kEscape}, {""}}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.what); });

TEST_F(AcceptWithFileTest, TheParameterFileOptionIsEvaluatedFirst) {
  Options("PARM_FILE$=\"PF#=5\"");
  RegisterAcceptFileRoutine(rt, accept_kind::kParameterFile, &Recorder);
  EXPECT_EQ(RunWithKeys("<Esc>"), 0) << Detail();
  ResultMark mark(rt.results());
  ASSERT_EQ(ReadVariable(rt, "PF#"_tv), 0);
  EXPECT_EQ(ResultStack::AsNumber(rt.results().TopText()), 500);  // two decimals
  EXPECT_EQ(routine.actions, std::vector<std::uint8_t>{action::kEscape});
}

// Nothing in this system registers the routines: the window closes again
// and the run ends with 163, "ACCEPT_PRC%".
TEST_F(AcceptWithFileTest, WithoutARoutineTheWindowClosesWith163) {
  Options("DOCNAME$=\"INV\"");
  EXPECT_EQ(RunWithKeys(""), rc::kBadInputData);
  EXPECT_EQ(Detail(), "ACCEPT_PRC%");
  EXPECT_FALSE(left_open);
  EXPECT_TRUE(routine.actions.empty());
}

}  // namespace
}  // namespace vendalo
