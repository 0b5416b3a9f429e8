// The EDIT control: typing, moving, deleting, selections and the refusals
// of limited, read-only, number-only and fixed-width edits.
#include "platform/edit_control.h"

#include <gtest/gtest.h>

#include <cctype>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;

// One scripted run on a six-column edit. The script starts from the state that `initial`, `limit`
// and `select_all` set up, with the caret at 0 unless `select_all` is set.
struct EditCase {
  const char* name;
  std::uint32_t style;
  std::uint16_t limit;     // 0 = default
  const char* initial;     // text set before typing
  bool select_all;         // select the initial text first
  const char* script;
  const char* text;        // expected
  std::size_t caret;
  // Ends in ascending order, whichever way the selection was made; with nothing selected both
  // equal the caret. "abcd" with two Shift+Left gives caret 2 and selection 2 to 4.
  std::size_t sel_start, sel_end;
  // A key that merely has nothing to do, such as Del at the end or BS at the start, rings no bell
  // and counts 0.
  int bells;               // refused keys
};

// Auto-scroll lets the text outgrow the six columns; without it "abcdefgh" stops at "abcdef" and
// the last two keys ring.
constexpr std::uint32_t kAuto = style::kEditAutoScroll | style::kTabStop;

// Offsets count bytes of the stored text, so a line break takes two: "ab\r\ncd" ends at 6. The
// limit applies to the length after replacement: with limit 4 and "abcd", Shift+Left selects 3 to
// 4, X replaces the d, and Y would be a fifth character, so it rings once. The read-only row rings
// for x, BS and Del but not for End or Home. Blanks between script items are not typed; quoted
// text keeps its blanks.
const EditCase kCases[] = {
    {"typing inserts", kAuto, 0, "", false, "abc", "abc", 3, 3, 3, 0},
    {"insert at caret", kAuto, 0, "", false, "abc<Left><Left>X", "aXbc", 2, 2, 2, 0},
    {"home then type", kAuto, 0, "", false, "abc<Home>X", "Xabc", 1, 1, 1, 0},
    {"end after home", kAuto, 0, "", false, "abc<Home><End>X", "abcX", 4, 4, 4, 0},
    {"delete at caret", kAuto, 0, "", false, "abc<Home><Del>", "bc", 0, 0, 0, 0},
    {"delete at end does nothing", kAuto, 0, "", false, "ab<Del>", "ab", 2, 2, 2, 0},
    {"backspace", kAuto, 0, "", false, "abc<BS><BS>", "a", 1, 1, 1, 0},
    {"backspace at start does nothing", kAuto, 0, "xy", false, "<BS>", "xy", 0, 0, 0, 0},
    {"right stops at end", kAuto, 0, "ab", false, "<Right*5>c", "abc", 3, 3, 3, 0},
    {"left stops at start", kAuto, 0, "ab", false, "<Left*3>c", "cab", 1, 1, 1, 0},
    {"space is typed", kAuto, 0, "", false, "a<Space>b", "a b", 3, 3, 3, 0},
    {"quoted text with blanks", kAuto, 0, "", false, "\"J. Smith\"", "J. Smith", 8, 8, 8, 0},
    {"selection replaced by typing", kAuto, 0, "hello", true, "X", "X", 1, 1, 1, 0},
    {"selection removed by backspace", kAuto, 0, "hello", true, "<BS>", "", 0, 0, 0, 0},
    {"selection removed by delete", kAuto, 0, "hello", true, "<Del>", "", 0, 0, 0, 0},
    {"left collapses a selection to its start", kAuto, 0, "hello", true, "<Left>", "hello", 0,
     0, 0, 0},
    {"right collapses a selection to its end", kAuto, 0, "hello", true, "<Home><S-End><Right>",
     "hello", 5, 5, 5, 0},
    {"shift+left selects", kAuto, 0, "", false, "abcd<S-Left><S-Left>", "abcd", 2, 2, 4, 0},
    {"typing over a shift selection", kAuto, 0, "", false, "abcd<S-Left><S-Left>Z", "abZ", 3, 3,
     3, 0},
    {"shift+home selects to the start", kAuto, 0, "", false, "abc<S-Home>", "abc", 0, 0, 3, 0},
    {"ctrl+a selects all", kAuto, 0, "", false, "abc<C-a>", "abc", 3, 0, 3, 0},
    {"limit holds", kAuto, 3, "", false, "abcdef", "abc", 3, 3, 3, 3},
    {"limit allows replacing a selection", kAuto, 3, "abc", true, "xy", "xy", 2, 2, 2, 0},
    {"limit counts the replaced part", kAuto, 4, "abcd", false, "<End><S-Left>XY", "abcX", 4, 4,
     4, 1},
    {"read-only refuses typing", kAuto | style::kEditReadOnly, 0, "abc", false, "x<End><BS><Home><Del>",
     "abc", 0, 0, 0, 3},
    {"read-only still moves", kAuto | style::kEditReadOnly, 0, "abc", false, "<End><Left>", "abc",
     2, 2, 2, 0},
    {"number-only refuses non-digits", kAuto | style::kEditNumber, 0, "", false, "1a2b.3-", "123",
     3, 3, 3, 4},
    {"password keeps the real text", kAuto | style::kEditPassword, 0, "", false, "s3cret",
     "s3cret", 6, 6, 6, 0},
    {"without auto-scroll typing stops at the width", style::kTabStop, 0, "", false, "abcdefgh",
     "abcdef", 6, 6, 6, 2},
    {"latin-1 characters", kAuto, 0, "", false, "A<xF1>o \"\xC3\xA9t\xC3\xA9\"",
     "A\xF1o\xE9t\xE9", 6, 6, 6, 0},
    {"control characters type nothing", kAuto, 0, "", false, "a<x1D>b<Esc>", "ab", 2, 2, 2,
     0},
    {"multi-line breaks lines", kAuto | style::kEditMultiLine | style::kEditWantReturn, 0, "",
     false, "ab<Enter>cd", "ab\r\ncd", 6, 6, 6, 0},
    {"multi-line up keeps the column", kAuto | style::kEditMultiLine | style::kEditWantReturn, 0,
     "", false, "ab<Enter>cd<Up>X", "abX\r\ncd", 3, 3, 3, 0},
    {"multi-line down to a shorter line", kAuto | style::kEditMultiLine | style::kEditWantReturn,
     0, "abcd\r\nx", false, "<End><Down>Y", "abcd\r\nxY", 8, 8, 8, 0},
    {"backspace removes a whole line break",
     kAuto | style::kEditMultiLine | style::kEditWantReturn, 0, "", false, "ab<Enter><BS>c",
     "abc", 3, 3, 3, 0},
    {"left jumps over a line break", kAuto | style::kEditMultiLine, 0, "ab\r\ncd", false,
     "<Down><Home><Left>X", "abX\r\ncd", 3, 3, 3, 0},
    {"multi-line without want-return ignores enter", kAuto | style::kEditMultiLine, 0, "", false,
     "a<Enter>b", "ab", 2, 2, 2, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case name instead of raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class EditTyping : public ::testing::TestWithParam<EditCase> {};

// The limit and the selection are set before the focus, so the `select_all` rows also need a
// selection that survives gaining the focus.
TEST_P(EditTyping, GivesTextCaretAndSelection) {
  const EditCase& c = GetParam();
  Harness h;
  const WindowHandle top = h.Window("Edit", 2, 2, 40, 6);
  ASSERT_NE(top, kNoWindow);
  const WindowHandle edit = h.Control(top, "EDIT", c.initial, c.style, 2, 1, 6, 2000);
  ASSERT_NE(edit, kNoWindow);
  // Zero skips the call and leaves the control's own default limit in force.
  if (c.limit) {
    ASSERT_TRUE(h.ws.SetEditLimit(edit, c.limit));
  }
  if (c.select_all) {
    // 65535 lies past the end of each initial text and selects up to its end: for "hello" a typed
    // X leaves just "X".
    ASSERT_TRUE(h.ws.SetSelection(edit, 0, 65535));
  }
  h.ws.SetFocus(edit);
  ASSERT_EQ(h.ws.GetFocus(), edit);
  h.Type(c.script);
  EXPECT_EQ(h.Text(edit), c.text);
  std::uint16_t s = 0, e = 0;
  ASSERT_TRUE(h.ws.GetSelection(edit, s, e));
  EXPECT_EQ(s, c.sel_start);
  EXPECT_EQ(e, c.sel_end);
  // The two ends don't tell where the caret is: Shift+Home and Ctrl+A on "abc" both give 0 to 3,
  // but with the caret at 0 and at 3. So it is read from the edit model.
  EXPECT_EQ(h.ws.tree().Find(edit)->edit->caret(), c.caret);
  EXPECT_EQ(h.front->bells(), c.bells);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditTyping, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "shift+left selects" becomes "shift_left_selects". Two case names
                           // that differ only in punctuation would collide.
                           std::string n;
                           // The cast matters because isalnum is undefined for negative char
                           // values.
                           for (const char* p = info.param.name; *p; ++p)
                             n += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
                           return n;
                         });

// The limit binds typing, not SetText.
TEST(EditControl, SetTextIgnoresLimitAndResetsCaret) {
  Harness h;
  const WindowHandle top = h.Window("Edit", 0, 0, 40, 6);
  const WindowHandle edit = h.Control(top, "EDIT", "", kAuto, 1, 1, 5, 1);
  ASSERT_TRUE(h.ws.SetEditLimit(edit, 2));
  ASSERT_TRUE(h.ws.SetText(edit, "longer"));
  EXPECT_EQ(h.Text(edit), "longer");  // the program's text is kept whole
  std::uint16_t s, e;
  ASSERT_TRUE(h.ws.GetSelection(edit, s, e));
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  h.ws.SetFocus(edit);
  // End puts the caret at 6, so the x is refused for length, not for its position.
  h.Type("<End>x");
  EXPECT_EQ(h.Text(edit), "longer");  // full beyond the limit: typing refused
}

TEST(EditControl, ChangesAreNotifiedToTheParent) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  const WindowHandle top = h.Window("Edit", 0, 0, 40, 6, "Rec");
  const WindowHandle edit = h.Control(top, "EDIT", "", kAuto, 1, 1, 5, 2001);
  h.ws.SetFocus(edit);
  // Drops what creation and focusing logged, leaving only messages caused by the typing.
  log.clear();
  h.Type("ab<Left><BS>");
  const auto commands = testing_util::Only(log, kMsgCommand);
  ASSERT_EQ(commands.size(), 3u);  // a, b, backspace; the move is no change
  for (const Message& m : commands) {
    // `param1` packs the control id and the notification code; `param2` carries the handle of the
    // edit.
    EXPECT_EQ(CommandId(m.param1), 2001);
    EXPECT_EQ(CommandNotification(m.param1), kNotifyChanged);
    EXPECT_EQ(m.param2, edit);
  }
}

