// The character grid: what windows, controls, states and message boxes
// look like, compared against whole expected screens.
#include "platform/screen_grid.h"

#include <gtest/gtest.h>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;

// Posted to a window of the test, whose procedure answers by capturing the screen. This gives a
// look at a message box while MessageBox() has not yet returned.
constexpr std::uint16_t kPing = kFirstPrivate + 1;

// Ends every row with a newline, the last one included, as ToText() does.
std::string Join(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}

// A form with labels, edits, a check box and three buttons on a screen of 40 by 12 cells. The
// caption takes screen row 1, so client cell (0,0) is screen cell (2,2), and a control at 8,1
// starts at column 10 of row 3. The tests below rely on these positions.
class SmallForm : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size is set before Start(), as in the other tests that choose one.
    h.columns = 40;
    h.rows = 12;
    h.Start("", false);
    (void)h.ws.RegisterClass("Form", [this](const Message& m) -> std::uint32_t {
      // Runs when the posted message is dispatched, which in the message box test happens inside
      // the loop of the box.
      if (m.code == kPing) {
        during_box = h.ws.ScreenText();
        return 0;
      }
      return h.ws.DefaultProcedure(m);
    });
    form = h.Window("Clients", 2, 1, 36, 8, "Form");
    h.Control(form, "STATIC", "Code:", 0, 1, 1, 5, 4001);
    code = h.Control(form, "EDIT", "K001", style::kTabStop | style::kEditAutoScroll, 8, 1, 6,
                     2000);
    h.Control(form, "STATIC", "Name:", 0, 1, 2, 5, 4002);
    h.Control(form, "EDIT", "Closed", style::kEditReadOnly, 8, 2, 8, 2001);
    h.Control(form, "STATIC", "A\xF1o:", 0, 1, 3, 4, 4003);
    h.Control(form, "EDIT", "12.50", style::kTabStop | style::kEditRight, 8, 3, 8, 2002);
    const WindowHandle check = h.Control(form, "BUTTON", "Active",
                                         style::kTabStop | style::kButtonAutoCheck, 8, 4, 10,
                                         2003);
    h.ws.SetCheck(check, true);
    h.Control(form, "BUTTON", "New", 0, 1, 6, 10, 3001);
    // Kept in a member because it is disabled below; a disabled button is drawn in round brackets.
    save = h.Control(form, "BUTTON", "Save", 0, 12, 6, 10, 3008);
    h.Control(form, "BUTTON", "Exit", 0, 23, 6, 10, 3100);
    h.ws.Enable(save, false);
    h.ws.SetFocus(code);
    // An empty selection at 4 puts the caret behind the four characters of "K001".
    h.ws.SetSelection(code, 4, 4);
  }

  Harness h;
  WindowHandle form, code, save;
  std::string during_box;
};

TEST_F(SmallForm, LabelsEditsCheckBoxAndButtonBar) {
  ScreenGrid grid;
  h.ws.Render(grid);
  // Blanks at the end of a row are not part of the text form, so an empty row is "" and not 40
  // blanks. Unused cells of an editable edit show as "_", those of the read-only one as blanks.
  EXPECT_EQ(grid.ToText(), Join({
                               "",
                               " += Clients ==========================+",
                               " |                                    |",
                               " | Code:  K001__                      |",
                               " | Name:  Closed                      |",
                               " | A\xC3\xB1o:   ___12.50                    |",
                               " |        [x] Active                  |",
                               " |                                    |",
                               " | [  New   ] (  Save  ) [  Exit  ]   |",
                               " +------------------------------------+",
                               "",
                               "",
                           }));
  ASSERT_TRUE(grid.caret_visible());
  EXPECT_EQ(grid.caret_column(), 14);  // after "K001"
  EXPECT_EQ(grid.caret_row(), 3);
  // Latin-1 in the grid itself, UTF-8 only in the text form.
  EXPECT_EQ(grid.at(4, 5).ch, 0xF1);
  // Seven bytes reach just past the colon, since the accented letter is a single byte here; in the
  // UTF-8 text above it takes two.
  EXPECT_EQ(grid.RowLatin1(5).substr(0, 7), " | A\xF1o:");
  // Attributes: the active title is reversed, an editable edit underlined,
  // the disabled button dim.
  EXPECT_TRUE(grid.at(5, 1).attr & cell_attr::kReverse);
  // Cells are addressed by column, then row. Column 14 is the first unused cell of the edit, so
  // the underline covers the whole field and not only its text.
  EXPECT_TRUE(grid.at(14, 3).attr & cell_attr::kUnderline);
  // The Save button begins at client column 12, which is screen column 14, so column 16 lies
  // inside it.
  EXPECT_TRUE(grid.at(16, 8).attr & cell_attr::kDim);
}

