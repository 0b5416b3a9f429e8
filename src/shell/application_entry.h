// The application entry of Vendalo: sets the runtime's sizes and calls the
// runtime entry with the application's code, description, first command,
// start flags and event handler.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;
class Process;

inline constexpr const char* kApplicationCode = "OR0000";
inline constexpr const char* kApplicationDescription = "Vendalo";
inline constexpr const char* kApplicationFirstCommand = "ORVIK-I,1";
inline constexpr std::uint8_t kApplicationStartFlags = 2;  // load the dictionary
inline constexpr std::uint16_t kApplicationResultSlots = 512;

// Runs Vendalo on `rt` (core stores not yet created) for `process`; the
// runtime entry's result, which is the process exit code.
[[nodiscard]] Code ApplicationEntry(Runtime& rt, const Process& process);

// The application's event handler: on the ready event (low four bits 2) it
// runs the calculation files; every other event answers 0.
Code ApplicationEventHandler(Runtime& rt, int event);

// The ready-event work: the calculation files "%APNAME%CLCUSR.DAT" and,
// when that answers 0, "%APNAME%CLCFIX.DAT", then "PRN$='CON'".  NOT DONE
// YET: it needs the expression evaluator; until then it does nothing and
// answers 0.
Code RunReadyCalculations(Runtime& rt);

}  // namespace vendalo
