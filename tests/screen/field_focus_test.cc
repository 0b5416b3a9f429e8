// Focus moves between fields, leave checks, taking typed values, the
// default action handler and the result rules of DispatchAction.
#include "screen/action_dispatch.h"

#include <gtest/gtest.h>

#include <array>

#include "core/error_record.h"
#include "screen/action_codes.h"
#include "screen/default_action_handler.h"
#include "screen/leave_check.h"
#include "screen/screen_test_support.h"

namespace vendalo {
namespace {

using screen_testing::FakeField;
using screen_testing::ScreenTest;

class LeaveCheckTest : public ScreenTest {};

// An item is an expression, or a quoted text, a semicolon and an expression. An empty item or a
// true value passes. A false value refuses with kBadUserData and leaves the quoted text as the
// error detail: "'Quantity?';2<1" leaves "Quantity?", while a plain "0" leaves an empty detail.
TEST_F(LeaveCheckTest, ItemsAreValidated) {
  struct Case {
    const char* item;
    Code code;
    // Null means the detail is not compared; an empty string demands that it is empty.
    const char* detail;
  } cases[] = {
      {"", 0, nullptr},
      {"1", 0, nullptr},
      {"2>1", 0, nullptr},
      {"0", rc::kBadUserData, ""},
      {"'Quantity?';2<1", rc::kBadUserData, "Quantity?"},
  };
  for (const Case& c : cases) {
    // Dropped before each case, so that a detail left by the case before cannot satisfy this one.
    DeleteErrorDetail(rt);
    EXPECT_EQ(CheckLeaveItem(rt, TextValue::Of(c.item)), c.code) << c.item;
    if (c.detail) {
      EXPECT_EQ(ErrorDetail(rt).str(), c.detail) << c.item;
    }
  }
  EXPECT_GE(CheckLeaveItem(rt, "(1+"_tv), 128) << "an evaluation error is its code";
  // A missing value carries its own code, which comes back unchanged because there is nothing to
  // evaluate.
  EXPECT_EQ(CheckLeaveItem(rt, TextValue::Missing(rc::kFileNotFound)), rc::kFileNotFound);
}

TEST_F(LeaveCheckTest, TheCurrentScreensItem) {
  // Has to run before OpenForm, while there is still no window record.
  EXPECT_EQ(LeaveCheck(rt, 1), 0) << "no window record";
  auto fields = Fields(2);
  // The constant "0" is false, so field 1 refuses whatever its text is; field 2 has no item and
  // passes.
  fields[0].alarm = "0";
  (void)OpenForm(fields);
  EXPECT_EQ(LeaveCheck(rt, 1), rc::kBadUserData);
  EXPECT_EQ(LeaveCheck(rt, 2), 0);
  EXPECT_EQ(LeaveCheck(rt, 9), 0) << "no such field: no item";
}

class FocusMoveTest : public ScreenTest {
 protected:
  // Brings a form to a known start: field 1 focused and current, and an empty action log. The
  // answer goes in last, so the actions of opening and first focusing do not run through it, and a
  // test that wants another answer has to set it after this call.
  void Open(std::vector<FakeField> fields) {
    form = OpenForm(std::move(fields));
    ws.SetFocus(Control(form, FieldControlId(1)));
    ASSERT_EQ(CurrentField(), 1);
    recorder.actions.clear();
    // The form's handler hands the moves to the default action handler.
    recorder.answer = [this](std::uint16_t act) { return DefaultActionHandler(rt, act); };
  }
  WindowHandle Field(std::uint16_t n) { return Control(form, FieldControlId(n)); }
  WindowHandle form = kNoWindow;
};

TEST_F(FocusMoveTest, TabAndEnterFollowTheEditOrder) {
  auto fields = Fields(4);
  // With edit orders 1, 3, 2 and 0 the fields are visited as 1, 3, 2. The moves below follow that
  // order in both directions, so Up from field 3 goes to field 1 and not to field 2.
  fields[1].facts.edit_order = 3;  // field 2 after field 3
  fields[2].facts.edit_order = 2;
  fields[3].facts.edit_order = 0;  // read-only: never visited
  Open(fields);
  Keys("<Tab>");
  EXPECT_EQ(CurrentField(), 3);
  EXPECT_EQ(ws.GetFocus(), Field(3));
  EXPECT_EQ(Word(sysvar::kCurEdFld), 3);
  Keys("<Enter>");
  EXPECT_EQ(CurrentField(), 2);
  EXPECT_EQ(ws.GetFocus(), Field(2));
  Keys("<S-Tab>");
  EXPECT_EQ(CurrentField(), 3);
  Keys("<Up>");
  EXPECT_EQ(CurrentField(), 1);
  Keys("<Up>");
  EXPECT_EQ(CurrentField(), 1) << "nothing before the first";
  Keys("<Down>");
  EXPECT_EQ(CurrentField(), 3);
}

TEST_F(FocusMoveTest, TypedValuesAreTakenOnCommitKeys) {
  Open(Fields(2));
  Keys("abc <Tab>");
  // Guards front() below, which is undefined on an empty vector.
  ASSERT_FALSE(screen.stored.empty());
  EXPECT_EQ(screen.stored.front(), (std::pair<std::uint16_t, std::string>{1, "abc"}));
  // Once: the focus leaving after a commit key takes nothing.  (Action 38
  // of the new field takes that field's own value, as every action after a
  // commit key does.)
  for (std::size_t i = 1; i < screen.stored.size(); ++i) EXPECT_EQ(screen.stored[i].first, 2);
}

TEST_F(FocusMoveTest, LeavingByClickTakesTheValueEscDoesNot) {
  Open(Fields(2));
  Keys("xy");
  // SetFocus moves the focus without a key, so the test sets the last key itself. It decides
  // whether the field being left has its value taken: with 4 it is stored, with 3 it is dropped.
  SetWord(sysvar::kLastKey, 4);
  ws.SetFocus(Field(2));
  ASSERT_EQ(screen.stored.size(), 1u);
  EXPECT_EQ(screen.stored[0].second, "xy");
  EXPECT_EQ(CurrentField(), 2);
  // Emptied so that the last check speaks of the second move alone.
  screen.stored.clear();
  SetWord(sysvar::kLastKey, 3);
  ws.SetFocus(Field(1));
  EXPECT_TRUE(screen.stored.empty()) << "after Esc nothing is taken";
}

TEST_F(FocusMoveTest, RefusedLeaveCheckKeepsTheField) {
  auto fields = Fields(3);
  fields[0].alarm = "'Quantity?';2<1";
  Open(fields);
  Keys("<Tab>");
  EXPECT_EQ(CurrentField(), 1);
  EXPECT_EQ(ws.GetFocus(), Field(1));
  // Action 30 went to the handler; the default handler's 126 was shown once,
  // with the leave check's text.
  std::vector<std::uint16_t> want{action::kNextField, action::kFieldRejected};
  // The action of the Tab is recorded first, then the rejection that its leave check raises.
  EXPECT_EQ(Commands(), want);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_text(), "Quantity?");
  // The two notions of the current field part here: the window record still says 1 while the
  // system variable already says 2.
  EXPECT_EQ(Word(sysvar::kCurEdFld), 2) << "_CUREDFLD follows the asked field";

