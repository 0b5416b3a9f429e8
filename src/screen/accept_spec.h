// Accept specifications: one line that describes a small data-capture
// form, a comma-separated list of field specifications, optionally
// followed by " /" and options (KEY=value items separated by ":").
//
//   field:  label : type : target : default : assignee  [/ROW n] [/COL n]
//
// - When the whole accept specification holds no colon but semicolons, every
//   semicolon is read as a colon.  Commas and colons separate outside
//   quoted sections only.
// - label: a quoted text ('Kgs:'), optionally beginning with a prefix
//   {row,column} that places it ('{5,2}Code:'); a label whose first operand is a data-file field
//   reference shows the field's name, the caption of the comparison that
//   follows it (message 0080; without one field 1 takes "(From)" and field
//   2 "(To)  ") and a colon; any other label is shown as written.
// - type: a quoted code, the type letter then the width ('A30', '26' is a
//   number of width 6 with 2 decimals, 'P30' a password text); "V" takes
//   type and width from the variable field type of that number unless bit
//   1024 of _COMPAT is set; "D" stores at most 8 characters.
// - target: an expression bound to the field (empty: the label is used);
//   default: the field's first text (quotes removed); assignee: a variable
//   that receives the value instead of the target.
// - /ROW and /COL: the number five characters after the keyword gives the
//   field's row or column; the field's part of the accept specification ends where the first
//   of them begins.
// - An accept specification with a single part is a data-file field reference: its
//   type and width are the file field's; one that names no file field
//   gives a read-only field of width 0.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

struct AcceptField {
  TextValue spec;          // without the /ROW and /COL suffixes
  std::uint16_t parts = 0; // colon parts
  TextValue label;         // part 1 as written
  TextValue shown;         // the label as shown (a view, or a copy on the result stack)
  bool placed = false;     // the label had a {row,column} prefix
  std::uint16_t label_row = 0, label_column = 0;
  char type = 0;           // 0: no type (read-only)
  std::uint16_t width = 0;
  std::uint16_t stored_width = 0;
  bool file_field = false;  // bound to the data-file field below
  std::uint16_t file = 0, field = 0;
  TextValue target;         // part 3 (empty: none)
  TextValue default_text;   // part 4, unquoted
  TextValue assignee;       // part 5
  std::uint16_t row = 0, column = 0;  // /ROW and /COL (0: none)
};

// The accept specification with the semicolon rule applied (a copy, return
// convention), or a missing text: 163 when a quoted section never closes
// (the accept specification is then the error detail).
TextValue PrepareAcceptSpec(Runtime& rt, TextValue spec);

// The field list and the options of a prepared accept specification (views).
void SplitAcceptSpec(TextValue prepared, TextValue* fields, TextValue* options);

// Parses field specification n (1-based, for the captions of unmarked
// field references).  Copies it makes stay on the result stack above the
// caller's mark.  0; 163 for more than five parts, a type that is not one
// (empty, an unknown letter, a width that is no number or above 255); 147
// or 161 for a field reference in error; the code of a "V" type whose
// variable is missing.
[[nodiscard]] Code ParseAcceptField(Runtime& rt, TextValue spec, std::uint16_t n,
                                    AcceptField* out);

}  // namespace vendalo
