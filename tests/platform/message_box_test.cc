// Message boxes answered from key scripts, modality, nested loops and the
// end-of-script rule of headless runs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/message_box_window.h"
#include "platform/temp_folder.h"
#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;

// A private message for these tests. Posted before a box opens, it waits in the queue until the
// box's own loop dispatches it, which lets a window procedure look around or open something while
// the box is up.
constexpr std::uint16_t kPing = kFirstPrivate + 1;

// One box and the script that answers it. The expected answer depends on the button set as much as
// on the script, since the same key or word can press different buttons.
struct AnswerCase {
  BoxButtons buttons;
  const char* script;
  BoxAnswer expected;
  bool noted;  // the front end notes a skipped or unusable answer
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << "buttons " << static_cast<int>(c.buttons) << ", keys " << ::testing::PrintToString(c.script);
}

class BoxAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BoxAnswers, FromTheScript) {
  const AnswerCase& c = GetParam();
  Harness h;
  h.Window("Main", 0, 0, 80, 24);
  // The script has to be in place before the box opens, because MessageBox runs its own loop and
  // returns only when the box has an answer.
  h.Start(c.script, true);
  EXPECT_EQ(h.ws.MessageBox("Question?", "Caption", c.buttons, BoxIcon::kInformation, false),
            c.expected)
      << c.script;
  // Checked in both directions: a usable answer must leave no note, and an unusable one must leave
  // at least one.
  EXPECT_EQ(!h.front->notes().empty(), c.noted) << c.script;
  EXPECT_FALSE(h.ws.MessageBoxOpen());
}

using B = BoxButtons;
using A = BoxAnswer;
// The focus starts on the first button and wraps round: in a Yes/No/Cancel box <S-Tab> goes from
// Yes to Cancel, and two <Left> go from Yes over Cancel to No. A letter presses the button whose
// label begins with it; letters that fit no button, such as x and z, leave the box open for the
// next step. Closing gives Cancel where there is one, else No, else OK.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxAnswers,
    ::testing::Values(
        AnswerCase{B::kYesNo, "answer:Y", A::kYes, false},
        AnswerCase{B::kYesNo, "answer:n", A::kNo, false},
        AnswerCase{B::kYesNo, "answer:YES", A::kYes, false},
        AnswerCase{B::kOk, "answer:Y", A::kOk, false},
        AnswerCase{B::kOkCancel, "answer:N", A::kCancel, false},
        AnswerCase{B::kOkCancel, "answer:ok", A::kOk, false},
        AnswerCase{B::kYesNoCancel, "answer:2", A::kNo, false},
        AnswerCase{B::kYesNoCancel, "answer:3", A::kCancel, false},
        AnswerCase{B::kRetryCancel, "answer:Retry", A::kRetry, false},
        AnswerCase{B::kRetryCancel, "answer:1", A::kRetry, false},
        AnswerCase{B::kYesNo, "<Enter>", A::kYes, false},
        AnswerCase{B::kYesNo, "<Tab><Enter>", A::kNo, false},
        AnswerCase{B::kYesNo, "<Right><Space>", A::kNo, false},
        AnswerCase{B::kYesNoCancel, "<S-Tab><Enter>", A::kCancel, false},
        AnswerCase{B::kYesNoCancel, "<Left><Left><Enter>", A::kNo, false},
        AnswerCase{B::kYesNo, "n", A::kNo, false},
        AnswerCase{B::kRetryCancel, "r", A::kRetry, false},
        AnswerCase{B::kOkCancel, "x z answer:OK", A::kOk, false},
        AnswerCase{B::kYesNo, "<Esc>", A::kNo, false},
        AnswerCase{B::kOkCancel, "<Esc>", A::kCancel, false},
        AnswerCase{B::kOk, "<Esc>", A::kOk, false},
        // The script used up: the box answers as closed.
        AnswerCase{B::kYesNoCancel, "", A::kCancel, false},
        AnswerCase{B::kYesNo, "", A::kNo, false},
        AnswerCase{B::kOk, "", A::kOk, false},
        AnswerCase{B::kRetryCancel, "", A::kCancel, false},
        AnswerCase{B::kOkCancel, "<Tab>", A::kCancel, false},
        // An answer that names no button closes the box, with a note.
        AnswerCase{B::kOkCancel, "answer:Yes", A::kCancel, true},
        AnswerCase{B::kYesNo, "answer:3", A::kNo, true}));

