// Field controls: the control of each field of a screen (identifier 2000 +
// n - 1 in the window that shows the screen), their text, the focus and the
// current field of the window record.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

struct FieldControlSpec {
  std::uint16_t number = 1;  // n, 1-based
  std::uint16_t row = 1;
  std::uint16_t column = 1;
  std::uint16_t shown_width = 1;  // display width in characters
  std::uint16_t edit_order = 1;   // 0 read-only, 81 hidden
  char type = 'A';
  std::uint16_t editing_start = 0;  // the screen's BEGINFLD% - 1
};

// Creates the control of field n in the window on top; 0 for a hidden
// field (edit order 81) or when it cannot be created.
//   left   x of the column minus a quarter cell width (at least 1)
//   width  the pixel width of the display width (at least 15 pixels)
//   height one cell; y of the row
// An "L" field while bit value 0x10 of _AUXSTAT is set is a check box 4
// cells wide.  Otherwise an "EDIT" with a sunken edge (visible, tab stop,
// auto-scroll), read-only when the edit order is 0 or n equals the editing
// start; "P" is a password edit; "N", "L" and "1" to "9" are right-aligned;
// limited to the display width; in the current font.  Unless bit value
// 0x200 of _COMPAT is set, the control's procedure is replaced by the field
// procedure (screen/field_procedures.h).
WindowHandle CreateFieldControl(Runtime& rt, const FieldControlSpec& field);

// Sets the text of field control n of the current window record's window;
// with bit value 0x10 in `check_flags` a check box is also set to
// (check_flags & 1).  A control already showing the text keeps its caret
// and selection.  False when the control does not exist.
bool SetFieldText(Runtime& rt, std::uint16_t n, TextValue text, std::uint16_t check_flags);

// Gives the focus to control `id` of the current window record's window
// when it exists.  32 when the focus change made another window record
// current (the focus handler opened or closed a window), else 0.
std::uint16_t FocusField(Runtime& rt, std::uint16_t id);

// Field n = id - 1999 (a number above 80 stands for the current field, at
// least 1) becomes current when it is not (SetCurrentField), then all text
// of its control is selected.  The result of SetCurrentField.
[[nodiscard]] Code SelectField(Runtime& rt, std::uint16_t id);
// The same for a move whose leave check has already run: no second check.
[[nodiscard]] Code SelectFieldChecked(Runtime& rt, std::uint16_t id);

// Makes field n current.  Moving forward from the current field m
// (0 < m < n) runs m's leave check first; a refusal keeps m (126 is
// reported through action 30) and is the result.  _CUREDFLD is set to n in
// both cases.
[[nodiscard]] Code SetCurrentField(Runtime& rt, std::uint16_t n);

}  // namespace vendalo
