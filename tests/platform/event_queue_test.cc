// Messages: posted and sent, translation of keys, the modifier conventions
// of the front ends, quit, procedures replaced and windows destroyed from
// inside their own procedures.
#include <gtest/gtest.h>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;
using testing_util::Only;

// A code of the tests' own, so that counting it picks out just the messages a test sent or posted
// itself.
constexpr std::uint16_t kPing = kFirstPrivate + 1;

// SendMessage calls the procedure before it returns and hands back its result; PostMessage only
// queues. The results of posted messages are lost.
TEST(Messages, SentMessagesRunAtOnceAndReturnTheResult) {
  Harness h;
  std::vector<std::uint32_t> seen;
  (void)h.ws.RegisterClass("Echo", [&](const Message& m) -> std::uint32_t {
    if (m.code == kPing) {
      seen.push_back(m.param1);
      return m.param1 * 2;
    }
    // Everything else, creation included, takes the default path; a nonzero answer to kMsgCreate
    // would make Create fail.
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("E", 0, 0, 10, 3, "Echo");
  EXPECT_EQ(h.ws.SendMessage(w, kPing, 21, 0), 42u);
  EXPECT_EQ(seen, std::vector<std::uint32_t>{21});
  // Posted ones wait for the loop and keep their order.
  EXPECT_TRUE(h.ws.PostMessage(w, kPing, 1, 0));
  EXPECT_TRUE(h.ws.PostMessage(w, kPing, 2, 0));
  // Sent while 1 and 2 still wait in the queue, 3 overtakes both, hence the order 21, 3, 1, 2.
  EXPECT_EQ(h.ws.SendMessage(w, kPing, 3, 0), 6u);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{21, 3}));
  h.Pump();
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{21, 3, 1, 2}));
}

TEST(Messages, PostingToAWindowThatIsGoneFails) {
  Harness h;
  const WindowHandle w = h.Window("E", 0, 0, 10, 3);
  ASSERT_TRUE(h.ws.Destroy(w));
  EXPECT_FALSE(h.ws.PostMessage(w, kPing, 0, 0));
  // Zero is also a valid answer from a live procedure, so the result of SendMessage alone can't
  // show that a window is gone; PostMessage returns false.
  EXPECT_EQ(h.ws.SendMessage(w, kPing, 0, 0), 0u);
  EXPECT_FALSE(h.ws.Destroy(w));
  // Handles are not reused.
  const WindowHandle again = h.Window("E", 0, 0, 10, 3);
  // Were handles reused, a stale one kept by a caller would silently reach the new window.
  EXPECT_NE(again, w);
}

TEST(Messages, PostedMessageForAWindowDestroyedMeanwhileDoesNothing) {
  Harness h;
  int pings = 0;
  (void)h.ws.RegisterClass("Count", [&](const Message& m) -> std::uint32_t {
    if (m.code == kPing) ++pings;
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("E", 0, 0, 10, 3, "Count");
  // The post has to succeed while the window lives; otherwise the zero count below would prove
  // nothing about queued messages.
  ASSERT_TRUE(h.ws.PostMessage(w, kPing, 0, 0));
  ASSERT_TRUE(h.ws.Destroy(w));
  h.Pump();
  EXPECT_EQ(pings, 0);
}

// PostQuit doesn't overtake messages already queued, and quit isn't used up by being read.
TEST(Messages, QuitComesAfterThePostedMessagesAndStays) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle w = h.Window("E", 0, 0, 10, 3, "Rec");
  h.Start("abc", true);
  h.ws.PostMessage(w, kPing, 7, 0);
  h.ws.PostQuit(5);
  // The request is visible at once, before any loop has fetched the quit message.
  EXPECT_TRUE(h.ws.QuitRequested());
  Message m;
  ASSERT_TRUE(h.ws.GetMessage(m));
  EXPECT_EQ(m.code, kPing);
  // Repeated reads stand for nested loops that end one after another; each must get kMsgQuit with
  // the same exit code, 5.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(h.ws.GetMessage(m));  // every nested loop sees it
    EXPECT_EQ(m.code, kMsgQuit);
    EXPECT_EQ(m.param1, 5u);
  }
  // PeekMessage returns true for quit, as for any message it finds, where GetMessage returns
  // false; a loop built on it must check the code.
  ASSERT_TRUE(h.ws.PeekMessage(m));
  EXPECT_EQ(m.code, kMsgQuit);
  EXPECT_TRUE(Only(log, kMsgKeyDown).empty());  // no input after quit
}