TEST(EditControl, ClickPlacesTheCaret) {
  Harness h;
  // A caption would push the client area down one row, and the click on row 3 would miss the edit.
  const WindowHandle top = h.Window("Edit", 0, 0, 40, 6, "Plain", 0);  // no title row
  const WindowHandle edit = h.Control(top, "EDIT", "abcdef", kAuto, 10, 2, 8, 1);
  // Row 3, column 14 (1-based) is the cell of 'd' (cells 10.. hold "abcdef").
  h.Type("click:3,14 X");
  // No SetFocus call comes before this: the click itself must move the focus, or the X would not
  // reach the edit.
  EXPECT_EQ(h.ws.GetFocus(), edit);
  EXPECT_EQ(h.Text(edit), "abcXdef");
}

TEST(EditModel, LinesAndPositions) {
  EditOptions o;
  o.multi_line = true;
  EditModel m(o);
  // All three kinds of break count as one line end each. Offsets: a0 b1 \r2 \n3 c4 d5 e6 \n7 f8
  // \r9, length 10.
  m.SetText("ab\r\ncde\nf\r");
  EXPECT_EQ(m.LineCount(), 4u);
  std::size_t s, e;
  m.LineBounds(1, s, e);
  EXPECT_EQ(s, 4u);
  EXPECT_EQ(e, 7u);
  // The final "\r" opens an empty fourth line, whose bounds are both the text length.
  m.LineBounds(3, s, e);
  EXPECT_EQ(s, 10u);
  EXPECT_EQ(e, 10u);
  std::size_t line, col;
  m.Locate(9, line, col);
  EXPECT_EQ(line, 2u);
  EXPECT_EQ(col, 1u);
  // A selection end never sits inside a "\r\n".
  m.Select(3, 3);
  // Offset 3 falls between "\r" and "\n" and moves forward to the start of the next line.
  EXPECT_EQ(m.caret(), 4u);
}

TEST(EditModel, ScrollsToKeepTheCaretInView) {
  EditOptions o;
  o.auto_scroll = true;
  EditModel m(o);
  // Ten characters fit a width of 4 only because `auto_scroll` is on.
  for (char c : std::string("abcdefghij")) ASSERT_EQ(m.Type(c, 4), EditOutcome::kChanged);
  m.KeepCaretVisible(4, 1);
  // The caret is at 10, and 10 - 4 = 6 is the first column.
  EXPECT_EQ(m.first_column(), 6u);  // "ghij" shown, caret just past it
  m.Move(EditMotion::kHome, false);
  m.KeepCaretVisible(4, 1);
  EXPECT_EQ(m.first_column(), 0u);
}

}  // namespace
}  // namespace vendalo
