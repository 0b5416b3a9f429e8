// Focus, tab order, activation, enabling and showing.
#include <gtest/gtest.h>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;
using testing_util::Only;

// The controls are created in the order Tab is expected to follow: first, button, check. The
// others stand in between or behind and must be passed over, each for one reason: label and
// no_stop lack kTabStop, disabled has the style but is disabled, hidden has it but is not shown.
class TabOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    top = h.Window("Form", 0, 0, 60, 10);
    first = h.Control(top, "EDIT", "one", style::kTabStop, 10, 1, 8, 2000);
    label = h.Control(top, "STATIC", "Label", 0, 1, 1, 6, 4001);
    button = h.Control(top, "BUTTON", "Go", style::kTabStop, 10, 2, 8, 3001);
    check = h.Control(top, "BUTTON", "Flag", style::kTabStop | style::kButtonAutoCheck, 10, 3,
                      8, 2001);
    disabled = h.Control(top, "EDIT", "", style::kTabStop | style::kDisabled, 10, 4, 8, 2002);
    hidden = h.Control(top, "EDIT", "", style::kTabStop, 10, 5, 8, 2003);
    // Hidden after creation, so the control keeps its tab stop style and its visibility alone
    // decides that Tab skips it.
    h.ws.Show(hidden, ShowMode::kHide);
    no_stop = h.Control(top, "EDIT", "", 0, 10, 6, 8, 2004);
  }
  Harness h;
  WindowHandle top, first, label, button, check, disabled, hidden, no_stop;
};

TEST_F(TabOrder, TabVisitsEnabledVisibleTabStopsInOrderAndWraps) {
  h.ws.SetFocus(first);
  // Each step starts from the focus the step before left, so the rows can't be reordered. From
  // first, Tab gives button, check and then wraps to first; Shift+Tab from there wraps back to
  // check, then button, then first.
  const struct {
    const char* keys;
    WindowHandle* expected;
  } steps[] = {
      {"<Tab>", &button}, {"<Tab>", &check}, {"<Tab>", &first},
      {"<S-Tab>", &check}, {"<S-Tab>", &button}, {"<S-Tab>", &first},
  };
  for (const auto& s : steps) {
    h.Type(s.keys);
    EXPECT_EQ(h.ws.GetFocus(), *s.expected) << s.keys;
  }
}

// no_stop is created last, so going on from its own place also wraps round to first.
TEST_F(TabOrder, TabFromAControlThatIsNoStopGoesToTheFirst) {
  h.ws.SetFocus(no_stop);
  h.Type("<Tab>");
  EXPECT_EQ(h.ws.GetFocus(), first);
}

