// How line settings become a termios state and back (host serial ports).
// Kept apart from the port so that the mapping can be checked on its own:
// a pseudo-terminal, which the tests use, keeps only some of the fields
// (it always reports 8 data bits and no parity).
#pragma once

#include <termios.h>

#include "platform/serial_ports.h"

namespace vendalo {

// The speed code for bits per second; false for a speed termios lacks.
bool TermiosSpeed(std::uint32_t bps, speed_t* code);
std::uint32_t TermiosBps(speed_t code);

// Changes `t` to the settings `s`: byte-transparent (no line editing,
// echo, signals or translation in either direction), receiver on, modem
// status ignored, reads return at once; size, parity, stop bits, parity
// checking and flow control from `s`.  Other fields stay as they were.
// REQUIRES: `s` has been checked (speed known, 5..8 data bits, 1 or 2
// stop bits, parity 0..4).
void ApplyLineSettings(const LineSettings& s, speed_t speed, termios* t);
// The settings a termios state stands for (the modem lines excepted).
LineSettings ReadLineSettings(const termios& t);

}  // namespace vendalo