  // Moving back runs no check.
  recorder.actions.clear();
  // Open received a copy of the fields, so the live screen has to be changed rather than the local
  // vector. Its indexes start at 0: [0][0] is field 1.
  screen.screens[0][0].alarm.clear();
  Keys("<Tab>");
  EXPECT_EQ(CurrentField(), 2);
  // Field 2 would now refuse a forward move, yet Shift+Tab still leaves it. The box count below
  // stays at the 1 of the earlier refusal.
  screen.screens[0][1].alarm = "0";
  Keys("<S-Tab>");
  EXPECT_EQ(CurrentField(), 1);
  EXPECT_EQ(boxes.shown(), 1);
}

TEST_F(FocusMoveTest, RefusedFocusEntryGivesTheFocusBack) {
  auto fields = Fields(3);
  fields[0].alarm = "0";
  Open(fields);
  SetWord(sysvar::kLastKey, 4);
  // The focus is already on its way to field 3 when the check of field 1 refuses, so it has to be
  // handed back, not merely kept.
  ws.SetFocus(Field(3));  // a click on field 3
  EXPECT_EQ(CurrentField(), 1);
  EXPECT_EQ(ws.GetFocus(), Field(1));
  EXPECT_EQ(boxes.shown(), 1);
  const auto commands = Commands();
  // Only the rejection is recorded. There is no next-field action as with Tab, because no key
  // asked for the move.
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], action::kFieldRejected);
}

