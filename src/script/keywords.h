// The statement keywords of the script language.  A keyword's statement
// code is its 1-based position in the table; code 0 is an expression
// statement (a line whose first word is no keyword).  The trace and the
// error details name statements by this table.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace stmt {
inline constexpr std::uint16_t kExpression = 0;
inline constexpr std::uint16_t kGoto = 1;
inline constexpr std::uint16_t kGosub = 2;
inline constexpr std::uint16_t kCall = 3;
inline constexpr std::uint16_t kReturn = 4;
inline constexpr std::uint16_t kEndIf = 5;
inline constexpr std::uint16_t kLoop = 6;
inline constexpr std::uint16_t kLoopWhile = 7;
inline constexpr std::uint16_t kLoopUntil = 8;
inline constexpr std::uint16_t kElse = 9;
inline constexpr std::uint16_t kIf = 10;
inline constexpr std::uint16_t kIfTrue = 11;
inline constexpr std::uint16_t kDoWhile = 12;
inline constexpr std::uint16_t kIfFalse = 13;
inline constexpr std::uint16_t kDoUntil = 14;
inline constexpr std::uint16_t kDo = 15;
inline constexpr std::uint16_t kDefFn = 16;   // makes no statement
inline constexpr std::uint16_t kLocalVars = 17;
inline constexpr std::uint16_t kEnd = 18;
inline constexpr std::uint16_t kFirstAction = 19;  // ACCEPT
inline constexpr std::uint16_t kKill = 30;
inline constexpr std::uint16_t kLastAction = 53;   // SYSTEM
inline constexpr std::uint16_t kCount = 53;
}  // namespace stmt

// Block roles: closers end the innermost open block, openers open one;
// ELSE is both (it closes the IF block and opens its own).
constexpr bool IsCloser(std::uint16_t code) { return code >= stmt::kEndIf && code <= stmt::kElse; }
constexpr bool IsOpener(std::uint16_t code) { return code >= stmt::kElse && code <= stmt::kDo; }
constexpr bool IsAction(std::uint16_t code) {
  return code >= stmt::kFirstAction && code <= stmt::kLastAction;
}

// The keyword of a statement code (a view of a constant); empty for code 0
// and for codes above the table.
TextValue KeywordName(std::uint16_t code);

// The statement code of a first word: looked up exactly, then upper-cased
// (A-Z only), so keywords match in any case.  0 when it is no keyword.
std::uint16_t FindKeyword(TextValue word);

}  // namespace vendalo
