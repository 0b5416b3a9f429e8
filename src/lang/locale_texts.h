// Locale texts: the decimal and grouping characters, the characters
// accepted in a typed number, the logical letters and words, the month
// names and the long date pattern of the current language.
//
// They live in environment element 0 (string list 0, element 0) as
//   number settings, NUL, date settings, NUL, blank
// where the number settings are catalog text 0019 and the date settings
// catalog text 0117.  In English:
//   number settings  .,'0123456789.-D',' NY','  ,NO,YES'
//     character 1 the decimal character, character 2 the grouping
//     character, from character 3 a comma list of three quoted fields:
//     accepted characters, logical letters (blank, false, true), logical
//     words (a comma list: blank, false, true);
//   date settings    'January,...,December','[M] [D],[Y]'
//     the month names (a comma list) and the long date pattern.
// A part that is empty in the element is taken from the English texts
// above, so that numbers and dates work before start-up has filled it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Catalog texts 0019 and 0117 of the built-in English table.
inline constexpr TextValue kEnglishNumberSettings = ".,'0123456789.-D',' NY','  ,NO,YES'"_tv;
inline constexpr TextValue kEnglishDateSettings =
    "'January,February,March,April,May,June,July,August,September,October,November,"
    "December','[M] [D],[Y]'"_tv;

// Views into the element they were read from (for the runtime's element:
// valid until the next change of the string area, see core/text_value.h).
struct LocaleTexts {
  char decimal = '.';
  char grouping = ',';
  TextValue accepted;         // characters accepted in a typed number
  TextValue logical_letters;  // blank, false and true letter, in that order
  TextValue logical_words;    // comma list: blank, false and true word
  TextValue month_names;      // comma list of the twelve month names
  TextValue long_date;        // long date pattern with [D], [M] and [Y]

  // Month m (1..12); empty when the list has no such field.
  TextValue MonthName(std::int32_t m) const;
  // Logical letter / word of value 0 (blank), 1 (false) or 2 (true).
  char LogicalLetter(int which) const;
  TextValue LogicalWord(int which) const;
};

// Reads the locale texts from an element of the layout above.
LocaleTexts ParseLocaleTexts(TextValue element);
// The locale texts of environment element 0.
LocaleTexts CurrentLocaleTexts(Runtime& rt);

// Writes environment element 0 from the two catalog texts (start-up, and
// tests).  0, or the string area's code.
[[nodiscard]] Code SetLocaleTexts(Runtime& rt, TextValue number_settings,
                                  TextValue date_settings);

}  // namespace vendalo
