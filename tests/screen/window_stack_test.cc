// The window stack, opening windows, activation, destruction and the modal
// loop.
#include "screen/window_stack.h"

#include <gtest/gtest.h>

#include "core/error_record.h"
#include "core/message_boxes.h"
#include "screen/action_codes.h"
#include "screen/modal_loop.h"
#include "screen/open_window.h"
#include "screen/screen_test_support.h"
#include "screen/window_activation.h"
#include "screen/window_kinds.h"

namespace vendalo {
namespace {

using screen_testing::Recorder;
using screen_testing::ScreenTest;

// Top() itself ends the never-used state, even when it finds nothing and returns kNoWindow, so
// never_used() has to be asked before the first lookup.
TEST(WindowStackTest, NeverUsedUntilTheFirstLookup) {
  WindowStack s;
  EXPECT_TRUE(s.never_used());
  EXPECT_EQ(s.Top(), kNoWindow);
  EXPECT_FALSE(s.never_used());
  EXPECT_EQ(s.count(), 0);
}

// Push refuses a handle that is already on the stack, and kNoWindow. Raise moves one entry to the
// top and leaves the others in their relative order.
TEST(WindowStackTest, PushRemoveRaise) {
  WindowStack s;
  for (WindowHandle w = 1; w <= 4; ++w) ASSERT_TRUE(s.Push(w, 0));
  EXPECT_FALSE(s.Push(3, 0)) << "already on the stack";
  EXPECT_FALSE(s.Push(kNoWindow, 0));
  EXPECT_EQ(s.Top(), 4u);

  s.Raise(2);  // 1 3 4 2
  EXPECT_EQ(s.Top(), 2u);
  EXPECT_EQ(s.At(0), 1u);
  EXPECT_EQ(s.At(1), 3u);
  EXPECT_EQ(s.At(2), 4u);

  ASSERT_TRUE(s.Remove(3));  // 1 4 2: the slot of 3 is free again
  EXPECT_FALSE(s.Remove(3));
  EXPECT_EQ(s.count(), 3);
  EXPECT_EQ(s.At(1), 4u);
  EXPECT_EQ(s.Find(3), nullptr);
  // A pushed entry keeps the show mode it was given and starts with kNoRecord; a record is tied to
  // it later.
  ASSERT_TRUE(s.Push(9, kShowMaximized));
  EXPECT_EQ(s.Top(), 9u);
  EXPECT_EQ(s.TopEntry()->show_mode, kShowMaximized);
  EXPECT_EQ(s.TopEntry()->record, kNoRecord);
}

// The stack holds at most 32 windows. A refused push leaves count and top as they were, and
// removing any one entry, here the lowest, makes room for exactly one more.
TEST(WindowStackTest, ThirtyTwoSlots) {
  WindowStack s;
  for (WindowHandle w = 1; w <= 32; ++w) ASSERT_TRUE(s.Push(w, 0));
  EXPECT_FALSE(s.Push(33, 0));
  EXPECT_EQ(s.count(), 32);
  EXPECT_EQ(s.Top(), 32u);
  ASSERT_TRUE(s.Remove(1));
  EXPECT_TRUE(s.Push(33, 0));
}

// Entries refer to window records by index, so removing a record renumbers those above it. With
// record 1 gone, index 0 stays, the window that held 1 gets kNoRecord, and 2 becomes 1.
TEST(WindowStackTest, RecordIndicesFollowARemovedRecord) {
  WindowStack s;
  ASSERT_TRUE(s.Push(1, 0));
  ASSERT_TRUE(s.Push(2, 0));
  ASSERT_TRUE(s.Push(3, 0));
  s.Find(1)->record = 0;
  s.Find(2)->record = 1;
  s.Find(3)->record = 2;
  s.RecordRemoved(1);
  EXPECT_EQ(s.Find(1)->record, 0);
  EXPECT_EQ(s.Find(2)->record, kNoRecord);
  EXPECT_EQ(s.Find(3)->record, 1);
}

class WindowKindTest : public ScreenTest {};

// Kinds 0 and 8 to 11 take their class name from environment entry 2, which the fixture sets to
// OR0000. Kinds 1 to 7 have fixed names.
TEST_F(WindowKindTest, ClassNamesAndStyles) {
  struct Case {
    std::uint16_t kind;
    const char* name;
    std::uint8_t style;
  } cases[] = {
      {0, "OR0000", 0},   {1, "LnMant", 0},   {2, "Mant", 0},      {3, "MantDlg", 1},
      {4, "Grid", 2},     {5, "Dialogx", 2},  {6, "DevSel", 2},    {7, "Progress", 2},
      {8, "OR0000", 0},   {9, "OR0000", 1},   {10, "OR0000", 2},   {11, "OR0000", 3},
  };
  for (const Case& c : cases) {
    WindowClass cls;
    ASSERT_EQ(WindowClassOf(rt, c.kind, TextValue(), &cls), 0) << c.kind;
    EXPECT_EQ(cls.name.str(), c.name) << c.kind;
    EXPECT_EQ(cls.style_index, c.style) << c.kind;
  }
  WindowClass cls;
  // Kind 12 is past the last one and is refused even though the caller supplies a name.
  EXPECT_EQ(WindowClassOf(rt, 12, "X"_tv, &cls), rc::kBadInputData);
  EXPECT_EQ(ShowModeOfKind(11), kShowMaximized);
  EXPECT_EQ(ShowModeOfKind(3), kShowNormal);

  // Without an application name the caller's name is used, else 163.
  ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, 2, TextValue()), 0);
  ASSERT_EQ(WindowClassOf(rt, 0, "Mine"_tv, &cls), 0);
  EXPECT_EQ(cls.name.str(), "Mine");
  EXPECT_EQ(WindowClassOf(rt, 0, TextValue(), &cls), rc::kBadInputData);
  // A kind with a fixed name still works when neither the environment nor the caller gives one.
  ASSERT_EQ(WindowClassOf(rt, 2, TextValue(), &cls), 0);
  EXPECT_EQ(cls.name.str(), "Mant");
}

