// The first command: step 8 of the runtime entry.
//
// Building it: the application entry's own command, unchanged; else the
// /APSTART: value; else the template "\\MENU" with each backslash taking
// the next character of the application prefix (ORMENU for OR).  A
// command that does not come from the entry stands only when a file named
// after its first comma field with extension "PMT", or else "PPN", is
// found under its bare name or in the document folders.
//
// Running it: with a /RUN: value, bit value 8 of _SCRSTAT is set and that
// value runs as a typed command; otherwise the first command runs as a
// menu command; with neither the result is 163.  A non-zero result is
// shown (once) in the error message box.  After 0, while a window is open,
// the message loop runs until no window is left or a quit arrives.
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;
class EntryState;

inline constexpr TextValue kDefaultMenuTemplate = "\\\\MENU"_tv;
// _SCRSTAT while a /RUN: command runs.
inline constexpr std::int32_t kRunOptionScreenBit = 8;

// The first command (one temporary, return convention); empty when there
// is none.
TextValue BuildFirstCommand(Runtime& rt, const EntryState& entry);

// Runs the first command of the application described by `entry` and the
// message loop; the run result that shutdown turns into the exit code.
[[nodiscard]] Code RunFirstCommand(Runtime& rt, const EntryState& entry);

}  // namespace vendalo
