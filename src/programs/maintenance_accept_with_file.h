// The accept program with a file (AcceptRun with more than three arguments
// and a mode other than 8): a form over a screen definition and its data
// file, opened like a maintenance window but driven by the accept dialog's
// actions, whose confirmation is handed to a processing routine.
//
// AcceptWithFileProgram (arguments, mode), registered as program type 3:
// the kind of processing comes from the definition: ACCEPT_PRC% when not
// 0, else the first of STEPS$, PRCNAME$, DOCNAME$, PARM_FILE$ that is not
// empty gives 7, 6, 5 or 4; then AcceptWithFile.
//
// AcceptWithFile (arguments, flags, routine): geometry column offset 0,
// row offset 1, two bottom rows; the window opens as in maintenance
// (OpenMaintenanceWindow, the accept dialog's window procedure); the
// routine must be registered (else 163 with "ACCEPT_PRC%" as detail); for
// routine 4 PARM_FILE$ is evaluated first; the accept action handler is
// installed with the routine as its data, an "Ok" button is added, all
// fields are shown (rule 6) and the window is shown.  Any failure closes
// the window again.  It returns at once: the window lives under the
// caller's modal loop.
//
// The routines are entries 4 to 7 of the hook table.  When the accept
// handler begins to close the window (Ok, Esc, the close request) the
// routine is called with that action and its result (bit 16 cleared) is
// the handler's: 8 or 24 closes the window, 0 keeps it open.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

using AcceptFileRoutine = Code (*)(Runtime& rt, std::uint16_t action);

namespace accept_kind {
inline constexpr std::uint16_t kParameterFile = 4;  // PARM_FILE$
inline constexpr std::uint16_t kDocument = 5;       // DOCNAME$
inline constexpr std::uint16_t kProcess = 6;        // PRCNAME$
inline constexpr std::uint16_t kSteps = 7;          // STEPS$
}  // namespace accept_kind

// Registers (or with null removes) the routine of a kind from 4 to 7.
void RegisterAcceptFileRoutine(Runtime& rt, std::uint16_t kind, AcceptFileRoutine routine);

[[nodiscard]] Code AcceptWithFile(Runtime& rt, TextValue arguments, std::uint16_t flags,
                                  std::uint16_t routine);

[[nodiscard]] Code AcceptWithFileProgram(Runtime& rt, TextValue arguments, std::uint16_t mode);

}  // namespace vendalo