class OpenWindowTest : public ScreenTest {
 protected:
  // Opens a window without showing it; tests that need it visible call ShowTop afterwards. The
  // result is kNoWindow on failure.
  WindowHandle Open(std::uint16_t columns, std::uint16_t rows, std::uint16_t kind = 5,
                    std::uint16_t flags = 0) {
    OpenWindowArgs a;
    a.kind = kind;
    a.flags = flags;
    a.columns = columns;
    a.rows = rows;
    a.title = "T"_tv;
    return OpenWindow(rt, a);
  }
};

TEST_F(OpenWindowTest, FirstWindowIsCentredAndHoldsTheGridUnderItsTitle) {
  const WindowHandle w = Open(40, 10);
  ASSERT_NE(w, kNoWindow);
  // 40 x 9 wide; 10 rows + the title row of 26 pixels.
  const Rect r = ws.GetWindowRect(w);
  EXPECT_EQ(r.width, 360);
  EXPECT_EQ(r.height, 286);
  // The display is 100 by 40 cells of 9 by 26 pixels, so 900 by 1040. The title row counts when
  // centring, which puts the window at 270, 377.
  EXPECT_EQ(r.x, (900 - 360) / 2);
  EXPECT_EQ(r.y, (1040 - 286) / 2);
  EXPECT_EQ(ws.GetClientRect(w).height, 260);
  EXPECT_FALSE(ws.IsVisible(w)) << "ShowTop shows it";
  EXPECT_EQ(wm().stack().Top(), w);
  EXPECT_EQ(wm().stack().TopEntry()->record, kNoRecord);
  EXPECT_TRUE(ws.ClassExists("Dialogx"));
  // Opening a window also tells the message boxes that a main window exists, which decides whether
  // they keep input typed ahead.
  EXPECT_TRUE(rt.store<MessageBoxes>().has_main_window());
}

TEST_F(OpenWindowTest, OffsetsAndBottomRowsAreInTheSize) {
  // The layout adds 2 columns to the 40 and 1 + 2 rows to the 10, giving 42 columns (378 pixels)
  // and 13 rows (338 pixels) of client area.
  wm().geometry().SetLayout(2, 1, 2, kKeepValue);
  const WindowHandle w = Open(40, 10);
  EXPECT_EQ(ws.GetWindowRect(w).width, 42 * 9);
  EXPECT_EQ(ws.GetClientRect(w).height, 13 * 26);
}