TEST_F(TabOrder, TabIntoAnEditSelectsItsText) {
  // check is the last usable stop, so one Tab wraps to first. Its text "one" has three characters,
  // hence a selection from 0 to 3 with the end exclusive.
  h.ws.SetFocus(check);
  h.Type("<Tab>");
  ASSERT_EQ(h.ws.GetFocus(), first);
  std::uint16_t s, e;
  ASSERT_TRUE(h.ws.GetSelection(first, s, e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 3);
}

TEST_F(TabOrder, DisabledWindowsRefuseTheFocus) {
  h.ws.SetFocus(first);
  // first has the focus, so a successful call would return first; kNoWindow here means the request
  // was refused.
  EXPECT_EQ(h.ws.SetFocus(disabled), kNoWindow);
  EXPECT_EQ(h.ws.GetFocus(), first);
  // Inside a disabled parent too.
  h.ws.Enable(top, false);
  EXPECT_EQ(h.ws.GetFocus(), kNoWindow);  // disabling took the focus away
  EXPECT_EQ(h.ws.SetFocus(button), kNoWindow);
  h.ws.Enable(top, true);
  // A refusal returns the same value, so it is the GetFocus check after this call that shows the
  // focus really moved.
  EXPECT_EQ(h.ws.SetFocus(button), kNoWindow);  // returns the previous focus: none
  EXPECT_EQ(h.ws.GetFocus(), button);
}

TEST_F(TabOrder, FocusMessagesNameTheOtherWindow) {
  std::vector<Message> log_first, log_button;
  // Both spies are in place before the first focus change. The log of first also covers its own
  // gain of the focus, so the messages are picked by code before they are counted.
  testing_util::Spy(h.ws, first, log_first);
  testing_util::Spy(h.ws, button, log_button);
  h.ws.SetFocus(first);
  EXPECT_EQ(h.ws.SetFocus(button), first);
  const auto kill = Only(log_first, kMsgKillFocus);
  const auto set = Only(log_button, kMsgSetFocus);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  // In the kill message param1 is the window that gains the focus; in the set message it is the
  // window that loses it.
  EXPECT_EQ(kill[0].param1, button);
  EXPECT_EQ(set[0].param1, first);
}

TEST(Focus, ActivationMovesBetweenTopLevelWindowsAndRaises) {
  Harness h;
  std::vector<Message> log;
  // Both windows use this class and share one log, so the order of messages between them can be
  // checked.
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle a = h.Window("A", 0, 0, 30, 8, "Rec");
  const WindowHandle a_edit = h.Control(a, "EDIT", "", style::kTabStop, 1, 1, 5, 2000);
  const WindowHandle b = h.Window("B", 5, 3, 30, 8, "Rec");
  EXPECT_EQ(h.ws.GetActiveWindow(), b);  // a visible new window is activated
  EXPECT_EQ(h.ws.tree().z_order().back(), b);
  // Creating the windows activated them too; clearing the log leaves just the messages of the next
  // focus change.
  log.clear();
  // Focusing a child activates its top-level window and raises it. The back of z_order is the
  // topmost window.
  h.ws.SetFocus(a_edit);
  EXPECT_EQ(h.ws.GetActiveWindow(), a);
  EXPECT_EQ(h.ws.tree().z_order().back(), a);
  const auto act = Only(log, kMsgActivate);
  // The old window hears first, with param1 0 for deactivated, then the new one with 1 for
  // activated.
  ASSERT_EQ(act.size(), 2u);
  EXPECT_EQ(act[0].window, b);
  EXPECT_EQ(act[0].param1, 0u);
  EXPECT_EQ(act[1].window, a);
  EXPECT_EQ(act[1].param1, 1u);
  // Activating a again through its title gives the focus back to its edit.
  h.ws.SetFocus(b);
  // b starts at row 3, so this click on row 1 reaches a.
  h.Type("click:1,3");  // the title row of a
  EXPECT_EQ(h.ws.GetFocus(), a_edit);
}

TEST(Focus, AProcedureThatMovesTheFocusWhileActivatedWins) {
  Harness h;
  WindowHandle field = kNoWindow;
  (void)h.ws.RegisterClass("Form", [&](const Message& m) -> std::uint32_t {
    // field stays kNoWindow until the edit exists, so the activation that comes with creating the
    // form does nothing here. Later this call runs inside the outer SetFocus(form), which must not
    // put the focus back on the form when it goes on.
    if (m.code == kMsgActivate && m.param1 == 1 && field) h.ws.SetFocus(field);
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle other = h.Window("Other", 0, 0, 20, 5);
  const WindowHandle form = h.Window("Form", 0, 10, 20, 5, "Form");
  field = h.Control(form, "EDIT", "", style::kTabStop, 1, 1, 5, 2000);
  // Makes the form inactive, so that the next call is a real activation and sends the message.
  h.ws.SetFocus(other);
  h.ws.SetFocus(form);  // activation puts the focus on the field instead
  EXPECT_EQ(h.ws.GetFocus(), field);
  EXPECT_EQ(h.ws.GetActiveWindow(), form);
}

TEST(Focus, DestroyingTheActiveWindowActivatesTheTopmostLeft) {
  Harness h;
  const WindowHandle a = h.Window("A", 0, 0, 20, 5);
  const WindowHandle b = h.Window("B", 0, 6, 20, 5);
  const WindowHandle c = h.Window("C", 0, 12, 20, 5);
  // Creation left the order a, b, c; focusing b raises it above c. Once b is gone, c is on top
  // and, having no controls, takes the focus itself.
  h.ws.SetFocus(b);  // order now a, c, b
  ASSERT_TRUE(h.ws.Destroy(b));
  EXPECT_EQ(h.ws.GetActiveWindow(), c);
  EXPECT_EQ(h.ws.GetFocus(), c);
  EXPECT_FALSE(h.ws.IsWindow(b));
  (void)a;
}

TEST(Focus, HidingTheFocusWindowMovesTheFocus) {
  Harness h;
  const WindowHandle a = h.Window("A", 0, 0, 20, 5);
  const WindowHandle b = h.Window("B", 0, 6, 20, 5);
  ASSERT_EQ(h.ws.GetActiveWindow(), b);
  // Show returns whether the window was visible before the call: true here, false when it is shown
  // again below.
  EXPECT_TRUE(h.ws.Show(b, ShowMode::kHide));
  EXPECT_FALSE(h.ws.IsVisible(b));
  EXPECT_EQ(h.ws.GetActiveWindow(), a);
  EXPECT_FALSE(h.ws.Show(b, ShowMode::kNormal));  // was hidden
  EXPECT_EQ(h.ws.GetActiveWindow(), b);           // showing activates
}

TEST(Focus, ANoticeDoesNotTakeTheFocus) {
  Harness h;
  const WindowHandle form = h.Window("Form", 0, 0, 40, 8);
  const WindowHandle e = h.Control(form, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  h.ws.SetFocus(e);
  WindowSpec s;
  s.class_name = "STATIC";
  s.text = "Working...";
  // kTopMost puts the notice at the back of z_order, above the form, while the focus stays with
  // the edit.
  s.style = style::kVisible | style::kBorder | style::kTopMost;
  s.x = 90;
  s.y = 104;
  s.width = 180;
  s.height = 26;
  const WindowHandle notice = h.ws.Create(s);
  ASSERT_NE(notice, kNoWindow);
  EXPECT_EQ(h.ws.GetFocus(), e);
  EXPECT_EQ(h.ws.tree().z_order().back(), notice);
  // The x typed after the click shows where keys go: it must land in the edit.
  h.Type("click:5,12 x");  // a click on the notice changes nothing
  EXPECT_EQ(h.ws.GetFocus(), e);
  EXPECT_EQ(h.Text(e), "x");
  EXPECT_NE(h.ws.ScreenText().find("|Working...          |"), std::string::npos);
  ASSERT_TRUE(h.ws.Destroy(notice));
  EXPECT_EQ(h.ws.GetFocus(), e);
}

TEST(Focus, KeysGoToTheActiveWindowWhenNoControlHasTheFocus) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle w = h.Window("W", 0, 0, 20, 5, "Rec");
  const WindowHandle e = h.Control(w, "EDIT", "", 0, 1, 1, 5, 1);
  h.ws.SetFocus(e);
  // Clearing the focus leaves w active, and that is what lets the key find a receiver.
  h.ws.SetFocus(kNoWindow);
  EXPECT_EQ(h.ws.GetActiveWindow(), w);
  log.clear();
  h.Type("<F5>");
  // The recorder belongs to the class of w, so a key message in this log was delivered to w and
  // not to the edit.
  const auto keys = Only(log, kMsgKeyDown);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(static_cast<Key>(keys[0].param1), Key::kF5);
}

}  // namespace
}  // namespace vendalo
