// Labels, buttons, plain edits, fonts of controls, texts of the window on
// top, painted notices and scrolling.
#include "screen/controls.h"

#include <gtest/gtest.h>

#include "screen/centered_text.h"
#include "screen/pixel_rules.h"
#include "screen/screen_test_support.h"
#include "screen/window_scrolling.h"

namespace vendalo {
namespace {

using screen_testing::ScreenTest;

// Gives each test a shown window of 40 x 6 cells, which is also the window on top. A cell is 9
// pixels wide and 26 high, and the expected rectangles follow from that.
class ControlsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    OpenWindowArgs a;
    a.kind = 5;
    a.columns = 40;
    a.rows = 6;
    a.title = "Controls"_tv;
    window = OpenWindow(rt, a);
    ASSERT_NE(window, kNoWindow);
    ShowTop(rt, show_top::kShow);
  }
  // The result of Find is used unchecked, so the handle must belong to a window that still exists.
  Rect RectOf(WindowHandle h) { return ws.tree().Find(h)->rect; }
  WindowHandle window = kNoWindow;
};

TEST_F(ControlsTest, LabelsAtTheirCell) {
  const WindowHandle l = CreateLabel(rt, window, 2, 3, "Name:"_tv);
  ASSERT_NE(l, kNoWindow);
  EXPECT_EQ(ws.GetControlId(l), 4000 + 2 * 80 + 3);
  // Rows and columns count from 1: x = (3 - 1) * 9 + 1 = 19, y = (2 - 1) * 26 + 1 = 27, and the
  // five characters are 5 * 9 = 45 wide.
  EXPECT_EQ(RectOf(l), (Rect{19, 27, 45, 26}));
  EXPECT_EQ(Text(l), "Name:");
  EXPECT_FALSE(ws.tree().Find(l)->style & style::kTabStop);

  // The same cell again replaces the label.
  const WindowHandle again = CreateLabel(rt, window, 2, 3, "Code:"_tv);
  EXPECT_FALSE(ws.IsWindow(l));
  EXPECT_EQ(Control(window, 4000 + 163), again);

  // The identifier uses the columns of the active geometry.
  wm().geometry().SetOverrideSize(40, kKeepValue);
  // The same cell now gives 4083 and not 4163, so a label made under one column count is not found
  // by the identifier computed under another.
  EXPECT_EQ(ws.GetControlId(CreateLabel(rt, window, 2, 3, "X"_tv)), 4000 + 2 * 40 + 3);
}

TEST_F(ControlsTest, LabelsAndEditsTakeTheCurrentFont) {
  // Has to come before the push below, as the font is chosen when the control is created.
  EXPECT_EQ(ws.GetFont(CreateLabel(rt, window, 1, 1, "a"_tv)), kSystemFont) << "no font pushed";
  ASSERT_TRUE(wm().fonts().Push(&ws, 26, 9, 1, "System"));
  const FontHandle f = wm().fonts().TopFont(ws);
  EXPECT_EQ(ws.GetFont(CreateLabel(rt, window, 2, 1, "b"_tv)), f);
  EXPECT_EQ(ws.GetFont(CreateEditControl(rt, window, 0, 1481, Rect{0, 0, 90, 26})), f);
  EXPECT_EQ(ws.GetFont(CreateEditControl(rt, window, edit_flag::kKeepFont, 1482,
                                         Rect{0, 0, 90, 26})),
            kSystemFont);
  const WindowHandle l = CreateLabel(rt, window, 3, 1, "c"_tv);
  // This label was created with the pushed font, so finding the system font afterwards shows a
  // real change.
  EXPECT_EQ(SetControlFont(rt, l, font_mode::kSystem), 0);
  EXPECT_EQ(ws.GetFont(l), kSystemFont);
  EXPECT_EQ(SetControlFont(rt, l, 1), rc::kBadInputData);
  EXPECT_EQ(SetControlFont(rt, l, 3), rc::kBadInputData);
}

