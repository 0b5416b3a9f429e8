// Grid geometry records, the pixel rules, the font stack and the cell size
// it gives.
#include "screen/grid_geometry.h"

#include <gtest/gtest.h>

#include "platform/memory_window_system.h"
#include "screen/font_stack.h"
#include "screen/pixel_rules.h"
#include "screen/screen_test_support.h"

namespace vendalo {
namespace {

using screen_testing::ScreenTest;

// Grid positions are turned into pixels from a geometry record and a cell size, and the cell size
// in turn comes from the font on top of a stack or from the display font. The plain tests give
// these parts hand-made records and cells, while the last ones go through the running window
// manager. This constant is passed where a setter should leave a value as it is.
constexpr std::uint16_t K = kKeepValue;

// Two records exist, and setters for the layout write into whichever is active. The override
// counts as active while its column count is not 0.
TEST(GridGeometryTest, BaseIsActiveUntilTheOverrideHasColumns) {
  GridGeometries g;
  EXPECT_FALSE(g.override_active());
  EXPECT_EQ(g.active(), (GridGeometry{80, 25, 0, 0, 0, 0}));
  EXPECT_TRUE(g.override_record().IsZero());

  g.SetLayout(2, 1, 1, K);  // into the base
  EXPECT_EQ(g.base(), (GridGeometry{80, 25, 2, 1, 1, 0}));

  g.SetOverrideSize(40, K);  // all zero: the base is copied first
  EXPECT_TRUE(g.override_active());
  EXPECT_EQ(g.active(), (GridGeometry{40, 25, 2, 1, 1, 0}));

  g.SetLayout(K, 3, K, 50);  // into the override now
  EXPECT_EQ(g.active(), (GridGeometry{40, 25, 2, 3, 1, 50}));
  EXPECT_EQ(g.base(), (GridGeometry{80, 25, 2, 1, 1, 0}));

  g.SetOverrideSize(K, 12);  // not all zero: no copy
  EXPECT_EQ(g.active(), (GridGeometry{40, 12, 2, 3, 1, 50}));

  // Setting the columns to 0 switches back at once, and the next SetLayout changes the base again.
  g.SetOverrideSize(0, K);  // back to the base
  EXPECT_FALSE(g.override_active());
  EXPECT_EQ(g.active(), g.base());
  g.SetLayout(0, 0, 2, K);
  EXPECT_EQ(g.base(), (GridGeometry{80, 25, 0, 0, 2, 0}));
}

// Columns and rows count from 1, and pixels start at 1: column 3 is 2 x 9 + 1 = 19, row 3 is 2 x
// 26 + 1 = 53. Bottom rows count upwards from the last row, which is number 0. With one offset row
// and one bottom row that is (24 + 1 + 1) x 26 + 1 = 677.
TEST(PixelRulesTest, PositionsAndSizes) {
  const CellSize cell{9, 26};
  struct Case {
    GridGeometry g;
    std::uint16_t arg;
    std::int32_t column_x, row_y, bottom_y, width, height;
  } cases[] = {
      // columns rows coloff rowoff bottom spacing
      {{80, 25, 0, 0, 0, 0}, 1, 1, 1, 599, 9, 26},
      {{80, 25, 0, 0, 0, 0}, 3, 19, 53, 547, 27, 78},
      {{80, 25, 2, 1, 1, 0}, 1, 19, 27, 651, 9, 26},
      {{80, 25, 2, 1, 1, 0}, 0, 10, 1, 677, 0, 0},  // row 0: the offset row; last bottom row
      // 65535: just past the grid; the full grid with offsets and bottom rows
      {{80, 25, 2, 1, 1, 0}, 0xFFFF, 721, 651, 27, 738, 702},
      // Row spacing 50%: 26 x 1.5 = 39 per row.
      {{80, 25, 0, 0, 0, 50}, 2, 10, 40, 859, 18, 78},
      // Rounding halves away from zero: 3 x 110 x 25 / 100 = 82.5 -> 83.
      {{80, 10, 0, 0, 0, 10}, 3, 19, 56, 166, 27, 83},
  };
  for (const Case& c : cases) {
    CellSize use = cell;
    // The case with 10 rows takes a height of 25, because 110 percent of it is 27.5 and so reaches
    // the rounding rule.
    if (c.g.rows == 10) use = CellSize{9, 25};
    EXPECT_EQ(ColumnX(c.g, use, c.arg), c.column_x) << c.arg;
    EXPECT_EQ(RowY(c.g, use, c.arg), c.row_y) << c.arg;
    // The value 65535 has no full-grid meaning asked of BottomRowY here, so row 25 is used in its
    // place: (26 - 25) x 26 + 1 = 27.
    EXPECT_EQ(BottomRowY(c.g, use, c.arg == 0xFFFF ? 25 : c.arg), c.bottom_y) << c.arg;
    EXPECT_EQ(ColumnsWidth(c.g, use, c.arg), c.width) << c.arg;
    EXPECT_EQ(RowsHeight(c.g, use, c.arg), c.height) << c.arg;
  }
}

TEST(PixelRulesTest, NegativeRowsRoundAwayFromZero) {
  // Row 0 without an offset lies above the grid: k = -1.
  const GridGeometry g{80, 25, 0, 0, 0, 10};
  // -1 x 110 x 25 / 100 = -27.5 -> -28, + 1.
  EXPECT_EQ(RowY(g, CellSize{9, 25}, 0), -27);
}

// The heights run from 20 to 26, so the top must still be the seventh record after the refused
// push.
TEST(FontStackTest, PushesUpToSevenRecords) {
  FontStack fonts;
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(fonts.Push(nullptr, 20 + i, 8, 0, "Face"));
  EXPECT_FALSE(fonts.Push(nullptr, 99, 99, 0, "Eighth"));
  EXPECT_EQ(fonts.count(), 7);
  EXPECT_EQ(fonts.top()->cell_height, 26);
}

// Weight 1 means bold (700) and 0 means normal (400), while other values are taken as they are.
// Height and width 65535 are replaced by the display font's cell. A face name may have at most 31
// characters; a longer one is left empty, not shortened, and the push still succeeds.
TEST(FontStackTest, RecordValues) {
  MemoryWindowSystem ws;
  struct Case {
    std::uint16_t height, width, weight;
    std::string face;
    std::int32_t want_height, want_width, want_weight;
    std::string want_face;
  } cases[] = {
      {26, 9, 1, "System", 26, 9, 700, "System"},
      {0xFFFF, 0xFFFF, 0, "", 26, 9, 400, ""},  // the display font's cell
      {30, 12, 550, "x", 30, 12, 550, "x"},
      {30, 12, 0, std::string(31, 'f'), 30, 12, 400, std::string(31, 'f')},
      {30, 12, 0, std::string(32, 'f'), 30, 12, 400, ""},  // too long: not taken
  };
  for (const Case& c : cases) {
    FontStack fonts;
    ASSERT_TRUE(fonts.Push(&ws, c.height, c.width, c.weight, c.face));
    const FontRecord& r = *fonts.top();
    EXPECT_EQ(r.cell_height, c.want_height) << c.face;
    EXPECT_EQ(r.cell_width, c.want_width) << c.face;
    EXPECT_EQ(r.weight, c.want_weight) << c.face;
    EXPECT_EQ(std::string(r.face), c.want_face);
  }
}

// The font must be smaller than its cell. The height loses 5, and the width loses a 48th of
// itself, rounded, but at least 3: 200 gives 200 - 4 = 196, and 9 gives 9 - 3 = 6.
TEST(FontStackTest, FontIsCreatedFromTheCell) {
  MemoryWindowSystem ws;
  struct Case {
    std::uint16_t height, width;
    std::int32_t char_height, char_width;
  } cases[] = {
      {26, 9, 21, 6},      // max(3, 9/48 rounded = 0) = 3
      {40, 200, 35, 196},  // 200/48 = 4.17 -> 4
      {40, 168, 35, 164},  // 168/48 = 3.5 -> 4
  };
  for (const Case& c : cases) {
    FontStack fonts;
    ASSERT_TRUE(fonts.Push(&ws, c.height, c.width, 1, "System"));
    const FontHandle f = fonts.TopFont(ws);
    ASSERT_NE(f, kNoFont);
    // Asking again returns the same handle, so repeated calls do not create further fonts.
    EXPECT_EQ(fonts.TopFont(ws), f) << "created once";
    EXPECT_EQ(ws.GetFontMetrics(f).height, c.char_height) << c.width;
    EXPECT_EQ(ws.GetFontMetrics(f).average_width, c.char_width) << c.width;
  }
  FontStack empty;
  EXPECT_EQ(empty.TopFont(ws), kNoFont);
}

class CellSizeTest : public ScreenTest {};

TEST_F(CellSizeTest, FromTheCurrentFontOrTheDisplayFont) {
  EXPECT_EQ(CurrentCellSize(rt), (CellSize{9, 26}));  // no font pushed: 6 + 3, 21 + 5
  // Push takes the height first and CellSize the width first, so 30 and 12 appear as 12 and 30
  // below.
  ASSERT_TRUE(wm().fonts().Push(&ws, 30, 12, 1, "System"));
  EXPECT_EQ(CurrentCellSize(rt), (CellSize{12, 30}));
  // This passes the current cell on to the window system, whose own grid cell is read back
  // afterwards.
  wm().SyncGridCell();
  std::int32_t w = 0, h = 0;
  ws.GetGridCell(w, h);
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 30);
}

// The parts are height, width, style and face, separated by semicolons. Blanks around them are
// dropped, and the face ends at the colon.
TEST_F(CellSizeTest, FontFileText) {
  ASSERT_EQ(PushFontFromText(rt, "  28 ; 11;NORMAL BOLD; Courier New :ignored;x"_tv), 0);
  const FontRecord& r = *wm().fonts().top();
  EXPECT_EQ(r.cell_height, 28);
  EXPECT_EQ(r.cell_width, 11);
  EXPECT_EQ(r.weight, 700);
  EXPECT_EQ(std::string(r.face), "Courier New");
  EXPECT_EQ(CurrentCellSize(rt), (CellSize{11, 28}));

  ASSERT_EQ(PushFontFromText(rt, "24;10;bold;Arial"_tv), 0);  // "BOLD" in exact case only
  EXPECT_EQ(wm().fonts().top()->weight, 400);
  // Two records are already on the stack, so five more fill it to seven. The next push gets a
  // warning code and changes nothing.
  for (int i = 0; i < 5; ++i) (void)PushFontFromText(rt, "24;10;;X"_tv);
  EXPECT_EQ(PushFontFromText(rt, "24;10;;X"_tv), rc::kUndefWarning);
  EXPECT_EQ(wm().fonts().count(), 7);
}

}  // namespace
}  // namespace vendalo