TEST(Messages, TranslateMakesCharactersForCharacterKeys) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  h.Window("E", 0, 0, 10, 3, "Rec");
  h.Type("a<Enter><Tab><BS><Esc><F1><C-b><xE9>");
  std::vector<std::uint32_t> chars;
  for (const Message& m : Only(log, kMsgChar)) chars.push_back(m.param1);
  // Eight keys give seven characters, as F1 has none. Ctrl+B becomes control code 0x02, and
  // `<xE9>` arrives as the single Latin-1 value 0xE9.
  EXPECT_EQ(chars, (std::vector<std::uint32_t>{'a', 0x0D, 0x09, 0x08, 0x1B, 0x02, 0xE9}));
}

TEST(Messages, CharacterFollowsItsKeyDownBeforeTheKeyUp) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  h.Window("E", 0, 0, 10, 3, "Rec");
  log.clear();
  h.Type("x");
  std::vector<std::uint16_t> codes;
  // Other messages, such as painting, may fall between these, so only the three codes are
  // compared.
  for (const Message& m : log)
    if (m.code == kMsgKeyDown || m.code == kMsgKeyUp || m.code == kMsgChar)
      codes.push_back(m.code);
  EXPECT_EQ(codes, (std::vector<std::uint16_t>{kMsgKeyDown, kMsgChar, kMsgKeyUp}));
}

// The field procedures keep their own Shift and Ctrl state from the key
// messages, so the order of presses and releases matters.
struct ModifierCase {
  const char* script;
  // The complete expected sequence of presses and releases; a missing or additional one fails the
  // case.
  std::vector<std::pair<std::uint16_t, Key>> keys;
};

// Shows the script as the parameter value in failures; these cases have no name of their own.
void PrintTo(const ModifierCase& c, std::ostream* os) { *os << c.script; }

class Modifiers : public ::testing::TestWithParam<ModifierCase> {};

TEST_P(Modifiers, ArriveAroundTheKey) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  h.Window("E", 0, 0, 10, 3, "Rec");
  log.clear();
  h.Type(GetParam().script);
  std::vector<std::pair<std::uint16_t, Key>> got;
  // Characters are left out, so the list holds just what a procedure tracking modifiers by key
  // messages would go by.
  for (const Message& m : log)
    if (m.code == kMsgKeyDown || m.code == kMsgKeyUp)
      got.emplace_back(m.code, static_cast<Key>(m.param1));
  EXPECT_EQ(got, GetParam().keys);
}

// Modifiers nest around the key: the first pressed is the last released, as in Ctrl, Shift, Tab
// down and Tab, Shift, Ctrl up. A repeat count gives full press and release pairs, not several
// presses with one release. F12 arrives as kDeviceEF.
INSTANTIATE_TEST_SUITE_P(
    Cases, Modifiers,
    ::testing::Values(
        ModifierCase{"<S-Tab>",
                     {{kMsgKeyDown, Key::kShift}, {kMsgKeyDown, Key::kTab},
                      {kMsgKeyUp, Key::kTab}, {kMsgKeyUp, Key::kShift}}},
        ModifierCase{"<C-End>",
                     {{kMsgKeyDown, Key::kCtrl}, {kMsgKeyDown, Key::kEnd},
                      {kMsgKeyUp, Key::kEnd}, {kMsgKeyUp, Key::kCtrl}}},
        ModifierCase{"<C-S-Tab>",
                     {{kMsgKeyDown, Key::kCtrl}, {kMsgKeyDown, Key::kShift},
                      {kMsgKeyDown, Key::kTab}, {kMsgKeyUp, Key::kTab},
                      {kMsgKeyUp, Key::kShift}, {kMsgKeyUp, Key::kCtrl}}},
        ModifierCase{"<F12>", {{kMsgKeyDown, Key::kDeviceEF}, {kMsgKeyUp, Key::kDeviceEF}}},
        ModifierCase{"<PgDn*2>",
                     {{kMsgKeyDown, Key::kPageDown}, {kMsgKeyUp, Key::kPageDown},
                      {kMsgKeyDown, Key::kPageDown}, {kMsgKeyUp, Key::kPageDown}}}));

