// The action handler of a maintenance window ("MantAction") and its
// next-action hook.
//
// MaintenanceAction, by the action's low byte; after every case whose
// result is 0 the mode rules run with the new mode and the status is
// refreshed:
//   18      the current field's sub-window (WINDOWS$)
//   19      F1: the current field's sub-windows (OpenFieldWindow)
//   21      Esc: cancel (below); 0 shows the fields again with rule 1
//   23, 24  nothing
//   25      button k: 7 search by fields (mode 3 on success); 101 the
//           status button: in index search the next index, all fields
//           shown, mode 2; any other k its record operation
//   27      the next index;  28 close request: the window record goes and
//           the result 4 lets the window close;  30: 126;  41 seek the
//           typed key;  42 the record operation of SVE;  91 the preload step
//   other   Enter (next field, _LASTKEY 0) on a linked field (flag 256)
//           holding a value opens its sub-window; otherwise the default
//           action handler, then the mode rules for the move (past the last
//           field counts as field 65535)
// Cancel: in modes 3 and above the data counts as changed with mode flag
// 0x80, else when the record differs from the record as read; changed data
// asks "Posible loss of data. Please Confirm" (message 0018): Yes puts the
// record back as read, No gives 1.  Without a file, in modes 0 and 1, and
// in index search the result is 8 (the window closes); otherwise the mode
// becomes 2 (from 3 and above) or 0.
//
// MaintenanceNextAction (mode before, mode after, action):
//   after 2 and action 2           27 (next index)
//   after 3, before 2, action below 256 and not 41   41 (seek)
//   after 6 or 14, action not 42   42 (save)
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;
struct WindowRecord;

[[nodiscard]] Code MaintenanceAction(Runtime& rt, std::uint16_t action);
std::uint16_t MaintenanceNextAction(Runtime& rt, std::uint8_t mode_before,
                                    std::uint8_t mode_after, std::uint16_t action);

// Enter on a linked field: the WINDOWS$ item of field n split at ";", its
// last entry a condition (true when empty, or when it is a window itself:
// the only entry, or an applet's name).  True: the
// field goes into the window record's work value and the first entry runs:
// a calculator applet as F1 runs it (OpenFieldWindow, its total stored into
// the field), a typed command as its type says, an entry without a type as
// the arguments of a maintenance window (mode 102, its value handed back by
// the preload step when this window is active again); a result below 122
// gives 32.  False: the field is stored again empty (rule 17), 126 when
// that succeeds.  In MaintenanceAction an applet that is done goes on as
// the Enter's move to the next field.
[[nodiscard]] Code OpenLinkedField(Runtime& rt, std::uint16_t n);

// Whether the Enter just typed confirms a value (not blank) in the current
// field of `rec` when that field is linked to a sub-window: Enter then runs
// the field's window (OpenLinkedField).
bool LinkedFieldEntered(Runtime& rt, const WindowRecord& rec);

}  // namespace vendalo
