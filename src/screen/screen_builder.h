// Building a screen record from field records and an option text: the
// common last step of screen definition files and accept forms.
//
// BuildScreen:
// 1 the field count is the number of field records, or when there are none
//   the number of FD$ items (such fields are hidden, of type "A" and width 0);
// 2 FD$ is completed: a field without an item gets "_SCRF<n>$" (type
//   letters "ABCDF", "P" counting as "A") or "_SCRF<n>#" (other types); the
//   option text kept with the screen holds the completed FD$;
// 3 the screen-level options: BOUNDS$ (two FD$ names: the first and last
//   field of the line area), BEGINFLD% (editing start = max(0, value - 1)),
//   FILEDEF$ (item field count + 1: the screen's file, else the given one),
//   UNICNDX% and AUTONDX% (index flags 1 and 2), KEYMAP%, MAX_IDS_ATTR%
//   (size of the attribute area), and where SET$, IK$(1) and RELOPT% stand;
// 4 per field: where its items of FD$, ASSIGN$, ALARM$, PERFORM$,
//   UPDFIELDS$ and WINDOWS$ stand; its edit order (a field that comes with
//   edit order 0 keeps it): 81 when its name is listed in HIDDEN$; 0 when
//   the name is listed in NOEDIT$ or the field is bound to a file other
//   than the screen's, except the field whose number is the editing start;
//   else its position in EDIT$, else n; with load flag 4 a field without a
//   file is bound to the field of the screen's file that has its name; its
//   flags (screen_record.h field_flag); its edit width (the shown width or
//   its WIDTHS$ item, limited to end inside the grid: columns - column -
//   column offset, at least 0); its values offset (running total of the
//   stored widths, whose sum is the values size);
// 5 field records, name and option text are copied into one block of
//   owner 20; the screen is registered (use count 0) and becomes the
//   screen set.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "screen/screen_record.h"

namespace vendalo {

class Runtime;

struct ScreenBuild {
  TextValue name;
  std::uint16_t section = 0;
  TextValue options;  // the screen's option text as read
  std::uint8_t file = 0;        // used when FILEDEF$ gives none
  std::uint8_t load_flags = 0;  // load_flag
  const FieldRecord* fields = nullptr;  // row, column, widths, edit order, file, field, type, error
  std::uint16_t field_count = 0;
};

// 0 with the screen's index in *screen; 145 when the block cannot be had,
// 146 when the option text would pass 65535 characters, 176 when the
// registry cannot take it.
[[nodiscard]] Code BuildScreen(Runtime& rt, const ScreenBuild& build, std::uint16_t* screen);

// The variable name that binds field n of type `type` when FD$ names none
// ("_SCRF<n>$" or "_SCRF<n>#"), as a copy (return convention).
TextValue DefaultFieldVariable(Runtime& rt, std::uint16_t n, char type);

}  // namespace vendalo
