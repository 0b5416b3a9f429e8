// The CALL and LOCALVARS statements, which pass arguments from one run to
// another through the argument stack (string list 35).
//
// Call specification (the operand of CALL):
//   ENTRY[,FILE[,LOCAL]] [ARG,ARG...] [ignored]
// The first word (up to the first space outside quotes) holds the fields
// entry, file and local; the second word is the argument list.  Entry and
// file are each evaluated: a text result is used, any other outcome uses
// the field's own characters, so 'SUB1', SUB1 and a text variable all name
// an entry (a failed evaluation leaves no trace in the error record).
// Local: absent means 1; present, a number other than 0 means 1, and 0, a
// text or a failed evaluation mean 0.  The arguments are evaluated left to
// right and pushed (script/script_values.h); at most 16 are pushed and the
// rest are not evaluated.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kMaxCallArguments = 16;

// Carries out CALL with its (already substituted) call specification:
// evaluates and pushes the arguments, runs the entry (script/script_runner.h)
// and checks that the called run took every argument.
//   147 (no detail)          empty entry and file
//   the argument's code      an argument fails to evaluate (nothing runs)
//   147 "LOCALVARS"          the run gave 0 but left the argument stack at
//                            another depth than before the arguments
//   the run's code           otherwise
// Whatever the outcome, the argument stack is cut back to its depth before
// the CALL, so that arguments nobody took do not reach a later LOCALVARS.
[[nodiscard]] Code RunCallStatement(Runtime& rt, TextValue call_spec);

// Carries out LOCALVARS with its (already substituted) comma list of
// names: from the last name to the first, each takes the top of the
// argument stack (the empty text when it is empty; the null marker as it
// is) and the value is assigned to it, creating the variable when needed;
// so the first name receives the first argument of the CALL.  Names are
// trimmed of blanks.  128 for a name that is no variable name (nothing more
// is assigned); an assignment's error code.
[[nodiscard]] Code RunLocalVars(Runtime& rt, TextValue names);

}  // namespace vendalo