TEST_F(SmallForm, MessageBoxCentredOverTheForm) {
  // Scripts the answer Y, so that MessageBox() below comes back with kYes without a user.
  h.Start("answer:Y", true);
  h.ws.PostMessage(form, kPing, 0, 0);  // captures the screen inside the box's loop
  EXPECT_EQ(h.ws.MessageBox("Delete the record?", "Question", BoxButtons::kYesNo,
                            BoxIcon::kWarning, false),
            BoxAnswer::kYes);
  // While the box is up, the title of the form is drawn with "-" in place of "=", because the box
  // is now the active window. The parts of the form around the box must stay as they were.
  EXPECT_EQ(during_box, Join({
                            "",
                            " +- Clients --------------------------+",
                            " |    += Question ===============+    |",
                            " | Cod|                          |    |",
                            " | Nam| (!) Delete the record?   |    |",
                            " | A\xC3\xB1o|                          |    |",
                            " |    |  >  Yes   <  [   No   ]  |    |",
                            " |    |                          |    |",
                            " | [  +--------------------------+]   |",
                            " +------------------------------------+",
                            "",
                            "",
                        }));
  // Afterwards the form is back as it was, focus and caret included.
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.RowLatin1(3), " | Code:  K001__                      |");
  EXPECT_TRUE(grid.caret_visible());
}

// Moves the focus to a button and disables the edit that had it. The button changes its brackets
// to "> <", the edit fills its two unused cells with "." instead of "_", and no caret is shown,
// since no edit has the focus.
TEST_F(SmallForm, FocusedButtonAndDisabledEdit) {
  h.ws.SetFocus(h.ws.GetControl(form, 3001));
  h.ws.Enable(code, false);
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.RowLatin1(3), " | Code:  K001..                      |");
  EXPECT_EQ(grid.RowLatin1(8), " | >  New   < (  Save  ) [  Exit  ]   |");
  EXPECT_FALSE(grid.caret_visible());
}

TEST_F(SmallForm, InactiveWindowAndCheckBoxWithFocus) {
  const WindowHandle check = h.ws.GetControl(form, 2003);
  h.ws.SetFocus(check);
  // SetUp() checked the box, so one press of the space bar clears it.
  h.Type("<Space>");
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.RowLatin1(6), " |        > < Active                  |");
  h.ws.SetFocus(kNoWindow);
  // Opening a second window makes it the active one, so the title line of the form changes to "-"
  // and the check box, now without the focus, gets its square brackets back.
  const WindowHandle other = h.Window("Other", 30, 10, 5, 1, "Plain", 0);
  ASSERT_EQ(h.ws.GetActiveWindow(), other);
  h.ws.Render(grid);
  EXPECT_EQ(grid.RowLatin1(1), " +- Clients --------------------------+");
  EXPECT_EQ(grid.RowLatin1(6), " |        [ ] Active                  |");
}

// One control and the screen row it must produce. The row is written from column 0, where the left
// frame stands; the control starts at column 3.
struct LookCase {
  const char* name;
  const char* cls;
  std::uint32_t style;
  const char* text;
  int width;
  const char* script;  // typed with the focus on the control
  const char* row;     // the control's row of the screen
};

