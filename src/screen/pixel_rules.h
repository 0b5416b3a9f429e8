// Pixel rules: where a grid cell is in a window's client area, in pixels,
// from the active grid geometry and the cell size of the current font.
//
//   x of column c        cell width x (column offset + c - 1) + 1
//                        (c = 65535: columns x cell width + 1, just past the grid)
//   y of row r           round(k x (100 + spacing) x cell height / 100) + 1 with
//                        k = r + row offset - 1 (r = 65535: k = rows)
//   bottom row r         y of row (rows + bottom rows - r): r = 0 is the last
//                        bottom row, 1 the one above it
//   width of n columns   n x cell width (n = 65535: columns + column offset)
//   height of n rows     round(n x (100 + spacing) x cell height / 100)
//                        (n = 65535: rows + row offset + bottom rows)
// Rounding is to the nearest whole number, halves away from zero.
#pragma once

#include <cstdint>

#include "screen/grid_geometry.h"

namespace vendalo {

class Runtime;

struct CellSize {
  std::int32_t width = 9;
  std::int32_t height = 26;
  bool operator==(const CellSize&) const = default;
};

inline constexpr std::uint16_t kGridEnd = 0xFFFF;

std::int32_t ColumnX(const GridGeometry& g, CellSize cell, std::uint16_t column);
std::int32_t RowY(const GridGeometry& g, CellSize cell, std::uint16_t row);
std::int32_t BottomRowY(const GridGeometry& g, CellSize cell, std::uint16_t from_bottom);
std::int32_t ColumnsWidth(const GridGeometry& g, CellSize cell, std::uint16_t n);
std::int32_t RowsHeight(const GridGeometry& g, CellSize cell, std::uint16_t n);

// The cell of the current font: the top font record's font (average width
// + 3, character height + 5), else the display's default font measured the
// same way; 9 x 26 when the runtime has no window system.
CellSize CurrentCellSize(Runtime& rt);
// The active geometry of the runtime's window manager.
const GridGeometry& ActiveGeometry(Runtime& rt);

}  // namespace vendalo