TEST(Messages, ShiftStateFollowsTheKeys) {
  Harness h;
  bool shift_seen_with_tab = false;
  (void)h.ws.RegisterClass("K", [&](const Message& m) -> std::uint32_t {
    // Assigned on each Tab press, so the plain Tab later overwrites the true left by Shift+Tab.
    // The state is read inside the procedure because Shift is already up again when Type returns.
    if (m.code == kMsgKeyDown && static_cast<Key>(m.param1) == Key::kTab)
      shift_seen_with_tab = h.ws.IsKeyDown(Key::kShift);
    return 0;
  });
  h.Window("E", 0, 0, 10, 3, "K");
  h.Type("<S-Tab>");
  EXPECT_TRUE(shift_seen_with_tab);
  EXPECT_FALSE(h.ws.IsKeyDown(Key::kShift));
  h.Type("<Tab>");
  EXPECT_FALSE(shift_seen_with_tab);
}

TEST(Procedures, ReplacedProcedureCanPassOnToTheOldOne) {
  Harness h;
  const WindowHandle top = h.Window("E", 0, 0, 30, 3);
  const WindowHandle edit = h.Control(top, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  int swallowed = 0;
  // The new procedure must call the old one, which is known only once ReplaceProcedure returns.
  // The shared slot is captured first and filled afterwards; until then it is empty.
  auto old = std::make_shared<WindowProc>();
  *old = h.ws.ReplaceProcedure(edit, [&, old](const Message& m) -> std::uint32_t {
    // Digits never reach the edit; everything else does.
    if (m.code == kMsgChar && m.param1 >= '0' && m.param1 <= '9') {
      ++swallowed;
      return 0;
    }
    return (*old)(m);
  });
  ASSERT_TRUE(*old);
  h.ws.SetFocus(edit);
  h.Type("a1b2<Left><BS>");
  // 1 and 2 are swallowed, leaving "ab" with the caret at 2; Left moves it to 1 and BS removes the
  // a.
  EXPECT_EQ(h.Text(edit), "b");
  EXPECT_EQ(swallowed, 2);
}

TEST(Procedures, ReplacingOnANameThatIsGoneGivesNothing) {
  Harness h;
  // The empty result lets a caller tell that nothing was replaced; it must be tested before being
  // called.
  EXPECT_FALSE(h.ws.ReplaceProcedure(12345, [](const Message&) { return 0u; }));
}

TEST(Procedures, WindowDestroyedInsideItsOwnProcedure) {
  Harness h;
  std::vector<WindowHandle> destroyed;
  (void)h.ws.RegisterClass("SelfClose", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgKeyDown && static_cast<Key>(m.param1) == Key::kEsc) {
      // Destroy sends kMsgDestroy before it returns, so this procedure is entered again while its
      // key press is still being handled.
      h.ws.Destroy(m.window);
      // Still inside the procedure of a window that is gone.
      EXPECT_FALSE(h.ws.IsWindow(m.window));
      // Returns without DefaultProcedure, as the window no longer exists.
      return 1;
    }
    if (m.code == kMsgDestroy) destroyed.push_back(m.window);
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("S", 0, 0, 20, 4, "SelfClose");
  // Shares the class of its parent, so both destructions land in the same list.
  const WindowHandle child = h.Control(w, "SelfClose", "", 0, 1, 1, 5, 1);
  // The x is typed when no window is left and must pass without effect.
  h.Type("<Esc> x");
  EXPECT_FALSE(h.ws.IsWindow(w));
  EXPECT_FALSE(h.ws.IsWindow(child));
  // Children go after their parent, whereas owned top-level windows go before their owner.
  EXPECT_EQ(destroyed, (std::vector<WindowHandle>{w, child}));  // parent first
}

TEST(Procedures, CreateFailsForUnknownClassesOrDeadParents) {
  Harness h;
  h.EnsurePlain();
  WindowSpec s;
  s.class_name = "Nope";
  EXPECT_EQ(h.ws.Create(s), kNoWindow);
  s.class_name = "EDIT";
  s.style = style::kChild;
  s.parent = 999;
  EXPECT_EQ(h.ws.Create(s), kNoWindow);
  // Without kChild the same parent field names an owner, and a dead one is refused as well.
  s.style = 0;
  EXPECT_EQ(h.ws.Create(s), kNoWindow);  // a top-level window with a dead owner
  (void)h.ws.RegisterClass("Refuse", [](const Message& m) -> std::uint32_t {
    // A nonzero answer to kMsgCreate vetoes the window; Create then returns kNoWindow.
    return m.code == kMsgCreate ? 1 : 0;
  });
  s.class_name = "Refuse";
  // Clears the dead parent, so that only the veto can make this Create fail.
  s.parent = kNoWindow;
  EXPECT_EQ(h.ws.Create(s), kNoWindow);
  // None of the failed attempts may leave a window behind, not even the one that got as far as its
  // kMsgCreate.
  EXPECT_EQ(h.ws.tree().size(), 0u);
}

TEST(Procedures, ClassesRegisterOnce) {
  MemoryWindowSystem ws;
  EXPECT_TRUE(ws.ClassExists("EDIT"));
  EXPECT_FALSE(ws.ClassExists("edit"));  // names compare exactly
  // A null procedure is accepted: registering only claims the name. The second attempt fails on
  // the name alone, and built-in names such as BUTTON are taken from the start.
  EXPECT_EQ(ws.RegisterClass("MantWindow", nullptr), rc::kOk);
  EXPECT_EQ(ws.RegisterClass("MantWindow", nullptr), rc::kDataAlreadyExist);
  EXPECT_EQ(ws.RegisterClass("", nullptr), rc::kBadInputData);
  EXPECT_EQ(ws.RegisterClass("BUTTON", nullptr), rc::kDataAlreadyExist);
}

TEST(Procedures, DestroyingAnOwnerTakesItsOwnedWindowsFirst) {
  Harness h;
  std::vector<WindowHandle> order;
  (void)h.ws.RegisterClass("Log", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgDestroy) order.push_back(m.window);
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle owner = h.Window("O", 0, 0, 20, 4, "Log");
  WindowSpec s;
  s.class_name = "Log";
  s.style = style::kVisible;
  s.width = 90;
  s.height = 52;
  // A parent without kChild in the style makes this an owned top-level window, not a child.
  s.parent = owner;
  const WindowHandle owned = h.ws.Create(s);
  ASSERT_NE(owned, kNoWindow);
  EXPECT_EQ(h.ws.GetParent(owned), owner);
  ASSERT_TRUE(h.ws.Destroy(owner));
  EXPECT_EQ(order, (std::vector<WindowHandle>{owned, owner}));
}

TEST(Procedures, ControlLookupById) {
  Harness h;
  const WindowHandle top = h.Window("T", 0, 0, 40, 5);
  const WindowHandle a = h.Control(top, "STATIC", "a", 0, 1, 1, 2, 4001);
  const WindowHandle b = h.Control(top, "EDIT", "", 0, 5, 1, 2, 2000);
  EXPECT_EQ(h.ws.GetControl(top, 4001), a);
  EXPECT_EQ(h.ws.GetControl(top, 2000), b);
  EXPECT_EQ(h.ws.GetControl(top, 3000), kNoWindow);
  EXPECT_EQ(h.ws.GetControlId(b), 2000);
  EXPECT_EQ(h.ws.GetParent(b), top);
  // GetParent gives the parent of a control and the owner of an owned window; a window with
  // neither gives kNoWindow.
  EXPECT_EQ(h.ws.GetParent(top), kNoWindow);
}

TEST(Procedures, PaintMessagesReachWindowsOfApplicationClasses) {
  Harness h;
  int paints = 0;
  (void)h.ws.RegisterClass("P", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgPaint) ++paints;
    return 0;
  });
  const WindowHandle w = h.Window("P", 0, 0, 20, 4, "P");
  h.Pump();
  // Creation alone marks the window for painting. The procedure does nothing to clear the mark,
  // yet one pump brings one paint.
  EXPECT_EQ(paints, 1);
  h.ws.Invalidate(w);
  h.ws.Invalidate(w);
  h.Pump();
  EXPECT_EQ(paints, 2);  // marks do not pile up
  // Paints at once, without a pump and with no Invalidate since the last one.
  h.ws.UpdateWindow(w);
  EXPECT_EQ(paints, 3);
}

}  // namespace
}  // namespace vendalo
