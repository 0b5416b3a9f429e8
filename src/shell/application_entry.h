// The application entry of Vendalo: sets the runtime's sizes and calls the
// runtime entry with the application's code, description, first command,
// start flags and event handler.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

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
// when that answers 0, "%APNAME%CLCFIX.DAT"; then, whatever they gave,
// "PRN$='CON'" (the console becomes the print device).  The calculation
// files' result.
Code RunReadyCalculations(Runtime& rt);

// The application's program runner: MantMain runs file maintenance with
// mode 86, MantMovs the document program, every other type goes to the
// dispatcher.  A non-zero result is shown in the error message box; the
// runner then answers 0, so a failed program never ends the menu that
// started it.
Code ApplicationProgramRunner(Runtime& rt, std::uint32_t command_code, TextValue arguments);

}  // namespace vendalo
