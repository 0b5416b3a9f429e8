// The default action handler: what an action does in a window whose
// record has no handler of its own (or the 0x80 flag), and what handlers
// fall back to for the generic moves.
//
//   1, 31  next field: the work value is cleared; the next editable field
//          in edit order after the current one becomes current
//          (SetCurrentField) and takes the focus; when there is none, the
//          current field's leave check runs and, when it passes, the result
//          is 64 (form completed)
//   2, 32  the previous editable field in edit order becomes current
//   22     in a window whose file number is 4 the first editable field in
//          edit order becomes current; otherwise 64
//   20     the current field's value is taken again from its control
//   30     126: the refused move is shown (with the leave check's detail)
//   38, 91, 92, 95  0: notices of focus and activation ask nothing
//   other  163
// Inside the line area of a document (WindowLinks::LineArea) the order is
// that of the line area's editable fields and wraps around (past the last
// to the first, before the first to the last); a wrap sets bit value 16 of
// _SCRSTAT.  Outside it the line area's fields are not visited.  A result
// of 126 is reported through action 30 (ReportRejection) unless it was
// already.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code DefaultActionHandler(Runtime& rt, std::uint16_t action);

// The field that a move from `current` reaches in edit order: forward or
// backward among the editable fields of the current window record's screen
// (line area rules above); 0 when there is none.  `wrapped` tells whether
// the move wrapped around inside the line area.
std::uint16_t FieldInEditOrder(Runtime& rt, std::uint16_t current, bool forward,
                               bool* wrapped = nullptr);

}  // namespace vendalo
