/*
 * Converts grid cells to pixels with pure functions of a geometry and a cell size; the last two
 * functions fetch those inputs from the runtime. Positions start at pixel 1, while widths and
 * heights are plain lengths without that 1.
 */
#include "screen/pixel_rules.h"

#include "platform/window_system.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

// num / 100 to the nearest whole number, halves away from zero.
std::int32_t RoundPercent(std::int64_t num) {
  // Division truncates towards zero, so the 50 is added to the absolute value and the sign put
  // back: -150 gives 200 / 100 = 2, then -2.
  const std::int64_t q = (num < 0 ? -num + 50 : num + 50) / 100;
  return static_cast<std::int32_t>(num < 0 ? -q : q);
}

std::int32_t YOfIndex(const GridGeometry& g, CellSize cell, std::int64_t k) {
  // Rounds the whole distance once, so errors do not add up from row to row. With cell height 26
  // and spacing 10, k = 1, 2, 3 give 30, 58 and 87. The product is 64-bit because large rows and
  // spacings exceed 32 bits.
  return RoundPercent(k * (100 + std::int64_t{g.row_spacing}) * cell.height) + 1;
}

}  // namespace

std::int32_t ColumnX(const GridGeometry& g, CellSize cell, std::uint16_t column) {
  if (column == kGridEnd) return g.columns * cell.width + 1;
  return cell.width * (std::int32_t{g.column_offset} + column - 1) + 1;
}

std::int32_t RowY(const GridGeometry& g, CellSize cell, std::uint16_t row) {
  const std::int64_t k =
      row == kGridEnd ? std::int64_t{g.rows} : std::int64_t{row} + g.row_offset - 1;
  return YOfIndex(g, cell, k);
}

std::int32_t BottomRowY(const GridGeometry& g, CellSize cell, std::uint16_t from_bottom) {
  // With 25 rows and 2 bottom rows, 0 gives row 27 and 1 gives row 26.
  const std::int64_t row = std::int64_t{g.rows} + g.bottom_rows - from_bottom;
  return YOfIndex(g, cell, row + g.row_offset - 1);
}

std::int32_t ColumnsWidth(const GridGeometry& g, CellSize cell, std::uint16_t n) {
  // Only the full grid includes the offset; for an explicit n the caller adds it, as OpenWindow
  // does.
  const std::int32_t count = n == kGridEnd ? g.columns + g.column_offset : n;
  return count * cell.width;
}

std::int32_t RowsHeight(const GridGeometry& g, CellSize cell, std::uint16_t n) {
  const std::int64_t count =
      n == kGridEnd ? std::int64_t{g.rows} + g.row_offset + g.bottom_rows : std::int64_t{n};
  return RoundPercent(count * (100 + std::int64_t{g.row_spacing}) * cell.height);
}

CellSize CurrentCellSize(Runtime& rt) {
  WindowSystem* ws = rt.platform().windows;
  if (!ws) return CellSize{};
  WindowManager& wm = rt.store<WindowManager>();
  FontHandle font = wm.fonts().TopFont(*ws);
  // Covers both an empty font stack and a font that could not be created.
  if (font == kNoFont) font = kSystemFont;
  const FontMetrics m = ws->GetFontMetrics(font);
  return CellSize{m.average_width + 3, m.height + 5};
}

const GridGeometry& ActiveGeometry(Runtime& rt) {
  return rt.store<WindowManager>().geometry().active();
}

}  // namespace vendalo
