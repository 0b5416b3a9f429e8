// The help page window: its layout, its scrolling keys, and a page shown
// over a form under a key script (scrolled, closed, the form's field
// focused again).
#include "screen/help_page_window.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "screen/screen_test_support.h"

namespace vendalo::screen_testing {
namespace {

std::string Numbered(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    if (i > 1) text += "\r\n";
    text += "Line " + std::to_string(i);
  }
  return text;
}

TEST(HelpPageLayout, TheWindowFitsItsTextWithinTheDisplay) {
  struct Case {
    const char* name;
    std::string title, text;
    int columns, rows;
    int want_width, want_rows;
    std::size_t want_lines;
  } cases[] = {
      {"short text: the least width", "T", "One line", 80, 25, 30, 1, 1},
      {"a long title widens it", std::string(40, 'T'), "x", 80, 25, 46, 1, 1},
      {"a wide line widens it", "T", std::string(50, 'w'), 80, 25, 53, 1, 1},
      {"too wide: broken at blanks", "T", "aaaa bbbb cccc dddd eeee ffff gggg", 32, 25, 30, 2, 2},
      {"a long text: ten rows at a time", "T", Numbered(25), 80, 25, 34, 10, 25},
      {"a low display: fewer rows", "T", Numbered(25), 80, 8, 33, 4, 25},
      {"an empty text: one empty row", "T", "", 80, 25, 30, 1, 1},
  };
  for (const Case& c : cases) {
    const HelpPageLayout l = LayOutHelpPage(c.title, c.text, c.columns, c.rows);
    EXPECT_EQ(l.width, c.want_width) << c.name;
    EXPECT_EQ(l.rows, c.want_rows) << c.name;
    EXPECT_EQ(l.lines.size(), c.want_lines) << c.name;
    EXPECT_EQ(l.height, l.rows + 2) << c.name << ": title row, text, footer";
    // The layout's column counts from 0 and the frame lies just past the width, so column + width
    // + 1 is the 1-based column of the right frame cell.
    EXPECT_LE(l.column + l.width + 1, c.columns) << c.name << ": the frame fits";
    for (const std::string& line : l.lines) EXPECT_LE(static_cast<int>(line.size()), l.width - 3);
  }
  const HelpPageLayout wrapped =
      LayOutHelpPage("T", "aaaa bbbb cccc dddd eeee ffff gggg", 32, 25);
  // A window 30 wide has room for 27 characters. The line has 24 up to "eeee" and would have 29
  // with " ffff", so it breaks at that blank, which is dropped.
  EXPECT_EQ(wrapped.lines[0], "aaaa bbbb cccc dddd eeee");
  EXPECT_EQ(wrapped.lines[1], "ffff gggg");
}

// With 25 lines and 10 rows the last top line is 25 - 10 = 15. PgDn from 10 would reach 20 and is
// held at 15, PgUp from 5 would reach -5 and is held at 0. Enter and a plain character leave the
// top line as it is.
TEST(HelpPageLayout, KeysScrollByLinesAndPagesAndStopAtTheEnds) {
  struct Case {
    int top;
    Key key;
    int want;
  } cases[] = {
      {0, Key::kDown, 1},      {0, Key::kUp, 0},         {0, Key::kPageDown, 10},
      {10, Key::kPageDown, 15}, {15, Key::kDown, 15},     {15, Key::kPageUp, 5},
      {5, Key::kPageUp, 0},    {7, Key::kHome, 0},       {3, Key::kEnd, 15},
      {4, Key::kEnter, 4},     {4, CharKey('a'), 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScrollHelpPage(c.top, c.key, 25, 10), c.want)
        << c.top << " key " << static_cast<int>(c.key);
  EXPECT_EQ(ScrollHelpPage(0, Key::kPageDown, 3, 10), 0) << "a text within one page stays";
  // The top line counts from 0 and the footer from 1, so top 15 reads 16-25. A text that fits one
  // page gets no line numbers.
  EXPECT_EQ(HelpPageFooter(0, 25, 10), "Lines 1-10 of 25  PgUp/PgDn  Esc");
  EXPECT_EQ(HelpPageFooter(15, 25, 10), "Lines 16-25 of 25  PgUp/PgDn  Esc");
  EXPECT_EQ(HelpPageFooter(0, 3, 10), "Esc closes");
}

class HelpPageWindowTest : public ScreenTest {
 protected:
  // Shows a page over a form with two fields, the first focused, under a
  // key script.
  Code Show(const std::string& title, const std::string& text, const std::string& keys) {
    form = OpenForm(Fields(2));
    field = Control(form, FieldControlId(1));
    EXPECT_NE(ws.SetFocus(field), kNoWindow);
    KeyScript parsed;
    std::string error;
    EXPECT_EQ(ParseKeyScript(keys, parsed, error), rc::kOk) << error;
    // The front end is attached before the page opens because ShowHelpPage returns once the page
    // is closed: the script's keys and screen shots have to run inside that call.
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->Attach(display_columns, display_rows);
    return ShowHelpPage(rt, TextValue::Of(title), TextValue::Of(text));
  }
  // A script step that writes the screen as it stands to a file in the temp folder, for Read to
  // fetch after Show has returned.
  std::string Shot(const std::string& name) { return "screen:" + (folder / name); }
  std::string Read(const std::string& name) {
    std::ifstream in(folder / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
  WindowHandle form = kNoWindow;
  WindowHandle field = kNoWindow;
  testing_support::TempFolder folder;
};

// PgDn moves the top line to 10, End to 15 and Up back to 14, which the footer shows as 15-24.
TEST_F(HelpPageWindowTest, PgDnAndPgUpMoveThroughThePageAndEscGivesTheFormBack) {
  const std::string keys = Shot("first.txt") + " <PgDn> " + Shot("second.txt") + " <End> <Up> " +
                           Shot("end.txt") + " <Home> " + Shot("home.txt") + " <Esc>";
  EXPECT_EQ(Show("Customers: code", Numbered(25), keys), rc::kOk);
  struct Case {
    const char* file;
    const char* first;   // shown
    const char* before;  // not shown: the line before the first
    const char* footer;
  } cases[] = {
      {"first.txt", "Line 1 ", "", "Lines 1-10 of 25"},
      {"second.txt", "Line 11 ", "Line 10 ", "Lines 11-20 of 25"},
      {"end.txt", "Line 15 ", "Line 14 ", "Lines 15-24 of 25"},
      {"home.txt", "Line 1 ", "", "Lines 1-10 of 25"},
  };
  for (const Case& c : cases) {
    const std::string screen = Read(c.file);
    EXPECT_TRUE(Shows(screen, "= Customers: code =")) << c.file << "\n" << screen;
    EXPECT_TRUE(Shows(screen, c.first)) << c.file << "\n" << screen;
    // The first page has no line before it, and an empty text is found in any screen, so the check
    // must be skipped there.
    if (*c.before) {
      EXPECT_FALSE(Shows(screen, c.before)) << c.file << "\n" << screen;
    }
    EXPECT_TRUE(Shows(screen, c.footer)) << c.file << "\n" << screen;
  }
  // Closed: the form is enabled, its field has the focus, no page is left.
  EXPECT_FALSE(Shows(ws.ScreenText(), "Customers: code")) << ws.ScreenText();
  EXPECT_TRUE(ws.IsEnabled(form));
  EXPECT_EQ(ws.GetFocus(), field);
}

TEST_F(HelpPageWindowTest, ClicksOnTheScrollBarScrollThePage) {
  // The scroll bar is the last column of the window; its bottom cell moves
  // a line down, a cell below the thumb a page down.
  const HelpPageLayout l = LayOutHelpPage("T", Numbered(25), display_columns, display_rows);
  const int bar = l.column + l.width;      // 1-based column of the bar
  const int bottom = l.row + l.height;     // 1-based row of its last cell
  // A click step gives the row before the column. The first click takes the top line from 0 to 1
  // (footer 2-11), the second adds a page of 10 and makes it 11 (footer 12-21).
  const std::string keys = "click:" + std::to_string(bottom) + "," + std::to_string(bar) + " " +
                           Shot("line.txt") + " click:" + std::to_string(bottom - 1) + "," +
                           std::to_string(bar) + " " + Shot("page.txt") + " <Esc>";
  EXPECT_EQ(Show("T", Numbered(25), keys), rc::kOk);
  EXPECT_TRUE(Shows(Read("line.txt"), "Lines 2-11 of 25")) << Read("line.txt");
  EXPECT_TRUE(Shows(Read("page.txt"), "Lines 12-21 of 25")) << Read("page.txt");
}

TEST_F(HelpPageWindowTest, TheEndOfTheScriptClosesThePage) {
  // Nothing typed: the close request of the script's end closes the page
  // (the form under it stays).
  EXPECT_EQ(Show("Short", "One line", Shot("page.txt")), rc::kOk);
  EXPECT_TRUE(Shows(Read("page.txt"), "Esc closes")) << Read("page.txt");
  EXPECT_TRUE(ws.IsWindow(form));
  EXPECT_EQ(ws.GetFocus(), field);
}

TEST_F(HelpPageWindowTest, WithoutAWindowSystemThePageIsAnInformationBox) {
  rt.platform().windows = nullptr;
  EXPECT_EQ(ShowHelpPage(rt, "Title"_tv, "Text\r\nmore"_tv), rc::kOk);
  EXPECT_EQ(boxes.last_caption(), "Title");
  EXPECT_EQ(boxes.last_text(), "Text\r\nmore");
  // Put back so that TearDown finds the platform as SetUp left it. The EXPECT checks above do not
  // end the test, so this line is reached even when one of them fails.
  rt.platform().windows = &ws;
}

}  // namespace
}  // namespace vendalo::screen_testing
