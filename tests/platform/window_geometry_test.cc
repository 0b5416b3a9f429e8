// Pixels and cells, rectangles, maximising, display size, fonts and scroll
// bars.
#include <gtest/gtest.h>

#include <deque>

#include "window_test_util.h"

namespace vendalo {
namespace {

using testing_util::Harness;
using testing_util::Only;

// Feeds given events, then nothing.
class FakeInput final : public InputSource {
 public:
  std::deque<InputEvent> events;
  // Ignores its argument and never waits; a default event tells the window system that there is no
  // input.
  InputEvent Next(bool) override {
    if (events.empty()) return InputEvent{};
    InputEvent e = events.front();
    events.pop_front();
    return e;
  }
};

// Handles messages until none is left. The guard stops after 999 dispatched messages, so a window
// system that keeps producing them cannot hang the test.
void Pump(MemoryWindowSystem& ws) {
  Message m;
  int guard = 0;
  while (ws.PeekMessage(m) && ++guard < 1000) {
    ws.TranslateMessage(m);
    ws.DispatchMessage(m);
  }
}

TEST(Geometry, DisplayAndSystemFont) {
  MemoryWindowSystem ws;
  EXPECT_EQ(ws.DisplayRect(), (Rect{0, 0, 720, 650}));  // 80 x 25 cells of 9 x 26
  EXPECT_EQ(ws.WorkArea(), ws.DisplayRect());
  std::int32_t w, h;
  ws.GetGridCell(w, h);
  EXPECT_EQ(w, 9);
  EXPECT_EQ(h, 26);
  const FontMetrics m = ws.GetFontMetrics(kSystemFont);
  EXPECT_EQ(m.height, 21);
  EXPECT_EQ(m.average_width, 6);
  // The cell of the display font: average width + 3, height + 5.
  EXPECT_EQ(m.average_width + 3, w);
  EXPECT_EQ(m.height + 5, h);
  ws.SetDisplayCells(100, 30);
  EXPECT_EQ(ws.DisplayRect(), (Rect{0, 0, 900, 780}));
  // The display keeps its 100 x 30 cells and only the pixel size follows: 100 x 10 by 30 x 30.
  ws.SetGridCell(10, 30);
  EXPECT_EQ(ws.DisplayRect(), (Rect{0, 0, 1000, 900}));
}

TEST(Geometry, Fonts) {
  MemoryWindowSystem ws;
  const FontHandle bold = ws.CreateFont(FontSpec{21, 6, 700, "System"});
  ASSERT_NE(bold, kNoFont);
  EXPECT_NE(bold, kSystemFont);
  EXPECT_EQ(ws.GetFontMetrics(bold).height, 21);
  EXPECT_EQ(ws.GetFontMetrics(bold).average_width, 6);
  // A width of 0 asks for one derived from the height: 26 x 2 / 7 is 7.43, so 7. The system font
  // fits the same rule, 21 giving 6.
  const FontHandle tall = ws.CreateFont(FontSpec{26, 0, 400, "Courier"});
  EXPECT_EQ(ws.GetFontMetrics(tall).average_width, 7);  // 2/7 of the height, rounded
  const FontHandle any = ws.CreateFont(FontSpec{});
  EXPECT_EQ(ws.GetFontMetrics(any).height, 21);
  EXPECT_EQ(ws.CreateFont(FontSpec{-1, 0, 400, ""}), kNoFont);

  Harness h;
  const WindowHandle top = h.Window("F", 0, 0, 20, 4);
  const WindowHandle label = h.Control(top, "STATIC", "x", 0, 0, 0, 1, 1);
  EXPECT_EQ(h.ws.GetFont(label), kSystemFont);
  const FontHandle f = h.ws.CreateFont(FontSpec{21, 6, 700, "System"});
  EXPECT_TRUE(h.ws.SetFont(label, f));
  EXPECT_EQ(h.ws.GetFont(label), f);
  // Deleting works even though the label still has the font set. After that the handle is dead,
  // for a second delete as well as for SetFont.
  EXPECT_TRUE(h.ws.DeleteFont(f));
  EXPECT_FALSE(h.ws.DeleteFont(f));
  EXPECT_FALSE(h.ws.DeleteFont(kSystemFont));
  EXPECT_FALSE(h.ws.SetFont(label, f));
  EXPECT_FALSE(h.ws.SetFont(label, kNoFont));
}

// The window manager computes x = cell width x (column - 1) + 1 and puts
// edits a quarter cell further left; both must land on the column.
TEST(Geometry, PixelsGoToTheNearestCell) {
  // Half a cell is 4.5 pixels, so 4 stays in cell 0 and 5 goes to cell 1. Negative values round
  // the same way: -5 gives -1 and -14 gives -2, where plain integer division would give 0 and -1.
  WindowTree t;
  const struct {
    std::int32_t px;
    int cell;
  } xs[] = {{0, 0}, {1, 0}, {4, 0}, {5, 1}, {9, 1}, {9 * 4 + 1, 4}, {9 * 4 + 1 - 2, 4},
            {-1, 0}, {-5, -1}, {-9, -1}, {-14, -2}};
  for (const auto& c : xs) EXPECT_EQ(t.ToCellX(c.px), c.cell) << c.px;
  EXPECT_EQ(t.ToCellY(26 * 3 + 1), 3);
  EXPECT_EQ(t.ToCellY(12), 0);
  // 13 is exactly half of 26 and rounds up.
  EXPECT_EQ(t.ToCellY(13), 1);
  // An edit of 6 characters at column 5 (1-based).
  const CellRect r = t.ToCells(Rect{9 * 4 + 1 - 2, 26 * 2 + 1, 6 * 9, 26});
  // The left edge 35 rounds to column 4 and the right edge 89 to column 10, which leaves the six
  // columns wanted.
  EXPECT_EQ(r.left, 4);
  EXPECT_EQ(r.width(), 6);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.height(), 1);
}

TEST(Geometry, WindowAndClientRectangles) {
  Harness h;
  const WindowHandle top = h.Window("T", 2, 1, 30, 10, "Plain",
                                    style::kCaption | style::kBorder | style::kVScroll);
  // Rectangles are x, y, width, height: column 2 is 18 pixels and 30 columns are 270. The client
  // area loses one column to the scroll bar and one row to the title, while the border takes
  // nothing.
  EXPECT_EQ(h.ws.GetWindowRect(top), (Rect{18, 26, 270, 260}));
  EXPECT_EQ(h.ws.GetClientRect(top), (Rect{0, 0, 261, 234}));  // no title row, no bar
  const WindowHandle c = h.Control(top, "EDIT", "", 0, 3, 2, 5, 1);
  // A child is placed in its parent's client area but reported in display coordinates, so the
  // parent's origin and its title row are added to the child's 27 and 52.
  EXPECT_EQ(h.ws.GetWindowRect(c), (Rect{18 + 27, 26 + 26 + 52, 45, 26}));
  EXPECT_EQ(h.ws.GetClientRect(c), (Rect{0, 0, 45, 26}));
  ASSERT_TRUE(h.ws.MoveWindow(c, Rect{0, 0, 90, 26}));
  EXPECT_EQ(h.ws.GetWindowRect(c), (Rect{18, 52, 90, 26}));
  // A handle that names no window gives an empty rectangle.
  EXPECT_EQ(h.ws.GetWindowRect(999), Rect{});
}

TEST(Geometry, DefaultSizeIsTheDisplayOrTheParent) {
  Harness h;
  // Create is called directly here, so the class that Harness::Window would register has to be set
  // up by hand.
  h.EnsurePlain();
  WindowSpec s;
  s.class_name = "Plain";
  const WindowHandle top = h.ws.Create(s);
  EXPECT_EQ(h.ws.GetWindowRect(top), h.ws.DisplayRect());
  s.style = style::kChild;
  s.parent = top;
  // The offset does not shorten the default size; the child still gets the full 720 x 650 of its
  // parent.
  s.x = 9;
  const WindowHandle c = h.ws.Create(s);
  EXPECT_EQ(h.ws.GetClientRect(c), (Rect{0, 0, 720, 650}));
}

TEST(Geometry, MaximisedWindowsFollowTheDisplay) {
  Harness h;
  const WindowHandle w = h.Window("M", 3, 2, 20, 5);
  const Rect normal = h.ws.GetWindowRect(w);
  h.ws.Show(w, ShowMode::kMaximized);
  EXPECT_EQ(h.ws.GetWindowRect(w), h.ws.WorkArea());
  h.ws.SetDisplayCells(100, 40);
  // The window grows with the display without another Show: 100 x 9 by 40 x 26.
  EXPECT_EQ(h.ws.GetWindowRect(w), (Rect{0, 0, 900, 1040}));
  h.ws.Show(w, ShowMode::kNormal);
  // The normal rectangle has to survive both maximising and the change of display size.
  EXPECT_EQ(h.ws.GetWindowRect(w), normal);
}

TEST(Geometry, ResizeFromTheFrontEnd) {
  MemoryWindowSystem ws;
  FakeInput in;
  ws.SetInputSource(&in);
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  // For a resize event, column and row carry the new display size instead of a position.
  e.column = 132;
  e.row = 43;
  in.events.push_back(e);
  Pump(ws);
  EXPECT_EQ(ws.display_columns(), 132);
  EXPECT_EQ(ws.display_rows(), 43);
}

TEST(Geometry, TopMostWindowsStayAbove) {
  Harness h;
  const WindowHandle notice = h.Window("N", 0, 0, 10, 3, "Plain", style::kTopMost);
  const WindowHandle later = h.Window("L", 0, 0, 10, 3);
  // The back of the z-order is the top, and a newer ordinary window must not cover a topmost one.
  EXPECT_EQ(h.ws.tree().z_order().back(), notice);
  h.ws.SetTopMost(notice, false);  // top of the ordinary windows now
  EXPECT_EQ(h.ws.tree().z_order().back(), notice);
  h.ws.SetFocus(notice);
  h.ws.SetFocus(later);  // activation raises
  EXPECT_EQ(h.ws.tree().z_order().back(), later);
}

TEST(Geometry, ScrollRangeAndPosition) {
  Harness h;
  const WindowHandle w = h.Window("S", 0, 0, 20, 6, "Plain", style::kVScroll | style::kHScroll);
  EXPECT_TRUE(h.ws.SetScrollRange(w, ScrollBar::kVertical, 0, 50));
  // SetScrollPos returns the previous position, not the new one; the call after next therefore
  // returns the limited 50, not 80.
  EXPECT_EQ(h.ws.SetScrollPos(w, ScrollBar::kVertical, 80), 0);
  EXPECT_EQ(h.ws.GetScrollPos(w, ScrollBar::kVertical), 50);  // limited to the range
  EXPECT_EQ(h.ws.SetScrollPos(w, ScrollBar::kVertical, -3), 50);
  EXPECT_EQ(h.ws.GetScrollPos(w, ScrollBar::kVertical), 0);
  EXPECT_EQ(h.ws.GetScrollPos(w, ScrollBar::kHorizontal), 0);
  EXPECT_TRUE(h.ws.SetScrollRange(w, ScrollBar::kHorizontal, 10, 5));  // max below min
  std::int32_t lo, hi;
  ASSERT_TRUE(h.ws.GetScrollRange(w, ScrollBar::kHorizontal, lo, hi));
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 10);
  // The position was 0, outside the new range of 10 to 10, and has been pulled into it.
  EXPECT_EQ(h.ws.GetScrollPos(w, ScrollBar::kHorizontal), 10);
  EXPECT_FALSE(h.ws.SetScrollRange(999, ScrollBar::kVertical, 0, 1));
}

