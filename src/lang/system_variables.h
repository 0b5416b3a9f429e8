// System variables and state words.
//
// The integer system variables _AUXSTAT ... _USER03 are defined at start-up
// in a fixed order, so that the n-th of them is element n of typed array 7:
// its state-word number.  Every subsystem reads and sets them by number
// (constants below); the expression language reads them by name.  State
// words are signed 16-bit integers; the getters sign-extend.
//
// The number variables (typed array 8) can be read by index as 32-bit
// words; the text system variables _ACUM$, _ACUMX$ and _LTEXT$ are strings
// 0, 1 and 2 of string list 13.
//
// Special text names (read only): ".lf$" CR LF, ".tab$" a tab, ".pchr$" a
// backslash, ".null$" the empty text.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "lang/typed_arrays.h"

namespace vendalo {

// State-word numbers (index in typed array 7); defaults in the comments,
// 0 where none is given.
namespace sysvar {
inline constexpr std::uint16_t kAuxStat = 0;   // _AUXSTAT (bits, see auxstat::)
inline constexpr std::uint16_t kRelRes = 1;    // _RELRES
inline constexpr std::uint16_t kCurFil = 2;    // _CURFIL: current file number
inline constexpr std::uint16_t kCurEdFld = 3;  // _CUREDFLD
inline constexpr std::uint16_t kDevHig = 4;    // _DEVHIG = 24
inline constexpr std::uint16_t kDevWid = 5;    // _DEVWID = 80
inline constexpr std::uint16_t kDevLin = 6;    // _DEVLIN
inline constexpr std::uint16_t kDevPos = 7;    // _DEVPOS
inline constexpr std::uint16_t kDevPag = 8;    // _DEVPAG
inline constexpr std::uint16_t kCurRow = 9;    // _CURROW
inline constexpr std::uint16_t kStat = 10;     // _STAT
inline constexpr std::uint16_t kLastKey = 11;  // _LASTKEY = 4
inline constexpr std::uint16_t kSgn = 12;      // _SGN
inline constexpr std::uint16_t kUpStat = 13;   // _UPSTAT = 1
inline constexpr std::uint16_t kIer = 14;      // _IER: codes of the built-in functions
inline constexpr std::uint16_t kSysCompat = 15;  // _SYSCOMPAT
inline constexpr std::uint16_t kSqlStk = 16;   // _SQLSTK
inline constexpr std::uint16_t kCount = 17;    // _COUNT
inline constexpr std::uint16_t kHCount = 18;   // _HCOUNT
inline constexpr std::uint16_t kAdmStat = 19;  // _ADMSTAT
inline constexpr std::uint16_t kCompat = 20;   // _COMPAT
inline constexpr std::uint16_t kScrStat = 21;  // _SCRSTAT
inline constexpr std::uint16_t kLMax = 22;     // _LMAX
inline constexpr std::uint16_t kLNum = 23;     // _LNUM
inline constexpr std::uint16_t kLLst = 24;     // _LLST
inline constexpr std::uint16_t kHNum = 25;     // _HNUM
inline constexpr std::uint16_t kSafe = 26;     // _SAFE
inline constexpr std::uint16_t kLb = 27;       // _LB = 128
inline constexpr std::uint16_t kAux = 28;      // _AUX
inline constexpr std::uint16_t kKeyMap = 29;   // _KEYMAP
inline constexpr std::uint16_t kSerial = 30;   // _SERIAL
inline constexpr std::uint16_t kTrace = 31;    // _TRACE = 1
inline constexpr std::uint16_t kPrecis = 32;   // _PRECIS = 2: decimals of every number
inline constexpr std::uint16_t kBYear = 33;    // _BYEAR = 2000: century of two-digit years
inline constexpr std::uint16_t kBkYear = 34;   // _BKYEAR = 80: two-digit years from here
                                               // on belong to the previous century
inline constexpr std::uint16_t kDx = 35;       // _DX
inline constexpr std::uint16_t kInHnd = 36;    // _INHND
inline constexpr std::uint16_t kOutHnd = 37;   // _OUTHND
inline constexpr std::uint16_t kDate = 38;     // _DATE
inline constexpr std::uint16_t kDocSt = 39;    // _DOCST
inline constexpr std::uint16_t kWMaxRow = 40;  // _WMAXROW
inline constexpr std::uint16_t kUser01 = 41;   // _USER01
inline constexpr std::uint16_t kUser02 = 42;   // _USER02
inline constexpr std::uint16_t kUser03 = 43;   // _USER03
inline constexpr std::uint16_t kTotal = 44;    // number of integer system variables
}  // namespace sysvar

// Bits of _AUXSTAT used by the expression language.
namespace auxstat {
inline constexpr std::int32_t kBlankDate = 64;     // empty date input stays 8 blanks
inline constexpr std::int32_t kNoWildcard = 128;   // "==" on texts without "*" patterns
}  // namespace auxstat

// Text system variables: their strings in list 13.
namespace systext {
inline constexpr std::uint16_t kAcum = 0;   // _ACUM$
inline constexpr std::uint16_t kAcumX = 1;  // _ACUMX$: key list of the _# accumulator
inline constexpr std::uint16_t kLText = 2;  // _LTEXT$
inline constexpr std::uint16_t kTotal = 3;
}  // namespace systext

// The definition texts of the system variables, in start-up order
// ("NAME" or "NAME=default", comma separated).
extern const char kSystemIntegerDefinitions[];
extern const char kSystemTextDefinitions[];

// Name of state word n ("_PRECIS" for 32); empty for n >= sysvar::kTotal.
TextValue SystemVariableName(std::uint16_t n);
// Default of state word n (0 for n >= sysvar::kTotal).
std::int32_t SystemVariableDefault(std::uint16_t n);

// Defines the integer system variables and then the text system variables
// with their defaults, in order, through the ordinary assignment (so the
// items before _PRECIS are stored with precision 0).  The first failure
// stops it and is returned.  REQUIRES: the typed-array registry exists.
[[nodiscard]] Code DefineSystemVariables(Runtime& rt);

// Element n of typed array 7, sign-extended; 0 when absent (for example
// before start-up defines it).  Inline: the number operations read
// _PRECIS at every call.
inline std::int32_t GetStateWord(Runtime& rt, std::uint16_t n) {
  const void* p = rt.store<TypedArrays>().Get(tarray::kIntegers, n);
  if (!p) return 0;
  std::int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
// Sets element n of typed array 7 to the low 16 bits of `value`, growing
// the typed array when needed.  0, or the registry's code (145 when it
// cannot grow, 176 when it does not exist).  Setting a defined state word
// (n < sysvar::kTotal after start-up) cannot fail.
Code SetStateWord(Runtime& rt, std::uint16_t n, std::int32_t value);
// Whether any bit of `mask` is set in state word n.
bool TestStateBits(Runtime& rt, std::uint16_t n, std::int32_t mask);
// Sets (on) or clears the mask bits of state word n; returns TestStateBits
// of the mask afterwards.
bool ChangeStateBits(Runtime& rt, std::uint16_t n, std::int32_t mask, bool on);
// Element n of typed array 8 (the n-th number variable, scaled); 0 when
// absent.
inline std::int32_t GetWord32(Runtime& rt, std::uint16_t n) {
  const void* p = rt.store<TypedArrays>().Get(tarray::kNumbers, n);
  if (!p) return 0;
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The text of a special name (".lf$" ...), or a missing text (163) when the
// name is not one of them.  The view is of a constant.
TextValue SpecialText(TextValue name);

}  // namespace vendalo
