// The runtime's program dispatcher: the runner of typed commands that the
// application hands every type it does not run itself.
//
//   type                      effect
//   1 Menu                    the menu program (programs/menu_program.h)
//   3 AcceptRun               the accept program with default mode 82
//   5 MantMain, 7 MantMovs    their registered programs (mode 86, 0)
//   10 PrcExec, 13 Copy,
//   14 FileTrans, 17 FontSet  0: nothing is run
//   11 Report, 12 Reorg       their registered programs
//   15 Help                   the registered help program, then 0
//   every other type, and a name not in the list:
//                             163 with "Process not defined" as detail
// A registered program that is missing gives 163 with "Process not
// defined (NAME)" (programs/program_runner.h); Help too, so that a help
// entry says it does nothing instead of doing nothing quietly.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code Dispatch(Runtime& rt, std::uint32_t command_code, TextValue arguments);

// The AcceptRun arguments that ask for the simple accept form: at most
// this many comma fields, or this mode.
inline constexpr std::uint16_t kSimpleAcceptFields = 3;
inline constexpr std::int32_t kSimpleAcceptMode = 8;

// AcceptRun: comma field 7 of the arguments is the mode (0: `default_mode`).
// At most 3 comma fields, or mode 8: the simple accept form of the
// definition the arguments name (field 1 the name, "PPN" when it has no
// extension; field 2 the section), with ACBOUND$ as its accept specification
// (empty: 163 "ACBOUND$"), WINNAME$ its title and ACCEPT_PRC% its
// processing routine, of which this system registers none (163
// "ACCEPT_PRC%" once the form gave values).  Otherwise the accept program
// with a file that file maintenance registers as type 3, with the mode;
// without it 163 "ACCEPT_PRC%".
[[nodiscard]] Code RunAcceptRun(Runtime& rt, TextValue arguments, std::uint16_t default_mode);

}  // namespace vendalo
