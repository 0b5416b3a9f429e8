// The values of a screen's fields in the current window record: where a
// field's value comes from, how a text is stored into a field and shown,
// the preload step, SCRBACK and the "[$]" replacement.
//
// Values live in the window record's first values buffer, each field at
// its values offset in its stored width (the second buffer holds the
// values saved for SCRBACK).  Field numbers are 1-based.
//
// Rules: a store or show rule is a mask combined with the field's flags
// (field_flag of screen_record.h); bits 128 (store even when unchanged)
// and 512 (take values from the second buffer) belong to the rule alone.
// Rules in use: 1 clear, 4, 6 show all after opening, 17 store again, 116
// field paging, 118 typed values, 230 after a browse, 244.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace store_rule {
inline constexpr std::uint16_t kClear = 1;
inline constexpr std::uint16_t kAssigned = 4;
inline constexpr std::uint16_t kShowAll = 6;
inline constexpr std::uint16_t kStoreAgain = 17;
inline constexpr std::uint16_t kPaging = 116;
inline constexpr std::uint16_t kTyped = 118;
inline constexpr std::uint16_t kBrowse = 230;
inline constexpr std::uint16_t kForce = 128;
inline constexpr std::uint16_t kSecondBuffer = 512;
}  // namespace store_rule

// The value of field n by source selector s (a copy, return convention):
//   s = 0                  the first values buffer;
//   s has 512              the second values buffer;
//   s & flags has 2 and the field's file is the current file: the field
//                          of that file's record buffer, in its display
//                          form (type and shown width of the field);
//   s & flags has 4        the field's ASSIGN$ item, bracket-substituted
//                          without trimming and evaluated;
//   s has 1, or no file    empty;
//   otherwise              the field of its own file's record.
// A value that cannot be had appends message 0017 with the field number
// and the text to the error detail.  Missing 168 for a field number outside
// the screen (124 for screens whose option flags have bit 2), 163 without
// a current window record.
TextValue FieldValue(Runtime& rt, std::uint16_t s, std::uint16_t n);

// Stores `text` into field n under rule r:
// 1 a field with a definition error gives it; a missing text its code;
// 2 with r & flags & 1 the field is cleared (nothing shown, the text
//   stored as given); otherwise the shown text is the display form for the
//   type and shown width and the stored value the stored form for the
//   stored width (trailing blanks off the shown text except for "F");
// 3 unless hidden, the shown text goes into the control (an "L" check box
//   is set or cleared too);
// 4 without bit 128 nothing more when the stored value did not change;
// 5 the value is written into the first values buffer;
// 6 r & flags & 16: also into the field of the screen file's record;
// 7 r & flags & (32 | 64): the PERFORM$ item is bracket-substituted and
//   evaluated for effect; with 64 the fields named in UPDFIELDS$ are shown
//   again with r without 64, then every field bound to the screen's file
//   with r & 0xFF9D.
[[nodiscard]] Code StoreField(Runtime& rt, std::uint16_t r, std::uint16_t n, TextValue text);

// For fields first to last (65535: all), in order: FieldValue(r, n) stored
// with StoreField(r, n, ...); a field none of whose flags meet the rule's
// source bits (1, 2, 4) keeps its value.  Stops at the first error.
[[nodiscard]] Code ShowFields(Runtime& rt, std::uint16_t r, std::uint16_t first,
                              std::uint16_t last);

// Item n (0: the whole value) of option `keyword` of the current screen,
// evaluated for effect.  0 for an empty item.
[[nodiscard]] Code EvaluateOption(Runtime& rt, std::uint16_t keyword, std::uint16_t n);

// The preload step for the current field: the top of string list 34, read
// as "value:names", stores the value (unquoted) with rule 118 and shows the
// named fields (";" or "," separated) again with rule 116; the element is
// then removed.  0 when the list is empty.
[[nodiscard]] Code PreloadField(Runtime& rt);

// SCRBACK: an option value "SCRBACK=name" (quotes around it removed first)
// names a text variable.  Save (true): the first values buffer becomes its
// value; restore (false): its value is copied into the second values buffer
// when not longer than it.  Any other value, or a variable that is not a
// text variable, does nothing.
[[nodiscard]] Code ScreenBackup(Runtime& rt, TextValue option, bool save);

// Every "[$]" of `text` replaced by `value` (a copy, return convention).
TextValue ReplaceDollar(Runtime& rt, TextValue text, TextValue value);

}  // namespace vendalo