TEST_F(OpenWindowTest, PlacementRules) {
  // With 8 in this word even the first window is moved 100 right and 60 down from the centred
  // position 270, 377.
  SetWord(sysvar::kScrStat, 8);
  const WindowHandle first = Open(40, 10);
  const Rect a = ws.GetWindowRect(first);
  EXPECT_EQ(a.x, 270 + 100);
  EXPECT_EQ(a.y, 377 + 60);
  ShowTop(rt, show_top::kShow);

  // Otherwise 100 right and 60 down of the window on top.
  const WindowHandle second = Open(20, 5);
  const Rect b = ws.GetWindowRect(second);
  EXPECT_EQ(b.x, a.x + 100);
  EXPECT_EQ(b.y, a.y + 60);
  EXPECT_EQ(ws.GetParent(second), first) << "owned by the window on top";
  EXPECT_FALSE(ws.IsEnabled(first)) << "the window below waits";
  ShowTop(rt, show_top::kShow);

  // Beside the focused control, its top limited by _WMAXROW.
  WindowSpec s;
  s.class_name = "EDIT";
  s.style = style::kChild | style::kVisible;
  s.x = 10;
  s.y = 100;
  s.width = 90;
  s.height = 26;
  s.parent = second;
  s.id = 2000;
  const WindowHandle edit = ws.Create(s);
  ws.SetFocus(edit);
  const Rect e = ws.GetWindowRect(edit);
  // The new window starts at the right edge of the focused control and level with its top, so the
  // focus must be set before opening.
  const WindowHandle third = Open(10, 3, 5, open_flag::kBesideFocus);
  EXPECT_EQ(ws.GetWindowRect(third).x, e.x + e.width);
  EXPECT_EQ(ws.GetWindowRect(third).y, e.y);
  ShowTop(rt, show_top::kShow);

  EXPECT_EQ(ws.SetFocus(ws.GetControl(second, 2000)), kNoWindow)
      << "the second window is disabled below the third";
  // The limit counts rows from the top of the window holding the focus. The control created next
  // sits 200 pixels down, but two rows of 26 allow only 52, so the fourth window opens 52 below
  // the top of the third.
  SetWord(sysvar::kWMaxRow, 2);
  WindowHandle focus_in_third = ws.Create([&] {
    WindowSpec c = s;
    c.parent = third;
    c.y = 200;
    return c;
  }());
  ws.SetFocus(focus_in_third);
  const WindowHandle fourth = Open(10, 3, 5, open_flag::kBesideFocus);
  EXPECT_EQ(ws.GetWindowRect(fourth).y, ws.GetWindowRect(third).y + 2 * 26);
}

TEST_F(OpenWindowTest, LargerThanTheDisplayScrolls) {
  display_columns = 30;
  display_rows = 8;
  // SetUp has already sized the display from the members, so changing them is not enough; the
  // window system must be told again.
  ws.SetDisplayCells(30, 8);
  const WindowHandle w = Open(40, 10);
  ASSERT_NE(w, kNoWindow);
  const Rect r = ws.GetWindowRect(w);
  // The window would need 360 by 286 pixels, but the display has only 270 by 208, so it is cut to
  // the display and placed at its corner.
  EXPECT_EQ(r, (Rect{0, 0, 270, 208}));
  std::int32_t min = -1, max = -1;
  ASSERT_TRUE(ws.GetScrollRange(w, ScrollBar::kHorizontal, min, max));
  // The scroll range is the part of the 360 by 260 grid that the client area cannot show, so it is
  // computed from the real client size and not from the window size.
  const Rect client = ws.GetClientRect(w);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 360 - client.width);
  ASSERT_TRUE(ws.GetScrollRange(w, ScrollBar::kVertical, min, max));
  EXPECT_EQ(max, 260 - client.height);
}

// The usual shift from 800, 900 would start the second window at 900, 960, running off the
// display. It is moved back to leave 24 pixels at the right and bottom, at 516, 730.
TEST_F(OpenWindowTest, CornerLeavingTheDisplayMovesBack) {
  const WindowHandle first = Open(40, 10);
  ws.MoveWindow(first, Rect{800, 900, 360, 286});
  ShowTop(rt, show_top::kShow);
  const WindowHandle second = Open(40, 10);
  const Rect r = ws.GetWindowRect(second);
  EXPECT_EQ(r.x, 900 - 360 - 24);
  EXPECT_EQ(r.y, 1040 - 286 - 24);
}

