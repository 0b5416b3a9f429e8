/*
 * Writes the two geometry records through one helper that skips 65535, so a caller can change one
 * value and leave the others alone.
 */
#include "screen/grid_geometry.h"

namespace vendalo {

namespace {

void Put(std::uint16_t& field, std::uint16_t value) {
  if (value != kKeepValue) field = value;
}

}  // namespace

void GridGeometries::SetBaseSize(std::uint16_t columns, std::uint16_t rows) {
  Put(base_.columns, columns);
  Put(base_.rows, rows);
}

void GridGeometries::SetOverrideSize(std::uint16_t columns, std::uint16_t rows) {
  // The copy supplies offsets, bottom rows and spacing. A record switched off with 0 columns but
  // still holding rows is not zero, so it keeps its old values.
  if (override_.IsZero()) override_ = base_;
  Put(override_.columns, columns);
  Put(override_.rows, rows);
}

void GridGeometries::SetLayout(std::uint16_t column_offset, std::uint16_t row_offset,
                               std::uint16_t bottom_rows, std::uint16_t row_spacing) {
  // Picks the record at the time of the call, so an override's size must be set before its layout.
  GridGeometry& g = writable();
  Put(g.column_offset, column_offset);
  Put(g.row_offset, row_offset);
  Put(g.bottom_rows, bottom_rows);
  Put(g.row_spacing, row_spacing);
}

}  // namespace vendalo
