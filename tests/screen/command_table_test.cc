// The command table and what the window procedures make of clicks, close
// requests and posted commands.
#include "screen/command_table.h"

#include <gtest/gtest.h>

#include "screen/action_codes.h"
#include "screen/controls.h"
#include "screen/field_procedures.h"
#include "screen/screen_test_support.h"
#include "screen/window_procedures.h"

namespace vendalo {
namespace {

using screen_testing::ScreenTest;

// Tries each range at its ends and just outside them, since an identifier in a gap must give 0,
// which means no action.
TEST(CommandTableTest, Ranges) {
  struct Case {
    std::uint16_t id;
    // The low byte is the action code and the high byte its argument: 5 * 256 + 25 is action 25
    // with argument 5.
    std::uint16_t action;
  } cases[] = {
      {1499, 0},
      {1500, MakeAction(16, 0)},
      {1699, MakeAction(16, 199)},
      {1700, MakeAction(15, 0)},
      {1949, MakeAction(15, 249)},
      {1950, 0},
      {2000, 0},  // field controls have no click action
      {2999, 0},
      {3000, MakeAction(25, 0)},
      {3005, 5 * 256 + 25},
      {3020, MakeAction(25, 20)},
      {3021, 0},
      {3100, MakeAction(25, 100)},
      {3101, MakeAction(25, 101)},
      {3102, 0},
      {3599, 0},
      {3600, MakeAction(43, 0)},
      {3649, MakeAction(43, 49)},
      {3650, MakeAction(44, 0)},
      {3650 + 300, MakeAction(44, 44)},
      {4000, MakeAction(44, 94)},  // labels are in the open range as well
      {65535, MakeAction(44, 189)},
  };
  // The argument is the distance from the start of the range, modulo 256. In the open range from
  // 3650 it wraps: 3950 gives 300 % 256 = 44, and 65535 gives 61885 % 256 = 189.
  for (const Case& c : cases) EXPECT_EQ(CommandAction(c.id), c.action) << c.id;
}

class WindowProcedureTest : public ScreenTest {
 protected:
  // Place and text are the same for all tests; the identifier is what they vary, as the action of
  // a click is derived from it.
  WindowHandle Button(WindowHandle w, std::uint16_t id) {
    return CreateButton(rt, w, 10, 90, "B"_tv, id);
  }
};

TEST_F(WindowProcedureTest, ClickingABarButton) {
  const WindowHandle w = OpenForm(Fields(1), WindowRole::kMaintenance, 3);
  const WindowHandle b = Button(w, 3005);
  ASSERT_NE(b, kNoWindow);
  // Starts from 0, so the 4 found below can only have been set by the click.
  SetWord(sysvar::kLastKey, 0);
  // Drops whatever opening the form recorded, so that the count below covers the click alone.
  recorder.actions.clear();
  ws.SendMessage(b, kMsgClick, 0, 0);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], 5 * 256 + 25);
  EXPECT_EQ(Word(sysvar::kLastKey), 4);
}

TEST_F(WindowProcedureTest, ClicksOfOtherControlsGiveNothing) {
  const WindowHandle w = OpenForm(Fields(1), WindowRole::kAccept);
  const WindowHandle b = Button(w, 2500);
  // 9 is a marker: a click without an action must leave _LASTKEY as it was.
  SetWord(sysvar::kLastKey, 9);
  recorder.actions.clear();
  ws.SendMessage(b, kMsgClick, 0, 0);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Word(sysvar::kLastKey), 9);
}

TEST_F(WindowProcedureTest, MenuClicksAndCloseRequests) {
  const WindowHandle w = OpenForm({}, WindowRole::kMenu, 0);
  const WindowHandle item = Button(w, 1502);
  recorder.actions.clear();
  ws.SendMessage(item, kMsgClick, 0, 0);
  ASSERT_EQ(Commands().size(), 1u);
  // Adding 36 brings 1500 to 1536, a multiple of 256, so the remainder is the distance from 1500:
  // 1538 % 256 = 2.
  EXPECT_EQ(Commands()[0], MakeAction(16, (1502 + 36) % 256));
  EXPECT_EQ(ArgumentOf(Commands()[0]), 2);

  // The handler answers 0: the window stays.
  recorder.actions.clear();
  ws.SendClose(w);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kMenuClose);
  EXPECT_TRUE(ws.IsWindow(w));
  // A handler that answers 4 lets the window go, whereas the answer 0 above kept it.
  recorder.answer = [](std::uint16_t) -> Code { return 4; };
  ws.SendClose(w);
  EXPECT_FALSE(ws.IsWindow(w));
}