// A handler that takes action 30 as a notice (answers 0) still leaves the
// user a box with the leave check's text; one that answers 126 itself gets
// that box shown by its own dispatch and no second one.
struct RefusalCase {
  // What the handler returns for the rejection action: 0 (taken as a notice) or kBadUserData
  // (refused again).
  Code answer_to_30;
  bool by_click;  // else Tab
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << "handler answers " << c.answer_to_30 << (c.by_click ? " to a click" : " to Tab");
}

class RefusalReportTest : public FocusMoveTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalReportTest, IsShownOnceWhateverTheHandlerAnswersTo30) {
  const RefusalCase c = GetParam();
  auto fields = Fields(3);
  fields[0].alarm = "'Quantity?';2<1";
  Open(fields);
  // Set after Open, which would otherwise overwrite it. The case is captured by value because the
  // recorder belongs to the fixture and outlives this local.
  recorder.answer = [this, c](std::uint16_t act) -> Code {
    if (ActionOf(act) == action::kFieldRejected) return c.answer_to_30;
    return DefaultActionHandler(rt, act);
  };
  if (c.by_click) {
    SetWord(sysvar::kLastKey, 4);
    ws.SetFocus(Field(3));
  } else {
    Keys("<Tab>");
  }
  EXPECT_EQ(CurrentField(), 1);
  EXPECT_EQ(ws.GetFocus(), Field(1));
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_text(), "Quantity?");
  int rejections = 0;
  // Each comparison adds 0 or 1, so the sum counts the rejections among all recorded actions.
  for (std::uint16_t a : recorder.actions) rejections += ActionOf(a) == action::kFieldRejected;
  EXPECT_EQ(rejections, 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusalReportTest,
                         ::testing::Values(RefusalCase{0, false}, RefusalCase{0, true},
                                           RefusalCase{rc::kBadUserData, false},
                                           RefusalCase{rc::kBadUserData, true}));

