// The dialogs: the notice window, the field sub-windows of WINDOWS$ and
// the calculator applets, driven through key scripts.
#include <gtest/gtest.h>

#include <string>

#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/variable_store.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/accept_form.h"
#include "screen/dialog_notice.h"
#include "screen/field_help_hook.h"
#include "screen/field_windows.h"
#include "screen/pixel_rules.h"
#include "screen/progress_popup.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

class DialogsTest : public ScreenDefinitionTest {
 protected:
  void SetUp() override {
    ScreenDefinitionTest::SetUp();
    rt.hooks().SetAs(hook::kFieldHelp, &FieldWindowHelp);
  }
  void TearDown() override {
    CloseNotice(rt);
    ScreenDefinitionTest::TearDown();
  }
  // Runs an accept form on a key script, with a window below it.
  AcceptResult Run(const std::string& spec, const std::string& keys) {
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, parsed, error), rc::kOk) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->Attach(display_columns, display_rows);
    if (wm().stack().Top() == kNoWindow) OpenPlain();
    return RunAccept(rt, "Form"_tv, TextValue::Of(spec), true);
  }
};

TEST_F(DialogsTest, TheNoticeIsSizedByItsLinesAndReusedForTheNextText) {
  const CellSize cell = CurrentCellSize(rt);
  ASSERT_EQ(ShowNotice(rt, "Copying\rORCUST.FD"_tv), 0);
  const WindowHandle notice = NoticeWindow(rt);
  ASSERT_NE(notice, kNoWindow);
  Rect r = ws.GetWindowRect(notice);
  EXPECT_EQ(r.height, 5 * cell.height);  // two lines and three more
  EXPECT_EQ(r.width, 9 * cell.width);    // the longest line
  const Rect display = ws.DisplayRect();
  EXPECT_EQ(r.x, (display.width - r.width) / 2);
  EXPECT_NE(ws.ScreenText().find("ORCUST.FD"), std::string::npos) << ws.ScreenText();
  // A second text repaints the same window.
  ASSERT_EQ(ShowNotice(rt, "ORITEM.FD"_tv), 0);
  EXPECT_EQ(NoticeWindow(rt), notice);
  EXPECT_NE(ws.ScreenText().find("ORITEM.FD"), std::string::npos);
  EXPECT_EQ(ws.ScreenText().find("Copying"), std::string::npos);
  CloseNotice(rt);
  EXPECT_EQ(NoticeWindow(rt), kNoWindow);
  EXPECT_FALSE(ws.IsWindow(notice));
  // A line longer than the display: the display's width less 10 pixels.
  ASSERT_EQ(ShowNotice(rt, TextValue::Of(std::string(display_columns + 20, 'x'))), 0);
  r = ws.GetWindowRect(NoticeWindow(rt));
  EXPECT_EQ(r.width, display.width - 10);
  EXPECT_EQ(r.height, 4 * cell.height);
}

struct AppletCase {
  const char* name;
  const char* windows;  // the WINDOWS$ item of the form's one field
  const char* keys;     // F1 opens the applet; the last Enter confirms the form
  const char* value;    // the form's value afterwards
  const char* clc;      // _clc# afterwards
};
void PrintTo(const AppletCase& c, std::ostream* os) { *os << c.name; }

class AppletTest : public DialogsTest, public ::testing::WithParamInterface<AppletCase> {};