TEST_F(OpenWindowTest, Failures) {
  // Clearing first makes sure the code and module checked below come from this failed open.
  ClearErrorRecord(rt);
  EXPECT_EQ(Open(10, 3, 12), kNoWindow);
  EXPECT_EQ(rt.error().code, rc::kBadInputData);
  EXPECT_EQ(rt.error().module, module::kScreens);
  EXPECT_EQ(wm().stack().count(), 0);

  for (int i = 0; i < 32; ++i) ASSERT_NE(Open(5, 2), kNoWindow) << i;
  // The tree size is compared because a window that found no slot would not show up in the stack
  // count, only among the window system's windows.
  const std::size_t before = ws.tree().size();
  EXPECT_EQ(Open(5, 2), kNoWindow) << "no slot";
  EXPECT_EQ(ws.tree().size(), before) << "the refused window is not left behind";
}

// The kSet values change the show mode stored in the stack entry, and a later kShow applies it.
// The normal width is 20 columns of 9 pixels, 180.
TEST_F(OpenWindowTest, ShowTopModes) {
  const WindowHandle w = Open(20, 5, 11);
  EXPECT_EQ(wm().stack().TopEntry()->show_mode, kShowMaximized);
  ShowTop(rt, show_top::kShow);
  EXPECT_TRUE(ws.IsVisible(w));
  EXPECT_EQ(ws.GetWindowRect(w), ws.WorkArea());
  ShowTop(rt, show_top::kNormal);
  EXPECT_EQ(ws.GetWindowRect(w).width, 180);
  ShowTop(rt, show_top::kSetNormal);
  EXPECT_EQ(wm().stack().TopEntry()->show_mode, kShowNormal);
  ShowTop(rt, show_top::kShow);
  EXPECT_EQ(ws.GetWindowRect(w).width, 180);
  ShowTop(rt, show_top::kSetMaximized);
  wm().set_screen_width_forced(true);
  ShowTop(rt, show_top::kShow);
  EXPECT_EQ(ws.GetWindowRect(w).width, 180) << "a forced screen width is not maximised";
}

class ActivationTest : public ScreenTest {};

TEST_F(ActivationTest, ShowingAWindowGivesItTheCurrentRecordAndAction95) {
  const WindowHandle w = OpenForm(Fields(2));
  // OpenForm showed the window after the record existed: 95, not 91.
  ASSERT_FALSE(recorder.actions.empty());
  EXPECT_EQ(recorder.actions.front(), MakeAction(action::kActivated));
  // Creating the record also links its index to the stack entry of its window, which is how
  // activation finds the record to make current.
  EXPECT_EQ(wm().stack().Find(w)->record, record);
}

TEST_F(ActivationTest, ActivatingALowerWindowRaisesItAndMakesItsRecordCurrent) {
  const WindowHandle a = OpenForm(Fields(1));
  // The second window gets its own recorder, since the handler finds its recorder through the
  // current record. What lands in `recorder` therefore belongs to the first window.
  Recorder second;
  OpenWindowArgs args;
  args.kind = 5;
  args.columns = 20;
  args.rows = 4;
  const WindowHandle b = OpenWindow(rt, args);
  WindowRecordSpec spec;
  spec.screen = 7;
  spec.window = b;
  // The row must be in place before the record is created, because creation already copies it into
  // the keymap word.
  screen.keymaps[7] = 1;
  std::uint16_t k = 0;
  ASSERT_EQ(CreateWindowRecord(rt, spec, &k), 0);
  EXPECT_EQ(Word(sysvar::kKeyMap), 1) << "the screen's keymap row";
  ASSERT_EQ(SetActionHandler(rt, screen_testing::RecordingHandler, nullptr, &second), 0);
  ShowTop(rt, show_top::kShow);
  EXPECT_EQ(wm().stack().Find(b)->record, k);
  EXPECT_EQ(wm().stack().Top(), b);

  recorder.actions.clear();
  // Opening b disabled a, so it is enabled by hand here before it is activated; b stays open below
  // it.
  ws.Enable(a, true);
  Activate(rt, a);
  EXPECT_EQ(CurrentWindowRecord(rt), record);
  // Screen 0 has no keymap entry and FakeScreen answers 0 for it, so the word must change back
  // from 1.
  EXPECT_EQ(Word(sysvar::kKeyMap), 0);
  EXPECT_EQ(wm().stack().Top(), a) << "raised";
  ASSERT_EQ(recorder.actions.size(), 1u);
  EXPECT_EQ(recorder.actions[0], MakeAction(action::kFocusEntered));
  EXPECT_EQ(screen.became_current.back(), 0);
}

