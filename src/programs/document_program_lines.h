// The lines of the document being edited, as the document program sees
// them: one cell per column of the lines screen, the current line, the
// lines in use, the maximum and the changed flags.
//
// This is the program's own small table, used until the shared line table
// of the document data layer takes its place; its operations keep that
// table's rules: cells are blank-padded to their column width, reading a
// cell outside the lines in use or the columns gives the empty text,
// writing a line beyond the lines in use appends blank lines up to it, a
// line outside 1 to the maximum is 168, and every insert or delete sets
// the changed flags and _LLST.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

namespace line_mode {
inline constexpr std::uint8_t kAlone = 1;
inline constexpr std::uint8_t kDocument = 2;
inline constexpr std::uint8_t kNavigation = 4;
}  // namespace line_mode

inline constexpr std::uint16_t kSummaryLine = 0xFFFF;  // current line while the summary shows
inline constexpr std::uint16_t kDefaultMaxLines = 100;

struct DocumentColumn {
  std::uint16_t width = 0;
  std::uint16_t file_field = 0;  // the lines file's field the column fills (0: none)
};

class DocumentLines {
 public:
  DocumentLines(std::vector<DocumentColumn> columns, std::uint16_t max_lines, std::uint8_t mode);

  std::uint16_t column_count() const { return static_cast<std::uint16_t>(columns_.size()); }
  const DocumentColumn& column(std::uint16_t i) const { return columns_[i - 1]; }
  std::uint16_t max_lines() const { return max_; }
  std::uint16_t in_use() const { return static_cast<std::uint16_t>(lines_.size()); }
  std::uint8_t mode() const { return mode_; }
  std::uint8_t changed() const { return changed_; }
  void ClearChanged(std::uint8_t bits) { changed_ = static_cast<std::uint8_t>(changed_ & ~bits); }
  std::uint16_t current = 0;

  // The cell text (blank-padded), or empty outside the table.
  std::string Cell(std::uint16_t line, std::uint16_t column) const;
  // 0; 168 for a line outside 1 to the maximum or a column outside the table.
  [[nodiscard]] Code SetCell(Runtime& rt, std::uint16_t line, std::uint16_t column,
                             std::string_view text);
  // Deletes line k (1 to in use): the lines after it move up.  0 or 168.
  [[nodiscard]] Code Delete(Runtime& rt, std::uint16_t k);
  // Inserts a blank line at k; the last line drops off a full table.
  [[nodiscard]] Code Insert(Runtime& rt, std::uint16_t k);
  // Drops trailing lines whose text is blank; the current line follows.
  void TrimBlank(Runtime& rt);
  // True when line k holds nothing but blanks.
  bool Blank(std::uint16_t k) const;

 private:
  void Changed(Runtime& rt);
  std::vector<DocumentColumn> columns_;
  std::vector<std::string> lines_;
  std::uint16_t max_;
  std::uint8_t mode_;
  std::uint8_t changed_ = 0;
};

// The mode of a MODE$ text: ALONE 1, DOCUMENT 2, NAVIGATION 4; 2 for any
// other text.
std::uint8_t LineModeOf(std::string_view text);

}  // namespace vendalo