TEST(MessageBox, ClickOnAButton) {
  Harness h;
  h.Window("Main", 0, 0, 80, 24);
  // The layout is computed from the same text, caption and button set as the box below. They must
  // be changed together, or the click may land beside the button.
  const BoxLayout l = LayOutMessageBox("Q?", "C", BoxButtons::kYesNo, 80, 25);
  // Screen row of the buttons: the box row, its title row, the button row.
  const int row = l.row + 1 + l.button_row + 1;
  // One button width and one gap past the first button is the start of the second, No. The 3 moves
  // the click inside it, and the last 1 turns the zero-based column into the one-based column that
  // a click step takes.
  const int no_column = l.column + l.first_button_column + l.button_width + l.button_gap + 3 + 1;
  h.Start("click:" + std::to_string(row) + "," + std::to_string(no_column), true);
  EXPECT_EQ(h.ws.MessageBox("Q?", "C", BoxButtons::kYesNo, BoxIcon::kWarning, false),
            BoxAnswer::kNo);
}

TEST(MessageBox, ButtonsSpeakTheButtonLanguage) {
  constexpr BoxButtons kSets[] = {BoxButtons::kOk, BoxButtons::kOkCancel, BoxButtons::kRetryCancel,
                                  BoxButtons::kYesNo, BoxButtons::kYesNoCancel};
  // Each set's labels must begin with different letters: the first letter
  // presses the button.
  for (const char* lang : {"EN", "ES", "FR", "DE", "IT"}) {
    for (BoxButtons set : kSets) {
      // Collects the first letters of one set in one language. Each label is looked up before its
      // own letter is added, so it is compared with the labels ahead of it and not with itself.
      std::string firsts;
      for (BoxAnswer a : BoxButtonList(set)) {
        const std::string_view label = BoxAnswerLabel(a, lang);
        ASSERT_FALSE(label.empty()) << lang;
        EXPECT_EQ(firsts.find(label[0]), std::string::npos) << lang << " " << label;
        firsts.push_back(label[0]);
      }
    }
  }
  // Labels are Latin-1, so the accented i is the single byte 0xED and not a UTF-8 pair.
  EXPECT_EQ(BoxAnswerLabel(BoxAnswer::kYes, "ES"), "S\xED");
  EXPECT_EQ(BoxAnswerLabel(BoxAnswer::kYes, "PT"), "Yes");  // an unknown language: English
  // Buttons grow for a long label; English keeps its width of 10.
  EXPECT_EQ(LayOutMessageBox("Q?", "C", BoxButtons::kRetryCancel, 80, 25).button_width, 10);
  // The word has 11 letters, and the two brackets make 13, more than the width of 10 the English
  // buttons have.
  EXPECT_EQ(LayOutMessageBox("Q?", "C", BoxButtons::kRetryCancel, 80, 25, "DE").button_width,
            13);  // "Wiederholen" between brackets

  // The Spanish No is pressed by its N, the French Yes by the O of "Oui".
  struct Case {
    const char* lang;
    const char* key;
    BoxAnswer want;
  } cases[] = {{"ES", "n", BoxAnswer::kNo}, {"ES", "s", BoxAnswer::kYes},
               {"FR", "o", BoxAnswer::kYes}, {"EN", "y", BoxAnswer::kYes}};
  for (const Case& c : cases) {
    // A new harness for each case keeps the language and the script of one case out of the next.
    Harness h;
    h.Window("Main", 0, 0, 80, 24);
    h.ws.SetButtonLanguage(c.lang);
    h.Start(c.key, true);
    EXPECT_EQ(h.ws.MessageBox("Q?", "C", BoxButtons::kYesNo, BoxIcon::kInformation, false),
              c.want)
        << c.lang << " " << c.key;
  }
}

