// The status of a maintenance window and the mode rules.
//
// RefreshStatus (mode or 255, extra text): the mode is set (255 keeps it);
// the bar's disable masks are applied for it (bar 2: FND, IMP and PRN are
// disabled in modes 0 to 7 when FASTFIND$, LOAD_IMPORT$ or DOC$ is empty,
// SVE and DDE when the file's last status is 2); the status button reads
// "[ n ]" with the index number (screens without a line area); the status
// line holds the mode text, the extra text and STATMSG$ (each may be a
// four-digit message code); with mode flag 0x04 the field controls are
// enabled by mode; the focus goes back to the current field.
//
// Mode rules (ApplyModeRules), after a move from field `from` to field `to`
// (65535: past the last field) or an operation:
//   requested 255 derives the mode from the move: in index search a field
//   inside the current key keeps 2, one outside it gives 3; past the last
//   field gives 6 (from editing or a new record) or 3 (from index search);
//   otherwise the mode stays (editing stays editing, a new record stays 8).
//   The allowed fields: mode 2 the current key's; modes 0, 1 and 3 the
//   editable fields outside the current key and outside key 1; mode 8
//   every editable field (entering 8 puts the cursor on the first).  A
//   current field that is not allowed is left for the first allowed one
//   after it in edit order; a move backwards onto a field that is not
//   allowed stays where it was.
// Field enabling (mode flag 0x04): fields outside the current key are
// enabled in every mode but 2; fields of the key only in 2 and modes with
// bit 8.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code RefreshStatus(Runtime& rt, std::uint8_t mode, TextValue extra = TextValue());

// Returns the mode the rules settle on (also stored in the window record).
std::uint8_t ApplyModeRules(Runtime& rt, std::uint8_t requested, std::uint16_t from,
                            std::uint16_t to);

// True when field n takes input in `mode`.
bool FieldAllowed(Runtime& rt, std::uint8_t mode, std::uint16_t n);

}  // namespace vendalo
