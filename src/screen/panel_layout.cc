/*
 * Turns one layout line into a PanelItem by fixed character positions, the first character
 * choosing between label, field and ignored. The item is reset before anything is read and its
 * kind is set only after the numbers pass, so a line that fails keeps kind kIgnored even when some
 * numbers were already filled in.
 */
#include "screen/panel_layout.h"

#include "core/list_ops.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

// Two characters from `at` as a number; false when one is neither a digit
// nor a blank.
bool TwoDigits(TextValue line, std::uint16_t at, std::uint16_t* out) {
  std::uint16_t n = 0;
  for (std::uint16_t i = at; i < at + 2; ++i) {
    // A blank reads as zero in its place, so " 7" gives 7 and "7 " gives 70.
    const char c = line[i] == ' ' ? '0' : line[i];
    if (c < '0' || c > '9') return false;
    n = static_cast<std::uint16_t>(n * 10 + (c - '0'));
  }
  *out = n;
  return true;
}

}  // namespace

Code ParsePanelLine(TextValue line, PanelItem* out) {
  *out = PanelItem{};
  if (line.missing()) return line.code();
  if (line.empty()) return rc::kOk;
  switch (line[0]) {
    case '0':
      if (line.len < 5 || !TwoDigits(line, 1, &out->row) || !TwoDigits(line, 3, &out->column))
        return rc::kBadInputData;
      out->kind = PanelItem::kLabel;
      out->text = TextSub(line, 5);
      return rc::kOk;
    case '1': {
      // The type letter at index 11 is read below, hence at least 12 characters.
      if (line.len < 12 || !TwoDigits(line, 1, &out->row) || !TwoDigits(line, 3, &out->column) ||
          !TwoDigits(line, 5, &out->file) || !TwoDigits(line, 7, &out->field) ||
          !TwoDigits(line, 9, &out->width))
        return rc::kBadInputData;
      const char type = line[11];
      if (TextFindChar(kFieldTypeLetters, 0, type, Scan::kPlain) == kNone) return rc::kBadInputData;
      out->type = type;
      out->kind = PanelItem::kField;
      return rc::kOk;
    }
    default:
      return rc::kOk;
  }
}

}  // namespace vendalo
