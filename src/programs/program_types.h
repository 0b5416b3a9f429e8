// Program types and typed commands: everything the user starts (the first
// command, a menu entry, a /RUN: option, a program call from a field) is a
// program type name followed by its arguments.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The program-type list, numbered from 1; names compare with exact case.
inline constexpr TextValue kProgramTypes =
    "Menu,Accept,AcceptRun,MantAux,MantMain,MantAuto,MantMovs,LnManMain,LnNavMain,PrcExec,"
    "Report,Reorg,Copy,FileTrans,Help,Perform,FontSet,WizzSelect,ExpEval"_tv;

namespace program_type {
inline constexpr std::uint16_t kNone = 0;  // the name is not in the list
inline constexpr std::uint16_t kMenu = 1;
inline constexpr std::uint16_t kAccept = 2;
inline constexpr std::uint16_t kAcceptRun = 3;
inline constexpr std::uint16_t kMantAux = 4;
inline constexpr std::uint16_t kMantMain = 5;
inline constexpr std::uint16_t kMantAuto = 6;
inline constexpr std::uint16_t kMantMovs = 7;
inline constexpr std::uint16_t kLnManMain = 8;
inline constexpr std::uint16_t kLnNavMain = 9;
inline constexpr std::uint16_t kPrcExec = 10;
inline constexpr std::uint16_t kReport = 11;
inline constexpr std::uint16_t kReorg = 12;
inline constexpr std::uint16_t kCopy = 13;
inline constexpr std::uint16_t kFileTrans = 14;
inline constexpr std::uint16_t kHelp = 15;
inline constexpr std::uint16_t kPerform = 16;
inline constexpr std::uint16_t kFontSet = 17;
inline constexpr std::uint16_t kWizzSelect = 18;
inline constexpr std::uint16_t kExpEval = 19;
inline constexpr std::uint16_t kCount = 19;
}  // namespace program_type

// The name of type n (a view of kProgramTypes); empty outside 1 to 19.
TextValue ProgramTypeName(std::uint16_t type);

// A parsed typed command.  `arguments` views the substituted text, which
// is one temporary on the result stack above the caller's mark.
struct TypedCommand {
  Code code = 0;           // 0, 163 for a name not in the list, or the substitution's error
  std::uint16_t type = 0;  // program_type; 0 when not found
  TextValue arguments;
};

// The command code handed to a program runner: the type in the upper 16
// bits, the parse result in the lower 16 bits.
constexpr std::uint32_t CommandCode(std::uint16_t type, Code code) {
  return static_cast<std::uint32_t>(type) << 16 | code;
}
constexpr std::uint16_t TypeOfCommand(std::uint32_t command_code) { return command_code >> 16; }
constexpr Code CodeOfCommand(std::uint32_t command_code) { return command_code & 0xFFFF; }

// Parses a typed command:
//  1 names in square brackets are substituted (quote-aware);
//  2 the separator is the blank when the text holds one outside quotes,
//    else the comma;
//  3 the type is the first field by that separator, looked up with exact
//    case; not found: 163, type 0, no arguments;
//  4 the arguments are the rest after the first separator.
// So "Menu,ORMENU,2" and "Menu ORMENU,2" both give Menu with ORMENU,2.
// Leaves exactly one temporary (the substituted text) above the caller's
// mark, unless the substitution failed (its code, nothing left).
TypedCommand ParseTypedCommand(Runtime& rt, TextValue text);

// The text unchanged when it begins with a program type; otherwise the
// name of `default_type`, one blank and the text ("CUSTOMERS" with type 3
// becomes "AcceptRun CUSTOMERS").  One temporary (return convention).
TextValue CompleteWithDefaultType(Runtime& rt, TextValue text, std::uint16_t default_type);

}  // namespace vendalo
