// Whether printing goes to a file: the option /MODE:PRNTOFILE of the
// command line (environment element 1).  With it every serial device
// becomes a file with printer codes, and every device with printer codes
// writes to the file "unixprn.txt".
//
// INTERIM: the command-line option lookup is not on this branch yet; this
// reads the option itself.  When it is, the body becomes
//   OptionPosition(rt, opt::kMode, kModeValues) == kModePrintToFile
// (shell/command_line.h) and nothing else changes.
#pragma once

#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The values MODE may take, by position; PRNTOFILE is the second.
inline constexpr TextValue kPrintModeValues = "ADMIN,PRNTOFILE"_tv;
inline constexpr std::uint16_t kPrintModeToFile = 2;

// True when the value of MODE (found as MODE: or MODE=, else as mode: or
// mode=, then cleaned) is the second item of kPrintModeValues.  Leaves the
// result stack as it found it.
bool PrintToFileMode(Runtime& rt);

}  // namespace vendalo