// Rows may stop where the control ends, as the test adds the rest. In the clipped case the text
// has 30 characters, but only columns 3 to 20 lie inside the window, so 18 are drawn and the frame
// follows. The short button keeps two of its four cells for the brackets, which leaves "De". Of
// the two control characters, 0x01 becomes a blank and 0x85 a "?".
const LookCase kLooks[] = {
    {"password", "EDIT", style::kTabStop | style::kEditPassword | style::kEditAutoScroll, "",
     8, "abc", "|  ***_____"},
    {"right aligned after typing", "EDIT", style::kEditRight | style::kEditAutoScroll, "", 8,
     "42", "|  ______42"},
    {"long text scrolls to the caret", "EDIT", style::kEditAutoScroll, "", 5, "abcdefgh",
     "|  defgh"},
    {"back at the start after home", "EDIT", style::kEditAutoScroll, "", 5, "abcdefgh<Home>",
     "|  abcde"},
    {"selection", "EDIT", style::kEditAutoScroll, "", 8, "abcd<S-Left><S-Left>", "|  abcd____"},
    {"static centred", "STATIC", style::kStaticCenter, "Hi", 8, "", "|     Hi"},
    {"static right", "STATIC", style::kStaticRight, "Hi", 8, "", "|        Hi"},
    {"static clipped to its window", "STATIC", 0, "0123456789012345678901234567890", 30, "",
     "|  012345678901234567|"},
    {"control characters drawn as blanks", "STATIC", 0, "a\x01" "b\x85" "c", 8, "",
     "|  a b?c"},
    {"short focused push button", "BUTTON", 0, "Delete", 4, "", "|  >De<"},
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class Looks : public ::testing::TestWithParam<LookCase> {};

TEST_P(Looks, OfControls) {
  const LookCase& c = GetParam();
  Harness h;
  h.columns = 30;
  h.rows = 4;
  h.Start("", false);
  // Without a caption no row is lost to a title, so the control at y 1 appears in screen row 1.
  const WindowHandle w = h.Window("", 1, 0, 20, 3, "Plain", style::kBorder);
  const WindowHandle ctl = h.Control(w, c.cls, c.text, c.style, 2, 1, c.width, 1);
  h.ws.SetFocus(ctl);
  // An empty script types nothing, so those cases show the text the control was created with.
  h.Type(c.script);
  ScreenGrid grid;
  h.ws.Render(grid);
  // The window's right frame is in column 21.
  std::string expected = c.row;
  // A short row is filled with blanks up to column 20 and closed with the frame in column 21. "|
  // ***_____" has 11 characters and gets 10 blanks; the clipped row already has all 22 and is left
  // alone.
  if (expected.size() < 22) expected.resize(21, ' '), expected += '|';
  EXPECT_EQ(grid.RowLatin1(1), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Looks, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LookCase>& info) {
                           // Test names may hold only letters, digits and underscores, so blanks
                           // are replaced. Any other punctuation in a case name would make the
                           // name invalid.
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += (*p == ' ' ? '_' : *p);
                           return n;
                         });

TEST(Grid, SelectedCharactersAreReversedOnlyWithTheFocus) {
  Harness h;
  const WindowHandle w = h.Window("", 0, 0, 20, 3, "Plain", 0);
  const WindowHandle e = h.Control(w, "EDIT", "abcd", style::kEditAutoScroll, 0, 0, 8, 1);
  // The end is exclusive: 1 to 3 covers "b" and "c", the cells in columns 1 and 2, and leaves the
  // caret at 3.
  h.ws.SetSelection(e, 1, 3);
  ScreenGrid grid;
  h.ws.Render(grid);
  // The selection exists already but stays unmarked until the edit has the focus.
  EXPECT_FALSE(grid.at(1, 0).attr & cell_attr::kReverse);
  h.ws.SetFocus(e);
  h.ws.Render(grid);
  EXPECT_FALSE(grid.at(0, 0).attr & cell_attr::kReverse);
  EXPECT_TRUE(grid.at(1, 0).attr & cell_attr::kReverse);
  EXPECT_TRUE(grid.at(2, 0).attr & cell_attr::kReverse);
  EXPECT_FALSE(grid.at(3, 0).attr & cell_attr::kReverse);
  EXPECT_EQ(grid.caret_column(), 3);
}

// The cursor of the terminal goes on the caret cell, so the caret must stay
// on a cell of the edit: at the end of a right-aligned or full edit it is on
// the last cell, not on whatever lies to the right of the edit.
struct CaretCase {
  const char* name;
  std::uint32_t style;
  const char* script;
  int column;  // the edit covers columns 2-7
};

// The edit is six cells wide. Right-aligned "42" stands in columns 6 and 7, so the caret behind it
// would fall on column 8 and is held at 7. One step left puts it before the "2", which is column 7
// again, and Home puts it before the "4" in column 6. In the last two cases the text fills the
// edit, so the end is again held at 7.
const CaretCase kCarets[] = {
    {"after the text", style::kEditAutoScroll, "abc", 5},
    {"right aligned", style::kEditRight | style::kEditAutoScroll, "42", 7},
    {"right aligned before the last digit", style::kEditRight | style::kEditAutoScroll,
     "42<Left>", 7},
    {"right aligned at the start", style::kEditRight | style::kEditAutoScroll, "42<Home>", 6},
    {"full edit", 0, "abcdefgh", 7},
    {"scrolled edit", style::kEditAutoScroll, "abcdefghij", 7},
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class Carets : public ::testing::TestWithParam<CaretCase> {};

TEST_P(Carets, StayInsideTheEdit) {
  const CaretCase& c = GetParam();
  Harness h;
  h.columns = 20;
  h.rows = 2;
  h.Start("", false);
  const WindowHandle w = h.Window("", 0, 0, 20, 2, "Plain", 0);
  // Starts empty, so the text and the caret position both come from the typed script.
  const WindowHandle e = h.Control(w, "EDIT", "", c.style, 2, 0, 6, 1);
  h.ws.SetFocus(e);
  h.Type(c.script);
  ScreenGrid grid;
  h.ws.Render(grid);
  // Asserted first, since the position says nothing while the caret is hidden.
  ASSERT_TRUE(grid.caret_visible());
  EXPECT_EQ(grid.caret_column(), c.column);
  EXPECT_EQ(grid.caret_row(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Carets, ::testing::ValuesIn(kCarets),
                         [](const ::testing::TestParamInfo<CaretCase>& info) {
                           std::string n;
                           for (const char* p = info.param.name; *p; ++p)
                             n += (*p == ' ' ? '_' : *p);
                           return n;
                         });

TEST(Grid, MultiLineEditShowsItsLines) {
  Harness h;
  h.columns = 20;
  h.rows = 4;
  h.Start("", false);
  const WindowHandle w = h.Window("", 0, 0, 20, 4, "Plain", 0);
  // Built by hand because the size is given in units finer than cells: 9 across and 26 down make
  // one cell, so this edit has 8 columns and 2 rows.
  WindowSpec s;
  s.class_name = "EDIT";
  s.text = "first\r\nsecond line\r\nthird";
  // The child and visible flags are spelled out, since the edit is created directly and not
  // through the harness's Control().
  s.style = style::kChild | style::kVisible | style::kEditMultiLine | style::kEditReadOnly;
  s.width = 8 * 9;
  s.height = 2 * 26;
  s.parent = w;
  const WindowHandle e = h.ws.Create(s);
  h.ws.SetFocus(e);
  // Two steps down take the caret to the third line. Only two rows fit, so the view moves by one
  // line and the caret ends in the lower row, number 1. "second line" is cut to its first 8
  // characters.
  h.Type("<Down><Down>");
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.ToText(), "second l\nthird\n\n\n");
  EXPECT_EQ(grid.caret_row(), 1);
}

TEST(Grid, NoticePaintedGreyWithCentredText) {
  Harness h;
  h.columns = 30;
  h.rows = 7;
  h.Start("", false);
  (void)h.ws.RegisterClass("Notice", [&h](const Message& m) -> std::uint32_t {
    // The procedure paints for itself and does not call DefaultProcedure(), so the grid shows just
    // the fill and the text drawn here.
    if (m.code == kMsgPaint) {
      const Rect c = h.ws.GetClientRect(m.window);
      h.ws.FillRect(m.window, c, Fill::kGrey);
      // The "\r" starts a new line. Two lines centred in five rows leave one row free above them,
      // and "Copying" in 20 columns gets 6 blanks before it.
      h.ws.DrawText(m.window, c, "Copying\rCLIENTS.FD",
                    text_format::kCenter | text_format::kVCenter | text_format::kOnGrey);
    }
    return 0;
  });
  const WindowHandle n = h.Window("", 5, 1, 20, 5, "Notice", style::kBorder | style::kTopMost);
  // Lets the paint message be handled before the grid is read.
  h.Pump();
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.ToText(), Join({
                               "",
                               "    |                    |",
                               "    |      Copying       |",
                               "    |     CLIENTS.FD     |",
                               "    |                    |",
                               "    |                    |",
                               "    +--------------------+",
                           }));
  // The first cell of the window holds no text, so the shading comes from the fill.
  EXPECT_TRUE(grid.at(5, 1).attr & cell_attr::kShade);
  // A fill of the window colour clears what was painted.
  h.ws.FillRect(n, h.ws.GetClientRect(n), Fill::kWindow);
  h.ws.Render(grid);
  EXPECT_EQ(grid.RowLatin1(2), "    |                    |");
}

// The bar takes the last column: arrows in rows 0 and 5 and a track of four cells between them. At
// position 100 of 0 to 100, the thumb "#" sits in the lowest track cell.
TEST(Grid, ScrollBarsAndScrolledChildren) {
  Harness h;
  h.columns = 20;
  h.rows = 6;
  h.Start("", false);
  const WindowHandle w =
      h.Window("", 0, 0, 20, 6, "Plain", style::kVScroll);
  h.Control(w, "STATIC", "top", 0, 0, 0, 3, 1);
  h.Control(w, "STATIC", "next", 0, 0, 1, 4, 2);
  h.ws.SetScrollRange(w, ScrollBar::kVertical, 0, 100);
  h.ws.SetScrollPos(w, ScrollBar::kVertical, 100);
  // Setting the position only moved the thumb; the children are shifted by this call. 26 units up
  // are one row, so "next" moves to row 0 and "top" leaves the window.
  h.ws.ScrollContents(w, 0, -26);
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.ToText(), Join({
                               "next               ^",
                               "                   .",
                               "                   .",
                               "                   .",
                               "                   #",
                               "                   v",
                           }));
}

// The text is wrapped to fit a 30-column screen, while "\r\n" starts a new line wherever it
// stands. Continued lines begin under the text and not under the icon.
TEST(Grid, MessageBoxBreaksLongLinesAtBlanks) {
  Harness h;
  h.columns = 30;
  h.rows = 12;
  std::string shown;
  (void)h.ws.RegisterClass("Snap", [&](const Message& m) -> std::uint32_t {
    if (m.code == kPing) shown = h.ws.ScreenText();
    return h.ws.DefaultProcedure(m);
  });
  const WindowHandle w = h.Window("", 0, 0, 1, 1, "Snap", 0);
  h.Start("answer:OK", true);
  // Posted before the box opens, because MessageBox() returns only once it has been answered.
  h.ws.PostMessage(w, kPing, 0, 0);
  (void)h.ws.MessageBox("Error File Not Found(DataFile): CLIENTS.FD\r\nSecond line",
                        "Fatal Error", BoxButtons::kOk, BoxIcon::kError, false);
  // Broken at the last blank that fits; a word with no blank inside stays
  // whole on its own line.
  EXPECT_EQ(shown, Join({
                       "",
                       "  += Fatal Error ==========+",
                       "  |                        |",
                       "  | (X) Error File Not     |",
                       "  |     Found(DataFile):   |",
                       "  |     CLIENTS.FD         |",
                       "  |     Second line        |",
                       "  |                        |",
                       "  |       >   OK   <       |",
                       "  |                        |",
                       "  +------------------------+",
                       "",
                   }));
}

TEST(Grid, TinyDisplaysDoNotBreakTheBox) {
  // Each of these screens is too small for the text and its three buttons. With no answer
  // scripted, the call must still come back, with kCancel, and a later render must keep the size
  // that was asked for.
  for (int size : {1, 3, 8}) {
    Harness h;
    h.columns = size;
    h.rows = size;
    h.Start("", true);
    EXPECT_EQ(h.ws.MessageBox("A rather long question for a tiny display?", "Caption",
                              BoxButtons::kYesNoCancel, BoxIcon::kWarning, false),
              BoxAnswer::kCancel);
    ScreenGrid grid;
    h.ws.Render(grid);
    EXPECT_EQ(grid.columns(), size);
  }
}

TEST(Grid, ChildrenAreClippedToTheirParentAndTheScreen) {
  Harness h;
  h.columns = 12;
  h.rows = 2;
  h.Start("", false);
  // The window covers columns 6 to 15, but the screen ends at 11, so six cells of the title row
  // are left: "= Wide".
  const WindowHandle w = h.Window("Wide title here", 6, 0, 10, 2, "Plain", style::kCaption);
  // Starts at screen column 8, in the row below the caption. Of its 16 characters, the screen has
  // room for four, "abcd".
  h.Control(w, "STATIC", "abcdefghijklmnop", 0, 2, 0, 16, 1);
  ScreenGrid grid;
  h.ws.Render(grid);
  EXPECT_EQ(grid.ToText(), "      = Wide\n        abcd\n");
}

}  // namespace
}  // namespace vendalo