TEST_F(WindowProcedureTest, CloseRequestOfFormsIsAction28) {
  for (WindowRole role :
       {WindowRole::kMaintenance, WindowRole::kAccept, WindowRole::kAcceptWithFile}) {
    const WindowHandle w = OpenForm(Fields(1), role);
    recorder.actions.clear();
    // The round before left a handler that answers 4, which would close this window at the first
    // request.
    recorder.answer = nullptr;
    ws.SendClose(w);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0], action::kCloseRequest);
    EXPECT_TRUE(ws.IsWindow(w)) << "0 keeps it open";
    recorder.answer = [](std::uint16_t) -> Code { return 4; };
    ws.SendClose(w);
    EXPECT_FALSE(ws.IsWindow(w));
    // Takes away the record of the closed window before the next role opens its form.
    ASSERT_EQ(RemoveWindowRecord(rt, record), 0);
  }
}

TEST_F(WindowProcedureTest, PlainWindowsCloseAtOnce) {
  // Opened directly and not as a form, so it has no role; no answer is set either, and the close
  // must still go through.
  OpenWindowArgs a;
  a.kind = 1;
  a.columns = 10;
  a.rows = 3;
  const WindowHandle w = OpenWindow(rt, a);
  ShowTop(rt, show_top::kShow);
  Keys("<Esc>");
  EXPECT_FALSE(ws.IsWindow(w)) << "Esc on the window itself is a close request";
}

TEST_F(WindowProcedureTest, ListNotifications) {
  const WindowHandle w = OpenForm(Fields(1), WindowRole::kAccept);
  ASSERT_NE(CreateOkButton(rt, w), kNoWindow);
  recorder.actions.clear();
  // A double-click in a list clicks "Ok".
  ws.SendMessage(w, kMsgCommand, CommandParam(1700, kNotifyDoubleClick), 0);
  ASSERT_EQ(Commands().size(), 1u);
  // The same action as a click on the "Ok" button itself, whose identifier 3100 gives 3100 - 3000
  // = 100 as argument. The button therefore has to exist first.
  EXPECT_EQ(Commands()[0], MakeAction(25, 100));
  // A confirmed selection is action 94 with _LASTKEY 4.
  recorder.actions.clear();
  SetWord(sysvar::kLastKey, 0);
  // By its range 1700 would be action 15 with argument 0; the notification code decides here
  // instead.
  ws.SendMessage(w, kMsgCommand, CommandParam(1700, kNotifySelectionConfirmed), 0);
  ASSERT_EQ(Commands().size(), 1u);
  EXPECT_EQ(Commands()[0], action::kListConfirmed);
  EXPECT_EQ(Word(sysvar::kLastKey), 4);
}

TEST_F(WindowProcedureTest, AcceptWithFileHasNoListNotifications) {
  const WindowHandle w = OpenForm(Fields(1), WindowRole::kAcceptWithFile);
  // With the button in place a double-click would have something to click, so the empty list below
  // is due to the role.
  ASSERT_NE(CreateOkButton(rt, w), kNoWindow);
  recorder.actions.clear();
  ws.SendMessage(w, kMsgCommand, CommandParam(1700, kNotifyDoubleClick), 0);
  ws.SendMessage(w, kMsgCommand, CommandParam(1700, kNotifySelectionConfirmed), 0);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowProcedureTest, PostedCommand) {
  const WindowHandle w = OpenForm(Fields(1));
  recorder.actions.clear();
  ASSERT_TRUE(ws.PostMessage(w, kMsgPostedCommand, 0x1207, 0));
  // A posted message waits in the queue until it is pumped, unlike the sent ones in the other
  // tests, which are handled before the call returns.
  Pump();
  ASSERT_EQ(Commands().size(), 1u);
  // Only the low byte of 0x1207 becomes the argument; 0x12 is dropped.
  EXPECT_EQ(Commands()[0], MakeAction(action::kPosted, 0x07));
}

}  // namespace
}  // namespace vendalo