TEST_F(FocusMoveTest, PassingFocusEntrySelectsAndDispatches38) {
  Open(Fields(3));
  ws.SetText(Field(3), "hello");
  SetWord(sysvar::kLastKey, 4);
  ws.SetFocus(Field(3));
  EXPECT_EQ(CurrentField(), 3);
  // Starting values that match neither expected bound, so outputs left untouched fail the checks.
  std::uint16_t start = 9, end = 9;
  ASSERT_TRUE(ws.GetSelection(Field(3), start, end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 5);
  bool saw38 = false;
  // Searched for rather than compared as a whole list, since other actions may be recorded around
  // it.
  for (std::uint16_t a : recorder.actions) saw38 |= a == action::kFieldFocused;
  EXPECT_TRUE(saw38);
}

TEST_F(FocusMoveTest, LastFieldCompletesTheForm) {
  auto fields = Fields(2);
  Open(fields);
  Keys("<Tab>");
  ASSERT_EQ(CurrentField(), 2);
  recorder.actions.clear();
  // The leave check also guards the end of the form: while field 2 refuses, the next-field action
  // returns the refusal, and only a passing check yields kFormCompleted.
  screen.screens[0][1].alarm = "0";
  EXPECT_EQ(DispatchAction(rt, form, action::kNextField), rc::kBadUserData);
  screen.screens[0][1].alarm = "1";
  EXPECT_EQ(DispatchAction(rt, form, action::kNextField), action_result::kFormCompleted);
}

TEST_F(FocusMoveTest, SelectFieldAbove80SelectsTheCurrentField) {
  Open(Fields(3));
  ws.SetText(Field(1), "abc");
  // Moves nothing: field 1 stays current and its whole text is selected, 3 characters for "abc".
  EXPECT_EQ(SelectField(rt, 1999 + 90), 0);
  EXPECT_EQ(CurrentField(), 1);
  std::uint16_t start = 9, end = 9;
  ASSERT_TRUE(ws.GetSelection(Field(1), start, end));
  EXPECT_EQ(end - start, 3);
  EXPECT_EQ(SelectField(rt, FieldControlId(2)), 0);
  EXPECT_EQ(CurrentField(), 2);
}

TEST_F(FocusMoveTest, FocusFieldTellsWhenAnotherRecordBecameCurrent) {
  Open(Fields(2));
  EXPECT_EQ(FocusField(rt, FieldControlId(2)), 0);
  EXPECT_EQ(ws.GetFocus(), Field(2));
  EXPECT_EQ(FocusField(rt, 2999), 0) << "no such control";
  // A focus handler that opens a window of its own.
  recorder.answer = [this](std::uint16_t act) -> Code {
    // The new record becomes current while FocusField is still at work. FocusField then returns
    // kFocusMoved instead of 0, which tells its caller that the record it was working with is no
    // longer the current one.
    if (act == action::kFieldFocused) {
      WindowRecordSpec spec;
      spec.screen = 3;
      EXPECT_EQ(CreateWindowRecord(rt, spec), 0);
    }
    return 0;
  };
  EXPECT_EQ(FocusField(rt, FieldControlId(1)), action_result::kFocusMoved);
}

TEST_F(FocusMoveTest, SetFieldTextAndCheckFlags) {
  Open(Fields(2));
  EXPECT_TRUE(SetFieldText(rt, 2, "new"_tv, 0));
  EXPECT_EQ(Text(Field(2)), "new");
  // A field number beyond the two of the form gives false.
  EXPECT_FALSE(SetFieldText(rt, 7, "x"_tv, 0));
}

TEST_F(FocusMoveTest, LineAreaWraps) {
  Open(Fields(5));
  // Fields 3 and 4 form the line area. From outside, field 2 steps over them to 5. Inside, the
  // order is a ring: 3 goes to 4, 4 goes back to 3 and, backwards, 3 goes to 4, and crossing an
  // end reports a wrap.
  screen.line_areas[0] = {3, 4};
  // Outside the line area the line fields are not visited.
  EXPECT_EQ(FieldInEditOrder(rt, 2, true), 5);
  bool wrapped = false;
  EXPECT_EQ(FieldInEditOrder(rt, 3, true, &wrapped), 4);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(FieldInEditOrder(rt, 4, true, &wrapped), 3);
  EXPECT_TRUE(wrapped);
  EXPECT_EQ(FieldInEditOrder(rt, 3, false, &wrapped), 4);
  EXPECT_TRUE(wrapped);

  ASSERT_EQ(SetCurrentField(rt, 4), 0);
  // Cleared first, so that the bit found below was set by this dispatch.
  SetWord(sysvar::kScrStat, 0);
  EXPECT_EQ(DispatchAction(rt, form, action::kNextField), 0);
  EXPECT_EQ(CurrentField(), 3);
  // Wrapping through the next-field action leaves bit value 16 in the screen status; the mask
  // ignores the other bits.
  EXPECT_EQ(Word(sysvar::kScrStat) & 16, 16);
}

TEST_F(FocusMoveTest, JumpAndTakeAgain) {
  Open(Fields(3));
  EXPECT_EQ(DispatchAction(rt, form, action::kJump), action_result::kFormCompleted)
      << "file 4 only";
  WindowRecord rec;
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  // With file 4 in the record the same action no longer completes the form but goes from field 3
  // to field 1. The record is read, changed and written back whole, which keeps its other members.
  rec.file = 4;
  rec.current_field = 3;
  ASSERT_EQ(WriteWindowRecord(rt, record, rec), 0);
  EXPECT_EQ(DispatchAction(rt, form, action::kJump), 0);
  EXPECT_EQ(CurrentField(), 1);

  screen.stored.clear();
  ws.SetText(Field(1), "again");
  // Not a commit key, so the dispatch takes no value on its own account and the single stored
  // entry comes from kTakeAgain.
  SetWord(sysvar::kLastKey, 4);
  EXPECT_EQ(DispatchAction(rt, form, action::kTakeAgain), 0);
  ASSERT_EQ(screen.stored.size(), 1u);
  EXPECT_EQ(screen.stored[0], (std::pair<std::uint16_t, std::string>{1, "again"}));
}

TEST_F(FocusMoveTest, WorkValueIsClearedByNextField) {
  Open(Fields(2));
  WindowRecord rec;
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  rec.work = 77;
  ASSERT_EQ(WriteWindowRecord(rt, record, rec), 0);
  EXPECT_EQ(DispatchAction(rt, form, action::kNextField), 0);
  // rec is a copy that still holds 77, so the record has to be read again to see the cleared
  // value.
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  EXPECT_EQ(rec.work, 0);
}

class DispatchTest : public ScreenTest {
 protected:
  // Opens a form of two fields and drops the actions of opening it. No answer is installed as in
  // FocusMoveTest; tests that need one set their own.
  void SetUp() override {
    ScreenTest::SetUp();
    form = OpenForm(Fields(2));
    recorder.actions.clear();
  }
  WindowHandle form = kNoWindow;
};

TEST_F(DispatchTest, UnknownActionsOfTheDefaultHandlerAreShown) {
  WindowRecord rec;
  ASSERT_TRUE(ReadCurrentWindowRecord(rt, &rec));
  // Replaces all flags of the record. The dispatch then goes straight to the default action
  // handler, which refuses the unknown action 77 and has that shown in a box.
  rec.flags = window_flag::kNoHandler;
  ASSERT_EQ(WriteWindowRecord(rt, record, rec), 0);
  ClearErrorRecord(rt);
  EXPECT_EQ(DispatchAction(rt, form, 77), rc::kBadInputData);
  EXPECT_TRUE(recorder.actions.empty()) << "flag 0x80: the handler is not called";
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(boxes.last_caption(), "Fatal Error Ocurred");
  EXPECT_EQ(DispatchAction(rt, form, action::kFocusEntered), 0) << "notices ask nothing";
  EXPECT_EQ(DispatchAction(rt, form, action::kActivated), 0);
  EXPECT_EQ(boxes.shown(), 1);
}

TEST_F(DispatchTest, CloseBitSendsACloseRequest) {
  recorder.answer = [](std::uint16_t act) -> Code {
    if (ActionOf(act) == action::kCloseRequest) return action_result::kLetClose;
    // The answer is 25, that is 16 + 8 + 1. The dispatch sends a close request to this same
    // handler, which allows it above, and returns what is left once the bits are cleared: 1.
    return act == 50 ? 8 | 1 | 16 : 0;
  };
  EXPECT_EQ(DispatchAction(rt, form, 50), 1) << "bit values 4, 8 and 16 are cleared";
  EXPECT_FALSE(ws.IsWindow(form));
  EXPECT_EQ(boxes.shown(), 0);
}

TEST_F(DispatchTest, ErrorsAreShownOnce) {
  recorder.answer = [this](std::uint16_t act) -> Code {
    // The inner dispatch shows the error. The outer one gets the same code back and passes it on
    // without a second box.
    if (act == 60) return DispatchAction(rt, form, 61);  // nested
    return act == 61 ? rc::kFileNotFound : 0;
  };
  EXPECT_EQ(DispatchAction(rt, form, 60), rc::kFileNotFound);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_EQ(DispatchAction(rt, form, 61), rc::kFileNotFound);
  EXPECT_EQ(boxes.shown(), 2) << "a new dispatch shows again";
  recorder.answer = [](std::uint16_t) -> Code { return 5; };
  EXPECT_EQ(DispatchAction(rt, form, 61), 5);
  EXPECT_EQ(boxes.shown(), 2) << "warnings below 122 are not shown";
}

TEST_F(DispatchTest, HookChain) {
  // Static because the hook captures nothing and could not reach a local; cleared below, as it
  // keeps its contents if the test runs again in the same process.
  static std::vector<std::array<std::uint16_t, 3>> calls;
  calls.clear();
  NextActionHook hook = [](Runtime&, std::uint8_t before, std::uint8_t after,
                           std::uint16_t act) -> std::uint16_t {
    calls.push_back({before, after, act});
    // Links 70 to 71 and 71 to 72, then ends the chain.
    return act == 70 ? 71 : act == 71 ? 72 : kNoNextAction;
  };
  ASSERT_EQ(SetActionHandler(rt, screen_testing::RecordingHandler, hook, &recorder), 0);
  recorder.answer = [this](std::uint16_t act) -> Code {
    WindowRecord rec;
    EXPECT_TRUE(ReadCurrentWindowRecord(rt, &rec));
    // Gives each action its own mode, 70 to 10, 71 to 11 and 72 to 12. The before and after values
    // passed to the hook then show that it sees the mode from both sides of the handler call.
    rec.mode = static_cast<std::uint8_t>(act - 60);
    EXPECT_EQ(WriteWindowRecord(rt, record, rec), 0);
    return act == 71 ? action_result::kLetClose : 0;  // 4 counts as 0 for the chain
  };
  EXPECT_EQ(DispatchAction(rt, form, 70), 0);
  EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{70, 71, 72}));
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (std::array<std::uint16_t, 3>{0, 10, 70}));
  EXPECT_EQ(calls[1], (std::array<std::uint16_t, 3>{10, 11, 71}));
  EXPECT_EQ(calls[2], (std::array<std::uint16_t, 3>{11, 12, 72}));

  // A result that is not 0 ends the chain.
  calls.clear();
  recorder.actions.clear();
  recorder.answer = [](std::uint16_t) -> Code { return 1; };
  EXPECT_EQ(DispatchAction(rt, form, 70), 1);
  // The hook is not even asked when the handler's result is 1.
  EXPECT_TRUE(calls.empty());
}