TEST_F(ControlsTest, ButtonsOnTheBottomRows) {
  // Reserves two bottom rows, so that an ordinary button and "Ok" end up on different ones.
  wm().geometry().SetLayout(kKeepValue, 1, 2, kKeepValue);
  const WindowHandle b = CreateButton(rt, window, 10, 90, "Next"_tv, 3005);
  // The first bottom row: y of row rows + 1 = 26 x (25 + 1) + 1.
  EXPECT_EQ(RectOf(b), (Rect{10, 677, 90, 26}));
  const WindowHandle ok = CreateOkButton(rt, window);
  ASSERT_NE(ok, kNoWindow);
  EXPECT_EQ(ws.GetControlId(ok), 3100);
  // The width is 14 * 9 = 126 and x is (720 - 126) / 2 = 297. The 720 pixels are the grid's 80
  // columns, although the window itself has only 40. One row below the first button, y is 677 + 26
  // = 703.
  EXPECT_EQ(Text(ok), "Ok");
  // 14 cells, centred on the grid's 80 columns, on the last bottom row.
  EXPECT_EQ(RectOf(ok), (Rect{(720 - 126) / 2, 703, 126, 26}));
  EXPECT_EQ(CreateOkButton(rt, window), ok) << "only one";

  wm().geometry().SetLayout(kKeepValue, 0, 0, kKeepValue);
  // The last grid row is 25: (25 - 1) * 26 + 1 = 625.
  EXPECT_EQ(RectOf(CreateButton(rt, window, 0, 90, "x"_tv, 3001)).y, 625)
      << "no bottom rows: the last grid row";
}

TEST_F(ControlsTest, PlainEdits) {
  struct Case {
    std::uint16_t flags;
    const char* cls;
    // Style bits that must be set; further bits are not looked at, so a case lists only what its
    // flags are about.
    std::uint32_t want;
  } cases[] = {
      {0, "EDIT", style::kSunken | style::kVisible},
      {edit_flag::kMultiLine, "EDIT",
       style::kEditMultiLine | style::kEditWantReturn | style::kHScroll | style::kVScroll},
      {edit_flag::kNumber, "EDIT", style::kEditNumber | style::kEditRight},
      {edit_flag::kDisabled, "EDIT", style::kDisabled},
      {edit_flag::kReadOnly | edit_flag::kMultiLine, "EDIT", style::kEditReadOnly},
      {edit_flag::kCheckBox, "BUTTON", style::kButtonAutoCheck | style::kSunken},
  };
  std::uint16_t id = 1480;
  for (const Case& c : cases) {
    const WindowHandle h = CreateEditControl(rt, window, c.flags, id, Rect{9, 27, 180, 52});
    ASSERT_NE(h, kNoWindow) << c.flags;
    EXPECT_EQ(ws.tree().Find(h)->class_name, c.cls) << c.flags;
    EXPECT_EQ(ws.tree().Find(h)->style & c.want, c.want) << c.flags;
    // Moves on to the next identifier, so each control of the table has its own.
    EXPECT_EQ(ws.GetControlId(h), id++);
  }
}

TEST_F(ControlsTest, TextOfAControlOfTheWindowOnTop) {
  const WindowHandle l = CreateLabel(rt, window, 1, 1, "old"_tv);
  EXPECT_TRUE(SetTopWindowText(rt, ws.GetControlId(l), "new"_tv));
  EXPECT_EQ(Text(l), "new");
  // No control of the window has this identifier, which is answered with false.
  EXPECT_FALSE(SetTopWindowText(rt, 1234, "x"_tv));
}

