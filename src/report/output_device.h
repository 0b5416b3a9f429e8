// Output devices: open a device from its device specification, write text to it
// with page, line and column counters, position it, finish and close it.
//
// Devices (report/device_spec.h):
//   - files: plain files, printer ports (LPT1..., lp0..., usb0...) and, with
//     /MODE:PRNTOFILE, serial devices; written through the stream table at
//     the end of the file;
//   - serial ports (report/serial_device.h);
//   - the console, PDF and the platform printer, which this system does not
//     have: they answer 148 (FEATUREREMOVED), recorded with the feature's
//     name as error detail: "DevConInit", "DevConPrint", "DevConManage" for
//     the console, "Pdf_DevInit", "Pdf_DevPrint" for PDF, "WINPRN" for the
//     platform printer.
// Every error is also the record's last result, after which the device
// refuses further output and every operation but Close answers it.  The
// counters are published in _DEVHIG, _DEVWID, _DEVLIN, _DEVPOS and _DEVPAG
// after every open, write and position.
//
// None of these leaves anything on the result stack.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "report/device_record.h"

namespace vendalo {

class Runtime;

// The file that the printer names lp0-lp2 and usb0-usb4 (and, with
// /MODE:PRNTOFILE, every device with printer codes) write to.
inline constexpr TextValue kUnixPrinterFile = "unixprn.txt"_tv;
inline constexpr TextValue kUnixPrinterNames = "lp0,lp1,lp2,usb0,usb1,usb2,usb3,usb4"_tv;
// Plain files with these extensions (any letter case) are appended to;
// every other plain file is rewritten.
inline constexpr TextValue kAppendExtensions = "log,out"_tv;

// Opens the device of `spec` into `*d` (a record that is not open; one
// that still is, is closed first):
//   1. the name, kind and printer type from the device specification; page, line
//      and column 1; step, view, lines per page and width from the options,
//      else lines per page from entry 11 and width from entry 10 of the
//      printer table;
//   2. files: lp0... and usb0... (and with /MODE:PRNTOFILE every device
//      with printer codes) open "unixprn.txt"; for a printer port a
//      non-empty text variable named after the device plus "$" (LPT1$)
//      names the file instead; the file is opened for writing at its end
//      (created when missing) and a device with printer codes is sent
//      entries 1, 3, 5, 7 and 9 of its printer type.  A plain file (also
//      "unixprn.txt" of a serial device under /MODE:PRNTOFILE) is
//      rewritten unless its extension is "log" or "out": the output goes
//      to a fresh temporary file in the same folder
//      (data/file_replacement.h), and the old file is left alone until
//      CloseDevice replaces it.  A name that cannot be replaced that way
//      (an existing folder or read-only file, a name too long for a
//      temporary beside it) is deleted and opened in place, which fails
//      as an open of it does;
//   3. serial ports are opened and set up; console, PDF and the platform
//      printer answer 148.
// Returns the last result: 0, the stream table's 65535 for a file that
// cannot be opened (164 and the name are then in the error record), 171 or
// 65535 for a serial port, 148, or 145 when the name cannot be kept.
[[nodiscard]] Code OpenDevice(Runtime& rt, TextValue spec, DeviceRecord* d);

// Writes a text.  With a width set, a text whose first line would pass the
// width from the current column is written in two pieces, the first ending
// at the width.  Each piece is translated (report/device_translation.h)
// and sent whole; then the counters move (CountDeviceText) and, with a
// width set, a column past the width writes CR LF at once.  A file must
// take every byte (else the stream table's code, 65535); serial ports as
// in report/serial_device.h.  A missing text answers its code and changes
// nothing.
[[nodiscard]] Code WriteDevice(Runtime& rt, DeviceRecord& d, TextValue text);

// Moves to line `line`, column `column` by writing line breaks and blanks:
// a line past the lines per page (when set) counts from the top of the
// next page (line − lines per page), and a column past the width (when
// set) is column − width of the next line; then CR LF is written until the
// column is not right of `column` and the line is `line` (without paging:
// at least `line`), then blanks up to the column.  Line and column 0 count
// as 1.
[[nodiscard]] Code PositionDevice(Runtime& rt, DeviceRecord& d, std::uint16_t line,
                                  std::uint16_t column);

// Ends the output: a device with printer codes is sent entry 1 of its
// printer type, and the output counts as complete (CloseDevice).  A file (not a printer port) with view on would be shown
// to the user, which needs a child process this system does not have; that
// is passed over without an error.
[[nodiscard]] Code FinishDevice(Runtime& rt, DeviceRecord& d);

// Closes the device: unless its last result is an error, a device with
// printer codes is sent entries 1, 3, 5, 7 and 9 again; then the file or
// serial port is closed and the name released.  A device that rewrites a
// plain file puts its temporary file, flushed, in the old file's place
// only when FinishDevice went well and nothing failed since (the last
// result, sending, writing the held output, flushing, closing); otherwise
// (a job that ended in error is closed without finishing) nothing more is
// sent or written, the temporary file is removed and the old file stays as
// it was.  A record that is not
// open only has its name released.  0, or the first failure (sending, or
// 131 / 172 from closing; 131 also when the old file cannot be replaced,
// recorded with its name); the device is closed in any case.
Code CloseDevice(Runtime& rt, DeviceRecord& d);

}  // namespace vendalo
