// Grid geometry: the character grid on which every control is placed, as
// six 16-bit values, in two records.
//
// The base record holds the application's layout; the override record is
// set by a screen that asks for a size of its own (SCREENSIZE$).  The
// override is active while its column count is not 0.  Setting the
// override copies the base into it first when it is all zero; setting its
// column count to 0 switches back to the base.  Layout values (offsets,
// bottom rows, spacing) are written into whichever record is active.  In
// every setter 65535 leaves a value unchanged.
#pragma once

#include <cstdint>

namespace vendalo {

struct GridGeometry {
  std::uint16_t columns = 80;
  std::uint16_t rows = 25;
  std::uint16_t column_offset = 0;  // cells added left of column 1
  std::uint16_t row_offset = 0;     // rows added above row 1
  std::uint16_t bottom_rows = 0;    // rows reserved below the last row (button rows)
  std::uint16_t row_spacing = 0;    // extra height of every row, in percent

  bool IsZero() const {
    return !columns && !rows && !column_offset && !row_offset && !bottom_rows && !row_spacing;
  }
  bool operator==(const GridGeometry&) const = default;
};

inline constexpr std::uint16_t kKeepValue = 0xFFFF;

class GridGeometries {
 public:
  GridGeometries() : override_{0, 0, 0, 0, 0, 0} {}

  const GridGeometry& active() const { return override_active() ? override_ : base_; }
  bool override_active() const { return override_.columns != 0; }
  const GridGeometry& base() const { return base_; }
  const GridGeometry& override_record() const { return override_; }

  // The base size (the application's layout at start-up).
  void SetBaseSize(std::uint16_t columns, std::uint16_t rows);
  // The override's size; columns 0 switches back to the base.
  void SetOverrideSize(std::uint16_t columns, std::uint16_t rows);
  // Offsets, bottom rows and spacing of the active record.
  void SetLayout(std::uint16_t column_offset, std::uint16_t row_offset,
                 std::uint16_t bottom_rows, std::uint16_t row_spacing);

 private:
  GridGeometry& writable() { return override_active() ? override_ : base_; }

  GridGeometry base_;
  GridGeometry override_;
};

}  // namespace vendalo
