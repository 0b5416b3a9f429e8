// Device specifications: the text that names an output device and its page
// layout, such as "LPT1 /LP:66 /WD:132", and the kind of device a name
// stands for.
//
// The name is the text before the first of "/LP", "/WD", "/ST" and "/VW"
// (exact case), trimmed; an empty name is "CON".  The options are read as
// the command line's options are (NAME:value or NAME=value, values cleaned;
// shell/command_line.h):
//   LP  lines per page (0: no paging)     WD  width in columns (0: no width)
//   ST  line step (default 1)             VW  view the output when closed
// LP and WD default to the printer table (report/printer_table.h).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Kind flags of a device (combined).  kAny is set on every kind; the
// platform printer is kAny alone.
namespace device_kind {
inline constexpr std::uint8_t kFile = 1;
inline constexpr std::uint8_t kConsole = 2;
inline constexpr std::uint8_t kPrinterPort = 4;
inline constexpr std::uint8_t kSerial = 8;
inline constexpr std::uint8_t kPdf = 32;
inline constexpr std::uint8_t kPrinterCodes = 64;
inline constexpr std::uint8_t kAny = 128;
}  // namespace device_kind

// The devices a user can pick from; the first is the default.
inline constexpr TextValue kDeviceList =
    "CON,LPT1,LPT2,LPT3,LPT4,LPT5,LPT6,PDF,TXT,COM1:,COM2:,DEV,WINPRN"_tv;
// Printer types 1 to 6 are these names, by position; every other name has
// type 0.
inline constexpr TextValue kPrinterTypeNames = "LPT1,LPT2,LPT3,LPT4,LPT5,LPT6"_tv;
// The platform printer, a device only while _SYSCOMPAT has this bit.
inline constexpr TextValue kPlatformPrinterName = "WINPRN"_tv;
inline constexpr std::int32_t kSysCompatPlatformPrinter = 128;

// A device specification taken apart.  `name` is a view into the device specification
// (or of the constant "CON"); the numbers are the options as given.
struct DeviceSpec {
  TextValue name;
  bool has_lines_per_page = false;
  std::uint16_t lines_per_page = 0;
  bool has_width = false;
  std::uint16_t width = 0;
  std::uint16_t step = 1;
  bool view = false;
};

// The device name of a device specification (a view; "CON" when empty).
TextValue DeviceSpecName(TextValue spec);

// Takes a device specification apart.  An option with an empty value counts as
// not given; numbers are read as decimal integers held to 0..65535 (no
// digits: 0); VW is on when its value begins with one of the characters of
// the first comma field of catalog text 0011 ("Yy").  0, or the code of a
// missing `spec`, or 145 when the result stack is full.  Leaves the result
// stack as it found it.  `out->name` lives as long as `spec`; reading VW
// may load the message catalog, which changes the string area, so a `spec`
// that lies there must be copied first.
[[nodiscard]] Code ParseDeviceSpec(Runtime& rt, TextValue spec, DeviceSpec* out);

// The kind flags of a device name:
//   "CON" (the first blank-separated word) or empty   console (2)
//   "LPT", "lp" or "usb" and then only characters below ":", such as
//   LPT1, lp0, usb2                                  printer port (1+4+64)
//   "COM", one character, ":" at the start            serial (8+64); with
//                                                     print_to_file a file
//                                                     with printer codes (1+64)
//   "WINPRN" with platform_printer                    platform printer (0)
//   an extension "PDF" in any letter case             PDF (32)
//   anything else                                     plain file (1)
// each with kAny added.
std::uint8_t DeviceKindOf(TextValue name, bool print_to_file, bool platform_printer);
// DeviceKindOf with the runtime's settings: PrintToFileMode and bit 128 of
// _SYSCOMPAT.
std::uint8_t DeviceKind(Runtime& rt, TextValue name);

// Whether printing goes to a file: the option /MODE:PRNTOFILE of the
// command line.  With it every serial device becomes a file with printer
// codes, and every device with printer codes writes to "unixprn.txt".
bool PrintToFileMode(Runtime& rt);

// 1 to 6 for LPT1 to LPT6 (exact), else 0.
std::uint16_t PrinterTypeOf(TextValue name);

// The extension of a file name (after its last "." that follows the last
// "\" or "/"), a view; empty when it has none.
TextValue DeviceNameExtension(TextValue name);

}  // namespace vendalo
