// The device record: one open output device with its page, line and
// column counters, and the system variables that mirror them.
//
// A record is made by OpenDevice and ended by CloseDevice
// (report/output_device.h).  Its name is kept in a memory block of owner
// kDeviceNameOwner, which CloseDevice releases, so a record that is never
// closed shows up as a leaked block at shutdown.  A record has one owner:
// it can be moved but not copied.
//
// A record whose last result is not 0 refuses further output: every write
// answers that result.
//
// A file device writes through to its stream, so a failing write answers
// at once.  A device that rewrites a plain file (report/output_device.h)
// writes a temporary file beside it instead (`temporary`), which takes the
// place of the old file (`replaces`) only when the device is closed after
// FinishDevice went well (`finished`) and nothing failed; otherwise the
// temporary file is removed and the old file stays as it was.  Appending
// devices and printer ports write their file itself, which can be read at
// any time.  One whose owner sets
// `hold_output` (a print document on the device it opened itself) holds
// its output in the name block instead (`pending` bytes after the name and
// a NUL) and writes the stream in blocks of up to kDeviceBufferSize bytes;
// CloseDevice writes what is left, so the output is complete in the file
// once the device is closed, and a failing write answers at the write that
// fills a block or at the close.
#pragma once

#include <cstdint>
#include <string>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kDeviceNameOwner = 21;  // memory-block owner of device names
inline constexpr std::uint16_t kNoDeviceHandle = 0xFFFF;
inline constexpr std::uint16_t kDeviceBufferSize = 8192;

struct DeviceRecord {
  std::uint8_t kind = 0;              // report/device_spec.h device_kind
  std::uint16_t handle = kNoDeviceHandle;  // stream number (files) or serial slot
  std::uint16_t printer_type = 0;     // 0 to 6
  Code last_result = 0;               // of the last operation
  std::uint16_t lines_per_page = 0;   // 0: no paging
  std::uint16_t width = 0;            // 0: no width
  std::uint16_t step = 1;             // line step, for the print documents
  bool view = false;                  // show the output when finished
  std::uint16_t page = 1;
  std::uint16_t line = 1;
  std::uint16_t column = 1;
  char* name_block = nullptr;         // the device name (owner kDeviceNameOwner)
  std::uint16_t name_length = 0;
  std::uint16_t pending = 0;          // output bytes held in the block
  bool hold_output = false;           // hold file output in blocks (above)
  bool finished = false;              // FinishDevice went well
  std::string replaces;               // a rewritten file: the file to replace
  std::string temporary;              // ... and the file written meanwhile

  DeviceRecord() = default;
  DeviceRecord(const DeviceRecord&) = delete;
  DeviceRecord& operator=(const DeviceRecord&) = delete;
  DeviceRecord(DeviceRecord&& other) noexcept { *this = static_cast<DeviceRecord&&>(other); }
  DeviceRecord& operator=(DeviceRecord&& other) noexcept;

  // The device name (a view of the block; empty once released).
  TextValue name() const { return name_block ? TextValue(name_block, name_length) : TextValue(); }
  // The output held back (kDeviceBufferSize bytes of room); null without
  // a name block or when output is not held.
  char* held() const {
    return name_block && hold_output ? name_block + name_length + 1 : nullptr;
  }
  bool printer_codes() const;
  bool is_open() const { return handle != kNoDeviceHandle; }
};

// Copies `name` into a new block of owner kDeviceNameOwner for the record
// (with room for the held output), releasing the one it had; nothing is
// held then.  0, or 145 when no block can be had.
[[nodiscard]] Code KeepDeviceName(Runtime& rt, DeviceRecord* d, TextValue name);
// Returns the name block (nothing when there is none).
void ReleaseDeviceName(Runtime& rt, DeviceRecord* d);

// Sets _DEVHIG, _DEVWID, _DEVLIN, _DEVPOS and _DEVPAG to the record's
// lines per page, width, line, column and page.
void PublishDevice(Runtime& rt, const DeviceRecord& d);

// Counter moves (no output):
// The next line at column 1; past the lines per page (when set) the line
// is 1 again on the next page.
void NextDeviceLine(DeviceRecord& d);
// Counts `text` as written: a CR LF pair moves to the next line; any other
// byte takes one column, first moving to the next line when the width is
// set and the column has passed it.  Counters stop at 65535.
void CountDeviceText(DeviceRecord& d, TextValue text);

}  // namespace vendalo