TEST(Geometry, ClicksOnScrollBarsAndWheelBecomeScrollRequests) {
  Harness h;
  std::vector<Message> log;
  testing_util::RegisterRecorder(h.ws, "Rec", log);
  // 20 x 8 at the origin, no title: the bar is column 20, rows 1-7 (the
  // last row belongs to the horizontal bar).
  const WindowHandle w = h.Window("", 0, 0, 20, 8, "Rec", style::kVScroll | style::kHScroll);
  h.ws.SetScrollRange(w, ScrollBar::kVertical, 0, 100);
  h.ws.SetScrollPos(w, ScrollBar::kVertical, 50);
  // Drops whatever was recorded while the window was set up.
  log.clear();
  // Clicks are given as row, column, counted from 1. Rows 1 and 7 are the arrows; position 50 of
  // 100 puts the thumb mid-bar, so row 2 pages up and row 6 pages down. Row 8, column 1 is the
  // left end of the horizontal bar, where left is reported as kLineUp.
  h.Type("click:1,20 click:7,20 click:2,20 click:6,20 click:8,1");
  std::vector<std::pair<std::uint16_t, ScrollRequest>> got;
  for (const Message& m : log)
    if (m.code == kMsgVScroll || m.code == kMsgHScroll)
      got.emplace_back(m.code, static_cast<ScrollRequest>(m.param1));
  EXPECT_EQ(got, (std::vector<std::pair<std::uint16_t, ScrollRequest>>{
                     {kMsgVScroll, ScrollRequest::kLineUp},
                     {kMsgVScroll, ScrollRequest::kLineDown},
                     {kMsgVScroll, ScrollRequest::kPageUp},
                     {kMsgVScroll, ScrollRequest::kPageDown},
                     {kMsgHScroll, ScrollRequest::kLineUp}}));
  FakeInput in;
  h.ws.SetInputSource(&in);
  in.events.push_back(InputEvent::Mouse(InputEvent::Kind::kWheelDown, 5, 3));
  log.clear();
  Pump(h.ws);
  const auto v = Only(log, kMsgVScroll);
  // One wheel step must give exactly one request.
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(static_cast<ScrollRequest>(v[0].param1), ScrollRequest::kLineDown);
  // The harness outlives in, so the window system has to let go of the pointer before this scope
  // ends.
  h.ws.SetInputSource(nullptr);
}

TEST(Geometry, ClickOnADisabledWindowRingsTheBell) {
  Harness h;
  const WindowHandle w = h.Window("D", 0, 0, 20, 4);
  h.ws.Enable(w, false);
  h.Type("click:2,2 x");
  // Type builds a new front end for each script, so the count covers this script alone.
  EXPECT_EQ(h.front->bells(), 2);  // the click and the key
}

TEST(Geometry, ClickOnTheFrameActivates) {
  Harness h;
  const WindowHandle a = h.Window("A", 1, 0, 20, 4);
  const WindowHandle b = h.Window("B", 1, 10, 20, 4);
  // The newer window must be active first, or the click would prove nothing.
  ASSERT_EQ(h.ws.GetActiveWindow(), b);
  // Window a starts at column 1, so its frame is drawn one cell outside its rectangle, and a click
  // there must still count as a click on a.
  h.Type("click:3,1");  // the left frame of a (column 0, row 2)
  EXPECT_EQ(h.ws.GetActiveWindow(), a);
}

}  // namespace
}  // namespace vendalo
