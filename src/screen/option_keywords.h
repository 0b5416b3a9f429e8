// Option keywords: the numbered keywords of screen and program definitions
// (1 to 116), their names, their full names (qualified by _AUX) and their
// values in an option text.
//
// Code n names element (n - base) of one of seven lists; codes 101 and up
// use base 100, 91 to 100 base 90, 71 to 90 base 70, 51 to 70 base 50, 31
// to 50 base 30, 11 to 30 base 10, 1 to 10 base 0.  The codes 10, 30, 50,
// 70, 90 and 100 name no keyword.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace kw {
inline constexpr std::uint16_t kStatMsg = 9;
inline constexpr std::uint16_t kScreenSize = 11;
inline constexpr std::uint16_t kSet = 12;
inline constexpr std::uint16_t kOpen = 13;
inline constexpr std::uint16_t kEdit = 14;
inline constexpr std::uint16_t kNoEdit = 15;
inline constexpr std::uint16_t kWrite = 16;
inline constexpr std::uint16_t kDoc = 17;
inline constexpr std::uint16_t kHelp = 19;
inline constexpr std::uint16_t kSaved = 20;
inline constexpr std::uint16_t kHidden = 21;
inline constexpr std::uint16_t kRelOpt = 22;
inline constexpr std::uint16_t kUnicNdx = 23;
inline constexpr std::uint16_t kAutoNdx = 24;
inline constexpr std::uint16_t kKeyMap = 25;
inline constexpr std::uint16_t kVoidMode = 29;
inline constexpr std::uint16_t kBounds = 42;
inline constexpr std::uint16_t kFastFind = 45;
inline constexpr std::uint16_t kBeginFld = 47;
inline constexpr std::uint16_t kFd = 51;
inline constexpr std::uint16_t kAlarm = 52;
inline constexpr std::uint16_t kAssign = 53;
inline constexpr std::uint16_t kFileDef = 55;
inline constexpr std::uint16_t kPerform = 56;
inline constexpr std::uint16_t kUpdFields = 57;
inline constexpr std::uint16_t kWidths = 58;
inline constexpr std::uint16_t kWindows = 60;
inline constexpr std::uint16_t kClear = 61;
inline constexpr std::uint16_t kOnConfirm = 62;
inline constexpr std::uint16_t kOnCancel = 63;
inline constexpr std::uint16_t kIk1 = 65;
inline constexpr std::uint16_t kMaxIdsAttr = 8;
inline constexpr std::uint16_t kAcBound = 93;
inline constexpr std::uint16_t kSteps = 98;    // STEPS$
inline constexpr std::uint16_t kPrcName = 99;  // PRCNAME$
inline constexpr std::uint16_t kAcceptPrc = 101;
inline constexpr std::uint16_t kWinName = 102;
inline constexpr std::uint16_t kParmFile = 104;
inline constexpr std::uint16_t kLoadImport = 113;
inline constexpr std::uint16_t kLast = 116;
}  // namespace kw

// The keyword of code n (a view of a constant); empty when n names none.
TextValue OptionKeyword(std::uint16_t n);

// The code of a keyword name (exact); 0 when it is none.
std::uint16_t OptionKeywordCode(TextValue name);

// The full name of keyword n: with _AUX not 0, comma field _AUX of the
// prefix list (string list 9, element 8), a dot, then the keyword.  A copy
// (return convention); empty for a code that names none.
TextValue OptionKeywordFullName(Runtime& rt, std::uint16_t n);

// Where the value of keyword n stands in `options` (option parameters,
// KEY:value or KEY=value): *start and *length of the value with one pair
// of enclosing quotes left out.  False when the keyword is absent.
bool FindOption(Runtime& rt, TextValue options, std::uint16_t n, std::uint16_t* start,
                std::uint16_t* length);

// The value of keyword n in `options`, one pair of enclosing quotes removed
// (a view of `options`); empty when absent.
TextValue OptionValue(Runtime& rt, TextValue options, std::uint16_t n);
// The value read as an integer (TextInteger); `fallback` when absent.
std::int32_t OptionInteger(Runtime& rt, TextValue options, std::uint16_t n,
                           std::int32_t fallback = 0);

}  // namespace vendalo
