// Definition keywords: programs read their definition parameters by
// keyword number from seven tables.  A number of 100 or more uses the last
// table with position n - 100; otherwise the first threshold of 90, 70, 50,
// 30, 10, 0 that is not above n gives the table and position n - threshold.
// Numbers 10, 30, 50, 70, 90 and 100 name no keyword.  The suffix of a
// keyword gives the kind of its value: "$" text, "%" integer.
//
//   1-9     MODULES$ MENU$ CALLER$ SUBMENU$ LOAD$ EXEC$ COUNTER$
//           MAX_IDS_ATTR% STATMSG$                           menus, status line
//   11-29   SCREENSIZE$ ... VOIDMODE%                          screen definitions
//   31-48   NUMCAB$ ... MAXLIN%                                documents with lines
//   51-67   FD$ ALARM$ ... IK$(1) IK$(2) IK$(3)                forms, maintenance
//   71-81   ATEND$ ... TITLE$ WD                               report sections
//   91-99   DEVICE$ ... PRCNAME$                               reports, accept bounds
//   101-116 ACCEPT_PRC% ... STRUCT$                            accept and import programs
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

namespace keyword {
inline constexpr std::uint16_t kModules = 1;
inline constexpr std::uint16_t kMenu = 2;
inline constexpr std::uint16_t kStatMsg = 9;
inline constexpr std::uint16_t kScreenSize = 11;
inline constexpr std::uint16_t kMaxLin = 48;
inline constexpr std::uint16_t kFd = 51;
inline constexpr std::uint16_t kAlarm = 52;
inline constexpr std::uint16_t kIk1 = 65;
inline constexpr std::uint16_t kDevice = 91;
inline constexpr std::uint16_t kDocName = 92;
inline constexpr std::uint16_t kSteps = 98;
inline constexpr std::uint16_t kPrcName = 99;
inline constexpr std::uint16_t kAcceptPrc = 101;
inline constexpr std::uint16_t kParmFile = 104;
}  // namespace keyword

// The table entry of keyword n ("DEVICE$" for 91), a view of a constant;
// empty when n names no keyword.
TextValue KeywordEntry(std::uint16_t n);

// The keyword's name as definitions write it: the entry, qualified when
// _AUX is not 0 (comma field _AUX of string list 9 element 8, a dot, the
// entry).  One temporary (return convention).
TextValue KeywordName(Runtime& rt, std::uint16_t n);

// The value of keyword n in `parameters` (KEY:value or KEY=value items):
//  1 looked up by KeywordName; a text keyword loses one pair of enclosing
//    quotes, an integer keyword's value is taken as written;
//  2 not found and _AUX not 0: looked up by the unqualified entry;
//  3 still not found and the entry holds no "(": the value of the
//    variable of the name of step 1 with every "%" removed (DEVICE$ reads
//    DEVICE$, MAXLIN% reads MAXLIN); a variable that does not exist gives
//    the empty text, and so do the IK$ entries, which have no fallback;
//  4 a `field` from 1 to 65534 takes that comma field of the value.
// One temporary (return convention), or a missing text with a code.
TextValue KeywordValue(Runtime& rt, std::uint16_t n, std::uint16_t field, TextValue parameters);

// KeywordValue from the current definition text (the top of string list
// 31), as text and as an integer (TextInteger of the text).
TextValue DefinitionKeyword(Runtime& rt, std::uint16_t n, std::uint16_t field = 0);
std::int32_t DefinitionKeywordInteger(Runtime& rt, std::uint16_t n, std::uint16_t field = 0);

}  // namespace vendalo
