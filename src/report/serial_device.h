// Serial output devices: "COM1:9600,8,N,1" opens the port "COM1:" in one
// of the four serial slots of the device table and sets its line from the
// comma list after the colon (speed, data bits, parity, stop bits).
//
// Opening, in order: a free slot (none: 65535); the port, for reading and
// writing, not shared (refused: 171 DEVICETIMEOUT with the port name as
// error detail); queues of 1024 bytes each way; both directions purged;
// time-outs: reads return at once, writes may take 2 ms per byte; then the
// port's line state is read and changed: speed, data bits, parity, stop
// bits from the list, parity checking on, DTR on, RTS off, no flow control
// (neither by CTS/DSR nor by XON/XOFF); the other state bits stay as the
// port had them.  A state the port refuses (a speed it lacks, 9 data
// bits), or a failure of any of these steps, is 65535 and the port is
// closed again.  Ports are written plainly, never overlapped, so a write
// is never left pending.
//
// Writing hands the bytes to the port until it has taken them all.  It
// gives up with 171 and the port name when the port's write limit
// (DeviceTable::serial_write_limit_ms, 1000 ms) has passed with bytes
// still left, or at once when the port times out without taking a byte
// and without any time passing; any other failure of the port is 65535.
// Each call hands the port at most as many bytes as it may take within the
// limit, so no single call waits much longer than the limit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/serial_ports.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint32_t kSerialQueueBytes = 1024;
inline constexpr std::uint32_t kSerialWriteMsPerByte = 2;
// The device's parity letters, in the order of their platform numbers
// E 2, M 3, N 0, O 1, S 4.
inline constexpr TextValue kParityLetters = "EMNOS"_tv;

// The port name of a serial device name: the text up to and including the
// first ":" (a view; the whole name when it has none).
TextValue SerialPortName(TextValue device_name);
// The settings list of a serial device name: the text after the first ":".
TextValue SerialSettingsText(TextValue device_name);

// Changes `s` by the comma list "speed,data bits,parity,stop bits":
//   speed      the decimal number; an empty field keeps the port's speed;
//   data bits  the digit of the field's first character; a field that
//              does not begin with a digit keeps the port's value;
//   parity     the first character, upper-cased, one of "EMNOS"; any other
//              character, and an empty field, select no parity;
//   stop bits  two when the field begins with "2", else one.
// Fields are trimmed of blanks first.
void ApplySerialSettings(TextValue list, LineSettings* s);

// Opens and sets up the port of a serial device name.  The slot number
// (0 to 3), or a code of 128 or more (see above).
std::uint16_t OpenSerialDevice(Runtime& rt, TextValue device_name);

// Writes n bytes to the port of `slot`.  `started` is the clock tick
// (Clock::Ticks) at which the write of the whole text began, so that the
// pieces of one text share one limit.  0, 171 (recorded, with the port
// name of `device_name` as error detail) or 65535.
[[nodiscard]] Code WriteSerialDevice(Runtime& rt, std::uint16_t slot, TextValue device_name,
                                     const char* data, std::size_t n, std::uint64_t started);

// Closes the port of a slot and frees the slot.  0, or 172 (DEVICEIOERROR)
// when the port reported a failure while closing (the slot is free
// anyway).
Code CloseSerialDevice(Runtime& rt, std::uint16_t slot);

}  // namespace vendalo
