// The command table: which action a click on a control gives, by the
// control's identifier.
#pragma once

#include <cstdint>

namespace vendalo {

// The action code of a click on control `id`; 0 when the control has none.
//   1500..1699  16, argument id - 1500      1700..1949  15, argument id - 1700
//   3000..3020  25, argument id - 3000      3100 25/100, 3101 25/101
//   3600..3649  43, argument id - 3600      3650 and up 44, argument (id - 3650) mod 256
std::uint16_t CommandAction(std::uint16_t id);

}  // namespace vendalo
