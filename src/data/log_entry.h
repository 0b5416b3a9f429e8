// Log entries: dated notes appended to a log file (the runtime's
// assertion reports, the application's own log).
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Appends to the log file `log_name` (empty: string list 9 element 10 when
// that is not empty, else the application prefix followed by "log.txt",
// at the root):
//   "*****************************\r\n Date:<date> - Time:<hh:mm> - User:0\r\n"
//   <text>
//   "\r\n**********************\r\n\r\n"
// with today's date in date form 2 (10 characters, in the order of the
// language) and the time of day.  The file is created when missing.  0, or
// 164 (File Not Found) with the log name as error detail when it cannot
// be opened, 131 when the entry is not written whole.
[[nodiscard]] Code LogEntry(Runtime& rt, TextValue text, TextValue log_name);

}  // namespace vendalo