// A handle that is not on the stack must neither reach the action handler nor remove an entry.
TEST_F(ActivationTest, WindowsOffTheStackChangeNothing) {
  (void)OpenForm(Fields(1));
  recorder.actions.clear();
  Activate(rt, 9999);
  WindowDestroyed(rt, 9999);
  EXPECT_TRUE(recorder.actions.empty());
  EXPECT_EQ(wm().stack().count(), 1);
}

TEST_F(ActivationTest, DestroyingTheTopEnablesAndFocusesTheOneBelow) {
  const WindowHandle a = OpenForm(Fields(2));
  ws.SetFocus(Control(a, FieldControlId(2)));
  // Focusing the control made field 2 current in the record, and that is the field the focus must
  // return to once b is gone.
  ASSERT_EQ(CurrentField(), 2);
  OpenWindowArgs args;
  args.kind = 5;
  args.columns = 20;
  args.rows = 4;
  const WindowHandle b = OpenWindow(rt, args);
  ShowTop(rt, show_top::kShow);
  EXPECT_FALSE(ws.IsEnabled(a));
  // Only the window system is called here; the stack, the enabling of a and the focus must follow
  // from the destruction itself. No quit is posted, since a remains.
  ws.Destroy(b);
  EXPECT_EQ(wm().stack().Top(), a);
  EXPECT_TRUE(ws.IsEnabled(a));
  EXPECT_EQ(ws.GetFocus(), Control(a, FieldControlId(2))) << "back in the current field";
  EXPECT_FALSE(ws.QuitRequested());
}

// Emptying the stack posts the quit event that ends the outermost modal loop, and withdraws the
// main window from the message boxes.
TEST_F(ActivationTest, ClosingTheLastWindowPostsQuit) {
  const WindowHandle a = OpenForm(Fields(1));
  EXPECT_TRUE(rt.store<MessageBoxes>().has_main_window());
  ws.Destroy(a);
  EXPECT_EQ(wm().stack().count(), 0);
  EXPECT_TRUE(ws.QuitRequested());
  EXPECT_FALSE(rt.store<MessageBoxes>().has_main_window());
}

class ModalLoopTest : public ScreenTest {};

TEST_F(ModalLoopTest, RunsUntilTheWindowIsNoLongerOnTop) {
  const WindowHandle a = OpenForm(Fields(1));
  // Only a close request is answered with kLetClose; every other action gets 0.
  recorder.answer = [](std::uint16_t act) -> Code {
    return ActionOf(act) == action::kCloseRequest ? action_result::kLetClose : 0;
  };
  OpenWindowArgs args;
  args.kind = 5;
  args.columns = 20;
  args.rows = 4;
  const WindowHandle b = OpenWindow(rt, args);
  // Esc on the window itself (no control in it) closes it; the loop of b
  // ends, a is on top and its loop goes on until the script's end closes it.
  KeyScript script;
  std::string error;
  ASSERT_EQ(ParseKeyScript("<Esc>", script, error), 0);
  // This front end is built here and not through Keys(), which pumps the messages itself and turns
  // off the closing at the script's end that the second loop depends on.
  HeadlessFrontEnd end(ws, std::move(script));
  end.Attach(display_columns, display_rows);
  // False means the loop ended because b was no longer on top; true, as in the second call, means
  // the quit event ended it.
  EXPECT_FALSE(RunModal(rt, b));
  EXPECT_FALSE(ws.IsWindow(b));
  EXPECT_EQ(wm().stack().Top(), a);
  EXPECT_TRUE(RunModal(rt, kNoWindow)) << "ends on the quit event of the last window";
  EXPECT_FALSE(ws.IsWindow(a));
  EXPECT_EQ(wm().stack().count(), 0);
}

TEST_F(ModalLoopTest, WithoutAWindowSystemNothingRuns) {
  rt.platform().windows = nullptr;
  EXPECT_FALSE(RunModal(rt, kNoWindow));
  OpenWindowArgs args;
  EXPECT_EQ(OpenWindow(rt, args), kNoWindow);
  // Put back so that TearDown runs with the window system in place again.
  rt.platform().windows = &ws;
}

}  // namespace
}  // namespace vendalo
