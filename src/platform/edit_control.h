// The "EDIT" control: its editing model (text, caret, selection, limit and
// the refusals of read-only, number-only and full edits) and its procedure.
//
// Positions are byte offsets into the Latin-1 text, 0..size().  A
// multi-line edit keeps line breaks as typed ("\r\n"); a caret or a
// selection end never sits between the two bytes of a break.  The
// selection is [min(anchor, caret), max(anchor, caret)).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window_types.h"

namespace vendalo {

struct EditOptions {
  bool read_only = false;
  bool password = false;
  bool number_only = false;
  bool multi_line = false;
  bool want_return = false;
  bool auto_scroll = false;
  bool right_aligned = false;
  static EditOptions FromStyle(std::uint32_t style_bits);
};

enum class EditMotion : std::uint8_t {
  kLeft, kRight, kHome, kEnd, kUp, kDown, kTextStart, kTextEnd
};

enum class EditOutcome : std::uint8_t {
  kChanged,  // the text changed
  kNone,     // nothing to do (Backspace at the start)
  kRefused,  // the edit does not allow it
};

class EditModel {
 public:
  static constexpr std::uint16_t kDefaultLimit = 32767;

  explicit EditModel(EditOptions options) : options_(options) {}

  const EditOptions& options() const { return options_; }
  const std::string& text() const { return text_; }
  std::size_t caret() const { return caret_; }
  std::size_t anchor() const { return anchor_; }
  std::size_t selection_start() const { return caret_ < anchor_ ? caret_ : anchor_; }
  std::size_t selection_end() const { return caret_ < anchor_ ? anchor_ : caret_; }
  bool has_selection() const { return caret_ != anchor_; }
  std::uint16_t limit() const { return limit_; }
  // 0 restores the default.  Text already longer stays as it is.
  void set_limit(std::uint16_t max_chars) { limit_ = max_chars ? max_chars : kDefaultLimit; }

  // Replaces the text; caret at the start, nothing selected.
  void SetText(std::string_view text);
  // Selects [start, end), caret at `end`; positions are limited to the text.
  void Select(std::size_t start, std::size_t end);

  // What the user does.  `width` is the control's width in cells; without
  // auto-scroll a single-line edit refuses text wider than that.
  EditOutcome Type(unsigned char c, int width);
  EditOutcome BreakLine();  // multi-line with want_return only
  EditOutcome Backspace();
  EditOutcome DeleteForward();
  // Moves the caret; with `extend` the anchor stays (Shift held).  Up and
  // Down keep the column they started from.
  void Move(EditMotion motion, bool extend);

  // Lines (a single-line edit has one).  Line i spans [start, end) without
  // its break.
  std::size_t LineCount() const;
  void LineBounds(std::size_t line, std::size_t& start, std::size_t& end) const;
  void Locate(std::size_t pos, std::size_t& line, std::size_t& column) const;
  std::size_t PositionOf(std::size_t line, std::size_t column) const;

  // Scrolls so that the caret is inside a view of width x height cells
  // (the cell just past the last character counts as inside).
  void KeepCaretVisible(int width, int height);
  std::size_t first_column() const { return first_column_; }
  std::size_t first_line() const { return first_line_; }

  // What a single-line edit shows: the text, or one '*' per character.
  std::string Shown() const;
  // Cell where the shown text of a single-line edit starts, relative to
  // the control's left edge (right-aligned text that fits starts late).
  int TextOffset(int width) const;
  // The position a click at (column, row) of the control lands on.
  std::size_t PositionAtCell(int column, int row, int width) const;

 private:
  std::size_t Snap(std::size_t pos) const;  // out of the middle of a "\r\n"
  void ReplaceSelection(std::string_view with);

  EditOptions options_;
  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::uint16_t limit_ = kDefaultLimit;
  std::size_t first_column_ = 0;
  std::size_t first_line_ = 0;
  std::size_t goal_column_ = 0;  // column Up/Down aim for
};

class MemoryWindowSystem;
// The procedure of every "EDIT" window.
std::uint32_t EditProcedure(MemoryWindowSystem& windows, const Message& message);

}  // namespace vendalo
