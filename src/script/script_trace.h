// The statement trace: while bit 8 of _TRACE is set, every statement about
// to be carried out adds one line "%u\t%s %s\r\n" to the file "PrcLog.txt"
// (opened by that bare name, so at the device root; created when missing):
// its statement number, its keyword (empty for an expression statement)
// and its text.  Write errors are ignored; they touch neither the error
// record nor the detail.
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::int32_t kTraceStatementsBit = 8;
inline constexpr char kTraceFileName[] = "PrcLog.txt";

// True while statements are traced.
bool TracingStatements(Runtime& rt);

// Appends one trace line.
void TraceStatement(Runtime& rt, std::uint16_t number, TextValue keyword, TextValue text);

}  // namespace vendalo