TEST(MessageBox, AnswerWithoutABoxIsSkippedWithANote) {
  Harness h;
  const WindowHandle w = h.Window("Main", 0, 0, 30, 5);
  const WindowHandle e = h.Control(w, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  h.ws.SetFocus(e);
  // The answer finds no box and is dropped, yet the keys on both sides of it must still reach the
  // edit, hence "ab".
  h.Type("a answer:Y b");
  EXPECT_EQ(h.Text(e), "ab");
  ASSERT_EQ(h.front->notes().size(), 1u);
  // The note names the script line, so that someone reading it can find the skipped step.
  EXPECT_NE(h.front->notes()[0].find("line 1"), std::string::npos);
}

TEST(MessageBox, IsModalAndGivesTheFocusBack) {
  Harness h;
  // Starts as true, so the test also fails if the message never reaches the window while the box
  // is open.
  bool main_enabled_during_box = true;
  WindowHandle main = kNoWindow;
  (void)h.ws.RegisterClass("Main", [&](const Message& m) -> std::uint32_t {
    // The state is read inside the window procedure because the test body itself is held up in
    // MessageBox for as long as the box is there.
    if (m.code == kPing) main_enabled_during_box = h.ws.IsEnabled(main);
    return h.ws.DefaultProcedure(m);
  });
  main = h.Window("Main", 0, 0, 40, 6, "Main");
  const WindowHandle other = h.Window("Other", 0, 8, 40, 6);
  const WindowHandle e = h.Control(main, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  h.ws.SetFocus(e);
  h.Start("answer:OK", true);
  h.ws.PostMessage(main, kPing, 0, 0);  // dispatched by the box's loop
  EXPECT_EQ(h.ws.MessageBox("Saved.", "Info", BoxButtons::kOk, BoxIcon::kInformation, false),
            BoxAnswer::kOk);
  EXPECT_FALSE(main_enabled_during_box);
  EXPECT_TRUE(h.ws.IsEnabled(main));
  EXPECT_TRUE(h.ws.IsEnabled(other));
  EXPECT_EQ(h.ws.GetFocus(), e);
  // The z order counts the two top-level windows and not the edit control; a box left behind would
  // make it three.
  EXPECT_EQ(h.ws.tree().z_order().size(), 2u);  // the box is gone
}

TEST(MessageBox, WindowsDisabledBeforeTheBoxStayDisabled) {
  Harness h;
  h.Window("Main", 0, 0, 40, 6);
  const WindowHandle off = h.Window("Off", 0, 8, 40, 6);
  // Disabled before the box opens. The box has to put back the state it found, and not simply
  // enable every window when it closes.
  h.ws.Enable(off, false);
  h.Start("answer:OK", true);
  (void)h.ws.MessageBox("x", "y", BoxButtons::kOk, BoxIcon::kError, false);
  EXPECT_FALSE(h.ws.IsEnabled(off));
}

TEST(MessageBox, DiscardPendingInputDropsTypedAheadKeysOnly) {
  // Runs the same steps with and without discarding, so that the lost key can be put down to the
  // flag and to nothing else.
  for (const bool discard : {true, false}) {
    Harness h;
    int pings = 0;
    (void)h.ws.RegisterClass("Main", [&](const Message& m) -> std::uint32_t {
      if (m.code == kPing) ++pings;
      return h.ws.DefaultProcedure(m);
    });
    const WindowHandle w = h.Window("Main", 0, 0, 40, 6, "Main");
    const WindowHandle e = h.Control(w, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
    h.ws.SetFocus(e);
    h.Start("answer:OK", true);
    // The key is posted straight to the queue and not given by the script, so it is already
    // pending when the box opens. The private message beside it shows that discarding leaves
    // messages other than input alone.
    h.ws.PostMessage(e, kMsgKeyDown, 'z', 0);  // typed ahead
    h.ws.PostMessage(w, kPing, 0, 0);
    (void)h.ws.MessageBox("x", "y", BoxButtons::kOk, BoxIcon::kInformation, discard);
    // Works off whatever the box left in the queue with an empty script, so that a key that was
    // kept has reached the edit before its text is read.
    h.Start("", false);
    h.Pump();
    EXPECT_EQ(h.Text(e), discard ? "" : "z") << discard;
    // Exactly one in both passes: the message is neither dropped with the keys nor dispatched
    // twice.
    EXPECT_EQ(pings, 1) << discard;
  }
}

TEST(MessageBox, AfterQuitAnswersAtOnce) {
  Harness h;
  h.Window("Main", 0, 0, 40, 6);
  h.Start("answer:Y", true);
  // With the quit already requested, the box answers as if closed. That gives Cancel here although
  // the script holds a Yes, and the unchanged tree size shows that no box window stays behind.
  h.ws.PostQuit(0);
  const std::size_t windows = h.ws.tree().size();
  EXPECT_EQ(h.ws.MessageBox("q", "c", BoxButtons::kYesNoCancel, BoxIcon::kInformation, false),
            BoxAnswer::kCancel);
  EXPECT_EQ(h.ws.tree().size(), windows);
}

TEST(MessageBox, HostInterfaceShowsOnTheWindowSystem) {
  Harness h;
  h.Start("answer:N", true);
  WindowMessageBoxHost host(h.ws);
  // The call goes through a reference to the interface, as it does for code that knows nothing of
  // the window system.
  MessageBoxHost& boxes = host;
  EXPECT_EQ(boxes.Show("Continue?", "Information Request", BoxButtons::kYesNo,
                       BoxIcon::kInformation, true),
            BoxAnswer::kNo);
}

TEST(MessageBox, NestedBoxesTakeAnswersInnermostFirst) {
  Harness h;
  std::vector<BoxAnswer> answers;
  (void)h.ws.RegisterClass("Main", [&](const Message& m) -> std::uint32_t {
    if (m.code == kPing)
      answers.push_back(
          h.ws.MessageBox("inner", "2", BoxButtons::kYesNo, BoxIcon::kWarning, false));
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("Main", 0, 0, 40, 6, "Main");
  h.Start("answer:Y answer:N", true);
  // Still in the queue when the outer box opens, so the outer box's loop dispatches it and the
  // inner box opens on top.
  h.ws.PostMessage(w, kPing, 0, 0);
  answers.push_back(h.ws.MessageBox("outer", "1", BoxButtons::kYesNo, BoxIcon::kWarning, false));
  // The inner box takes the first answer, Yes, and its handler stores it. The outer call can
  // return only after that handler has, so its No comes second.
  EXPECT_EQ(answers, (std::vector<BoxAnswer>{BoxAnswer::kYes, BoxAnswer::kNo}));
}

// A window that runs a nested modal loop for a second window, which asks
// questions; the outer loop must go on afterwards with the right focus.
TEST(ModalLoops, NestedLoopsWithBoxesInside) {
  Harness h;
  std::vector<BoxAnswer> answers;
  std::vector<std::string> events;
  // Declared outside the window procedures because the Outer one sets it and the test still checks
  // it after the window is destroyed.
  WindowHandle inner = kNoWindow;
  (void)h.ws.RegisterClass("Inner", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgKeyDown && static_cast<Key>(m.param1) == Key::kEnter) {
      // This box runs a third loop: it is opened from a key handler that the loop in Outer
      // dispatched, which in turn was started from the main loop.
      answers.push_back(
          h.ws.MessageBox("Sure?", "Inner", BoxButtons::kYesNo, BoxIcon::kInformation, true));
      return 0;
    }
    if (m.code == kMsgKeyDown && static_cast<Key>(m.param1) == Key::kEsc) {
      h.ws.Destroy(m.window);
      return 0;
    }
    return h.ws.DefaultProcedure(m);
  });
  (void)h.ws.RegisterClass("Outer", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgKeyDown && static_cast<Key>(m.param1) == Key::kF2) {
      events.push_back("open");
      inner = h.Window("Inner", 10, 5, 30, 6, "Inner");
      Message n;
      // The window is tested before the next message is fetched. Once Inner is destroyed, the loop
      // must end without taking another message, since that one belongs to the loop outside.
      while (h.ws.IsWindow(inner) && h.ws.GetMessage(n)) {
        h.ws.TranslateMessage(n);
        h.ws.DispatchMessage(n);
      }
      events.push_back("closed");
      return 0;
    }
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle outer = h.Window("Outer", 0, 0, 60, 12, "Outer");
  const WindowHandle e = h.Control(outer, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  h.ws.SetFocus(outer);  // F2 goes to the outer window itself
  // F2 opens Inner, the first Enter asks and gets No, the second asks again and gets Yes, and Esc
  // destroys Inner, which ends the nested loop. The answers stand between the keys because each
  // box must be answered before the next key can go to Inner.
  h.Type("<F2> <Enter> answer:N <Enter> answer:Y <Esc>");
  EXPECT_EQ(answers, (std::vector<BoxAnswer>{BoxAnswer::kNo, BoxAnswer::kYes}));
  EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
  EXPECT_FALSE(h.ws.IsWindow(inner));
  EXPECT_EQ(h.ws.GetActiveWindow(), outer);
  // Typing into the edit afterwards shows that the main loop still delivers keys once the nested
  // one has gone.
  h.ws.SetFocus(e);
  h.Type("z");
  EXPECT_EQ(h.Text(e), "z");
}

// ---- End of the script ----

TEST(EndOfScript, ClosesEveryWindowAndEnds) {
  Harness h;
  const WindowHandle a = h.Window("A", 0, 0, 40, 6);
  const WindowHandle b = h.Window("B", 0, 8, 40, 6);
  const WindowHandle e = h.Control(b, "EDIT", "", style::kTabStop, 1, 1, 10, 2000);
  h.ws.SetFocus(e);
  h.RunToEnd("abc");
  // The text of a destroyed control reads as empty, so this does not show that the keys were lost.
  EXPECT_EQ(h.Text(e), "");  // gone with b
  EXPECT_FALSE(h.ws.IsWindow(a));
  EXPECT_FALSE(h.ws.IsWindow(b));
  EXPECT_TRUE(h.ws.QuitRequested());
}

TEST(EndOfScript, AWindowThatRefusesToCloseStillEndsTheRun) {
  Harness h;
  int close_requests = 0;
  (void)h.ws.RegisterClass("Stubborn", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgClose) {
      ++close_requests;
      return 0;  // stays open
    }
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("S", 0, 0, 40, 6, "Stubborn");
  h.RunToEnd("");
  EXPECT_TRUE(h.ws.IsWindow(w));
  // Exactly one request: a window that has refused is not asked again, and the run ends with it
  // still open.
  EXPECT_EQ(close_requests, 1);
  EXPECT_TRUE(h.ws.QuitRequested());
}

TEST(EndOfScript, AQuestionOnCloseIsAnsweredCancel) {
  Harness h;
  std::vector<BoxAnswer> answers;
  (void)h.ws.RegisterClass("Asks", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgClose) {
      const BoxAnswer a = h.ws.MessageBox("Save the changes?", "Question",
                                          BoxButtons::kYesNoCancel, BoxIcon::kWarning, true);
      answers.push_back(a);
      // Any answer but Cancel would destroy the window, so the window that remains at the end
      // confirms which answer was given.
      if (a != BoxAnswer::kCancel) h.ws.Destroy(m.window);
      return 0;
    }
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("Doc", 0, 0, 40, 6, "Asks");
  h.RunToEnd("<Esc>");
  // The single step of the script is used up by the time the box asks, so the box answers as
  // closed, which is Cancel for this button set. One entry also means that the question was put
  // once.
  EXPECT_EQ(answers, std::vector<BoxAnswer>{BoxAnswer::kCancel});
  EXPECT_TRUE(h.ws.IsWindow(w));
  EXPECT_TRUE(h.ws.QuitRequested());
}

TEST(EndOfScript, AWindowThatKeepsOpeningWindowsIsStoppedByTheStepLimit) {
  Harness h;
  (void)h.ws.RegisterClass("Hydra", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgClose) {
      h.ws.Destroy(m.window);
      // Each close request leaves a new window in place of the old one, so the run can end neither
      // by running out of windows nor by having asked each of them once. Only a limit on the
      // closing steps stops it.
      h.Window("Again", 0, 0, 20, 4, "Hydra");
      return 0;
    }
    return h.ws.DefaultProcedure(m);
  });
  h.Window("First", 0, 0, 20, 4, "Hydra");
  const int dispatched = h.RunToEnd("");
  EXPECT_TRUE(h.ws.QuitRequested());
  // A generous upper bound and not the exact count, which depends on how many messages a closing
  // step takes.
  EXPECT_LT(dispatched, 1000);
}

TEST(EndOfScript, ALoopRunFromInsideABoxStillEnds) {
  Harness h;
  WindowHandle stubborn = kNoWindow;
  (void)h.ws.RegisterClass("Stubborn", [&](const Message& m) -> std::uint32_t {
    if (m.code == kMsgClose) return 0;
    return h.ws.DefaultProcedure(m);
  });
  (void)h.ws.RegisterClass("Main", [&](const Message& m) -> std::uint32_t {
    if (m.code == kPing) {
      // A modal window opened while the box's loop is running.
      stubborn = h.Window("Modal", 0, 0, 20, 4, "Stubborn");
      Message n;
      // The window refuses to close, so the first condition stays true and the loop can end only
      // when GetMessage returns false on the quit. The box's loop further out must then end as
      // well.
      while (h.ws.IsWindow(stubborn) && h.ws.GetMessage(n)) {
        h.ws.TranslateMessage(n);
        h.ws.DispatchMessage(n);
      }
      return 0;
    }
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("Main", 0, 0, 40, 6, "Main");
  h.Start("", true);
  h.ws.PostMessage(w, kPing, 0, 0);
  // The box gets no answer from the empty script, so it answers as closed, which is No where there
  // is no Cancel button.
  EXPECT_EQ(h.ws.MessageBox("q", "c", BoxButtons::kYesNo, BoxIcon::kInformation, false),
            BoxAnswer::kNo);
  EXPECT_TRUE(h.ws.QuitRequested());
  EXPECT_TRUE(h.ws.IsWindow(stubborn));
}

// Reads in binary mode, so line ends are compared as they were written. A file that cannot be
// opened gives an empty string, which fails the comparisons in the test below.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EndOfScript, ScreensAreWrittenMidRunAndWhenTheScriptEnds) {
  Harness h;
  h.columns = 30;
  h.rows = 6;
  testing_support::TempFolder tmp;
  const std::string mid = tmp / "mid_screen.txt";
  const std::string last = tmp / "last_screen.txt";
  const WindowHandle w = h.Window("Entry", 1, 0, 20, 3);
  const WindowHandle e = h.Control(w, "EDIT", "", style::kTabStop | style::kEditAutoScroll, 1, 0,
                                   8, 2000);
  h.ws.SetFocus(e);
  // The front end is built by hand here and not through the harness, because the file for the
  // final screen must be set before the loop starts.
  KeyScript script;
  std::string error;
  ASSERT_EQ(ParseKeyScript("ab screen:" + mid + " cd", script, error), rc::kOk) << error;
  HeadlessFrontEnd front(h.ws, std::move(script));
  front.Attach(30, 6);
  front.SetFinalScreenFile(last);
  Message m;
  while (h.ws.GetMessage(m)) {
    h.ws.TranslateMessage(m);
    h.ws.DispatchMessage(m);
  }
  // All six rows are written, with the blanks at the right cut off: the window's lines stop at 22
  // of the 30 columns, and the two free rows are empty lines. The edit shows "ab" filled up to its
  // width of 8, since the screen step comes before c and d.
  EXPECT_EQ(ReadFile(mid),
            "+= Entry ============+\n"
            "| ab______           |\n"
            "|                    |\n"
            "+--------------------+\n"
            "\n"
            "\n");
  // The final screen shows the window before the end of the script closed it.
  EXPECT_NE(ReadFile(last).find("| abcd____"), std::string::npos);
  EXPECT_FALSE(h.ws.IsWindow(w));
  EXPECT_EQ(front.Finish(), rc::kOk);  // already written: nothing more to do
}

TEST(EndOfScript, AScriptTheRunDidNotUseUpIsNotedWithWhereItStopped) {
  struct Case {
    const char* script;
    // A plain key is two events, a press and a release. After 2 events of "a b c" the first key is
    // done and the run stands at step 2; after 3, b has been pressed, which counts as done, so the
    // note names step 3. With <S-Tab> as the second step, the third event is just a part of it,
    // and the note says so.
    int events_taken;  // by the run before it ended
    const char* note;  // "" when the script was used up
  } cases[] = {
      {"a\nb c", 0, "the key script was not used up: the run ended at step 1 of 3 (line 1)"},
      {"a\nb c", 2, "the key script was not used up: the run ended at step 2 of 3 (line 2)"},
      {"a\n<S-Tab> c", 3,
       "the key script was not used up: the run ended at step 2 of 3 (line 2), part of which "
       "had been given"},
      {"a b", 4, ""},
      // The last key pressed but not yet released (Enter closing a form) did
      // its work: nothing is left unused.
      {"a b", 3, ""},
      {"a b c", 3, "the key script was not used up: the run ended at step 3 of 3 (line 1)"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // There are no windows and no message loop. The test takes the events by hand, so it knows
    // exactly how far into the script the run got.
    MemoryWindowSystem ws;
    KeyScript script;
    std::string error;
    ASSERT_EQ(ParseKeyScript(c.script, script, error), rc::kOk) << error;
    HeadlessFrontEnd front(ws, std::move(script));
    front.Attach();
    for (int i = 0; i < c.events_taken; ++i) (void)front.Next(true);
    EXPECT_EQ(front.Finish(), rc::kOk);
    EXPECT_EQ(front.Finish(), rc::kOk);  // noted once however often the run finishes
    // An empty note in the table means that no note is expected at all, not one note with an empty
    // text.
    const std::vector<std::string> want =
        *c.note ? std::vector<std::string>{c.note} : std::vector<std::string>{};
    EXPECT_EQ(front.notes(), want) << c.script;
  }
}

}  // namespace
}  // namespace vendalo