// A field opens a calculator applet with F1; confirmed, the applet's total
// becomes the field's value.
TEST_P(AppletTest, HandsItsTotalBackToTheField) {
  const AppletCase& c = GetParam();
  ASSERT_EQ(Eval("_clc#=-1"), "-1");
  const AcceptResult r =
      Run(std::string("'Weight:':'26':w#:'1' /WINDOWS$=\"") + c.windows + "\"", c.keys);
  ASSERT_EQ(r.code, 0) << ErrorDetail(rt).str() << " last key " << r.last_key;
  EXPECT_EQ(r.values.str(), c.value);
  EXPECT_EQ(Eval("_clc#"), c.clc);
  EXPECT_EQ(WindowRecordCount(rt), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Applets, AppletTest,
    ::testing::Values(
        // Kgs 5 is added to Tot once: Enter on Tot does not add it again.
        AppletCase{"Calculator", "Calculator", "<F1> 5 <Tab> <Enter> <Enter>", "'  5.00'", "-1"},
        // Two entries: the total runs on.
        AppletCase{"CalculatorTwice", "Calculator", "<F1> 5 <Tab> <S-Tab> 2.5 <Tab> <Enter> <Enter>",
                   "'  7.50'", "-1"},
        // Tot is not typed in: Enter on Kgs adds it, clears Kgs and confirms.
        AppletCase{"Add_Applet", "Add_Applet", "<F1> 4 <Enter> <Enter>", "'  4.00'", "4"},
        AppletCase{"EscStoresNothing", "Add_Applet", "<F1> 4 <Esc> <Tab> <Enter>", "'  1.00'", "-1"},
        // With HELP$ and an applet there are two choices; no list is
        // offered, so the last entry runs because it is an Accept.
        AppletCase{"HelpAndCalculator", "Calculator\":HELP$=\"ORHELP.HLP", "<F1> 3 <Tab> <Enter> <Enter>",
                   "'  3.00'", "-1"}));

// A program standing in for a maintenance sub-window: it lets the user pick
// a code and leaves it for the field that opened it.
std::string g_arguments;
std::uint16_t g_mode = 0;
Code PickCode(Runtime& rt, TextValue arguments, std::uint16_t mode) {
  g_arguments = arguments.str();
  g_mode = mode;
  AcceptResult r = RunAccept(rt, "Customers"_tv, "'Code:':'A6':c$"_tv, false);
  if (r.code) return r.code;
  ResultMark mark(rt.results());
  TextValue code = TextTrim(TextUnquote(r.values));
  TextValue back = TextFormat(rt, 0xFFFF, "'%v':", &code);
  return rt.strings().Append(34, back);
}

TEST_F(DialogsTest, ASubWindowRunsAsAMaintenanceCommandAndHandsItsValueBack) {
  RegisterProgram(rt, program_type::kMantMain, PickCode);
  const AcceptResult r = Run(
      "'Name:':'A10':n$,'Customer:':'A6':k$ /WINDOWS$=\",'CUST,1,,,,,,,Customers'\"",
      "Ana <Tab> <F1> C042 <Enter> <Enter>");
  ASSERT_EQ(r.code, 0) << ErrorDetail(rt).str();
  EXPECT_EQ(g_arguments, "CUST,1,,,,,,,Customers");
  EXPECT_EQ(g_mode, 102);
  EXPECT_EQ(r.values.str(), "'Ana','C042'");
  EXPECT_EQ(rt.strings().Count(34), 0);
  // The window list of the field names the entry by its title.
  OpenPlain();
  std::uint16_t k = 0;
  ASSERT_EQ(BuildAcceptScreen(rt, "'A:':'A1','B:':'A1' /WINDOWS$=\",'X,,,,,,,,Pick';Calculator\":HELP$=H.HLP"_tv, 0, &k), 0);
  ResultMark mark(rt.results());
  EXPECT_EQ(FieldWindowTitles(rt, 2).str(), "Help,Pick,Untitled Window #2");
  EXPECT_EQ(FieldWindowTitles(rt, 1).str(), "Help");
}

TEST_F(DialogsTest, AHelpChoiceWithoutHelpPagesSaysSo) {
  const AcceptResult r = Run("'Name:':'A10':n$ /HELP$=ORHELP.HLP", "<F1> Ana <Enter>");
  ASSERT_EQ(r.code, 0);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_text(), "Help Page not defined\r\nORHELP.HLP,1");
  EXPECT_EQ(r.values.str(), "'Ana'");
  // Without the help hook F1 does nothing.
  rt.hooks().Set(hook::kFieldHelp, nullptr);
  ASSERT_EQ(Run("'Name:':'A10':n$ /HELP$=ORHELP.HLP", "<F1> Bob <Enter>").code, 0);
  EXPECT_EQ(boxes.shown(), 1);
}

TEST_F(DialogsTest, TheProgressPopUpIsAFeatureThisSystemDoesNotHave) {
  EXPECT_EQ(OpenProgressPopUp(rt), rc::kFeatureRemoved);
  EXPECT_EQ(ErrorDetail(rt).str(), "ProgressPopUp");
  EXPECT_EQ(ProgressCancelled(rt), 0);
  EXPECT_EQ(wm().stack().count(), 0);  // no window was opened for it
}

}  // namespace
}  // namespace vendalo::screen_testing