TEST_F(DispatchTest, EndlessHookChainStops) {
  // Names the same action again each time, so the chain never ends by itself. The dispatch gives
  // up with kLoopFailure after 256 calls of the handler.
  NextActionHook hook = [](Runtime&, std::uint8_t, std::uint8_t, std::uint16_t act) {
    return act;
  };
  ASSERT_EQ(SetActionHandler(rt, screen_testing::RecordingHandler, hook, &recorder), 0);
  EXPECT_EQ(DispatchAction(rt, form, 70), rc::kLoopFailure);
  EXPECT_EQ(recorder.actions.size(), 256u);
}

TEST_F(DispatchTest, StoreErrorsStopTheAction) {
  // Gives the dispatch a current field whose value it can take; the actions this causes are
  // dropped next.
  ws.SetFocus(Control(form, FieldControlId(1)));
  recorder.actions.clear();
  screen.store_result = rc::kFormatFailure;
  // After this key the dispatch stores the field's value before it calls the handler. A failing
  // store therefore returns its error, shows it and keeps action 80 from the handler.
  SetWord(sysvar::kLastKey, 9);
  EXPECT_EQ(DispatchAction(rt, form, 80), rc::kFormatFailure);
  EXPECT_TRUE(recorder.actions.empty());
  EXPECT_EQ(boxes.shown(), 1);
  // Below the error codes: the handler now runs, and the dispatch returns the handler's 0, not the
  // 5.
  screen.store_result = 5;  // a warning counts as 0
  EXPECT_EQ(DispatchAction(rt, form, 80), 0);
  EXPECT_EQ(Commands(), (std::vector<std::uint16_t>{80}));
}

TEST_F(DispatchTest, SetActionHandlerNeedsARecord) {
  // Without a current window record there is nothing to attach a handler to. The call returns
  // kBadInputData and reports a failed assertion twice, in a box and in the log file.
  ASSERT_EQ(RemoveWindowRecord(rt, record), 0);
  EXPECT_EQ(SetActionHandler(rt, screen_testing::RecordingHandler, nullptr, nullptr),
            rc::kBadInputData);
  EXPECT_EQ(boxes.last_text(), "ScreenActionSet");
  EXPECT_EQ(boxes.last_caption(), "Assertion Fail");
  std::string log;
  EXPECT_TRUE(fs.GetFile("\\assertions.log", &log));
  // Searched for, since the log may hold more than the name.
  EXPECT_NE(log.find("ScreenActionSet"), std::string::npos);
}

}  // namespace
}  // namespace vendalo
