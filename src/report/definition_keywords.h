// Definition keywords: the numbered keywords through which programs read
// their definitions (a screen, a report, a line of a print document), with
// the fallback to the variable of the same name.
//
// A number selects one of seven tables and a 1-based position in it: 100
// and above the last table (position n - 100); otherwise the first of the
// thresholds 90, 70, 50, 30, 10, 0 that is not above n gives the table and
// the position n - threshold.  Position 0 names no keyword.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Keyword numbers read by the print documents and the reports.
namespace kw {
inline constexpr std::uint16_t kCounter = 7;
inline constexpr std::uint16_t kSet = 12;
inline constexpr std::uint16_t kOpen = 13;
inline constexpr std::uint16_t kDocSets = 18;
inline constexpr std::uint16_t kAtEnd = 71;
inline constexpr std::uint16_t kBrkEnd = 72;
inline constexpr std::uint16_t kBreak = 73;
inline constexpr std::uint16_t kCond = 74;
inline constexpr std::uint16_t kMaxLine = 75;
inline constexpr std::uint16_t kLineStep = 76;
inline constexpr std::uint16_t kTotalBase = 77;
inline constexpr std::uint16_t kContinue = 78;
inline constexpr std::uint16_t kExtraStep = 79;
inline constexpr std::uint16_t kTitle = 80;
inline constexpr std::uint16_t kWidth = 81;  // WD
inline constexpr std::uint16_t kDevice = 91;
inline constexpr std::uint16_t kDocName = 92;
inline constexpr std::uint16_t kAcBound = 93;
inline constexpr std::uint16_t kIndex = 94;
inline constexpr std::uint16_t kLimits = 95;
inline constexpr std::uint16_t kAuxLoad = 96;
inline constexpr std::uint16_t kProgMode = 103;
}  // namespace kw

// The table entry of keyword n (a view of a constant); empty when n names
// no keyword.
TextValue KeywordEntry(std::uint16_t n);

// The value of keyword n in `params`, one new temporary (return
// convention):
//  1. the name is the entry, qualified while _AUX is not 0 (field _AUX of
//     string 8 of list 9, a dot, the entry);
//  2. it is looked up as an option parameter (NAME: or NAME=) of `params`,
//     unquoted once unless the entry holds "%";
//  3. not found with _AUX set: the unqualified entry is looked up;
//  4. still not found, for an entry without "(": the value of the variable
//     named by the (qualified) name less its "%" characters, when that
//     variable exists (a number written with _PRECIS decimals, an integer
//     without decimals); otherwise the empty text;
//  5. with `field` between 1 and 65534, that comma field of the value.
// `params` may lie in the string area.  A missing text (145) when the
// result stack is full.
TextValue KeywordValue(Runtime& rt, std::uint16_t n, std::uint16_t field, TextValue params);

// Whether the keyword is written in `params` (steps 1 to 3, no variable).
bool KeywordGiven(Runtime& rt, std::uint16_t n, TextValue params);

// KeywordValue in the current definition text, the top of string list 31.
TextValue DefinitionKeyword(Runtime& rt, std::uint16_t n, std::uint16_t field = 0);

}  // namespace vendalo