TEST_F(ControlsTest, CentredNotice) {
  PaintCenteredText(rt, window, "Copying\r\nclients.FD"_tv);
  const std::string screen_text = ws.ScreenText();
  std::vector<std::string> lines;
  // Splits the screen at its newlines, so that an index into lines is a screen row and a position
  // within a line is a column.
  for (std::size_t at = 0; at < screen_text.size();) {
    const std::size_t nl = screen_text.find('\n', at);
    lines.push_back(screen_text.substr(at, nl - at));
    at = nl + 1;
  }
  // Client area of 40 x 6 cells; the two lines from its row 2, centred.
  const CellRect client = ws.tree().ToCells(ws.tree().ScreenClientRect(window));
  ASSERT_EQ(client.height(), 6);
  // Makes sure both rows exist before they are indexed below.
  ASSERT_GT(lines.size(), static_cast<std::size_t>(client.top + 3));
  // Two lines in six rows leave (6 - 2) / 2 = 2 rows above them. "Copying" starts at column (40 -
  // 7) / 2 = 16 of the client area, and "clients.FD" at (40 - 10) / 2 = 15.
  EXPECT_EQ(lines[client.top + 2].find("Copying"),
            static_cast<std::size_t>(client.left + (40 - 7) / 2))
      << screen_text;
  EXPECT_EQ(lines[client.top + 3].find("clients.FD"),
            static_cast<std::size_t>(client.left + (40 - 10) / 2))
      << screen_text;
  // The corner lies outside both lines of text, so its shade shows that the background was filled
  // too.
  EXPECT_EQ(ws.tree().Find(window)->canvas.at(0, 0)->attr & cell_attr::kShade,
            cell_attr::kShade)
      << "filled grey";

  // More lines than fit: the top stays at the client's top.
  PaintCenteredText(rt, window, "1\r2\r3\r4\r5\r6\r7\r8"_tv);
  const std::string again = ws.ScreenText();
  // Walks to the start of the client's first row by skipping one newline per row.
  std::size_t row = 0, at = 0;
  while (row < static_cast<std::size_t>(client.top)) at = again.find('\n', at) + 1, ++row;
  // Eight lines in six rows would start at row (6 - 8) / 2 = -1, so the start is held at 0. The
  // single character sits at (40 - 1) / 2 = 19, and a CR alone is enough to end a line.
  EXPECT_EQ(again.substr(at, again.find('\n', at) - at).find('1'),
            static_cast<std::size_t>(client.left + 19));
}

TEST_F(ControlsTest, ScrollingALargeWindow) {
  // A display of 30 x 8 cells is smaller than the window of 40 x 20 in both directions, so both
  // scroll bars have a range.
  ws.SetDisplayCells(30, 8);
  OpenWindowArgs a;
  a.kind = 5;
  a.columns = 40;
  a.rows = 20;
  const WindowHandle big = OpenWindow(rt, a);
  ShowTop(rt, show_top::kShow);
  const WindowHandle l = CreateLabel(rt, big, 5, 1, "x"_tv);
  // Taken before anything is scrolled; the positions below are measured against it.
  const std::int32_t y0 = RectOf(l).y;
  std::int32_t min = 0, max = 0;
  // The upper limit is read from the window and serves as the expected end position; it has to be
  // at least 100 for the thumb step below.
  ASSERT_TRUE(ws.GetScrollRange(big, ScrollBar::kVertical, min, max));
  struct Step {
    ScrollRequest request;
    std::int32_t thumb;
    std::int32_t pos;
  } steps[] = {
      {ScrollRequest::kLineDown, 0, 2},
      {ScrollRequest::kPageDown, 0, 28},
      {ScrollRequest::kLineUp, 0, 26},
      {ScrollRequest::kThumbTrack, 100, 100},
      {ScrollRequest::kBottom, 0, max},
      {ScrollRequest::kPageDown, 0, max},  // limited to the range
      {ScrollRequest::kTop, 0, 0},
      {ScrollRequest::kLineUp, 0, 0},
      {ScrollRequest::kThumbTrack, 99999, max},
  };
  // The steps build on each other. A line is 2 pixels and a page one cell height of 26, so the
  // position goes 0, 2, 2 + 26 = 28, 28 - 2 = 26. A thumb position is absolute, and 99999 is cut
  // to the maximum.
  for (const Step& s : steps) {
    ScrollWindow(rt, big, ScrollBar::kVertical, s.request, s.thumb);
    EXPECT_EQ(ws.GetScrollPos(big, ScrollBar::kVertical), s.pos);
    EXPECT_EQ(RectOf(l).y, y0 - s.pos) << "children move with the contents";
  }
  // Horizontally a page is one cell width; scroll events reach the window.
  ws.SendMessage(big, kMsgHScroll, static_cast<std::uint32_t>(ScrollRequest::kPageDown), 0);
  EXPECT_EQ(ws.GetScrollPos(big, ScrollBar::kHorizontal), 9);
}

}  // namespace
}  // namespace vendalo
