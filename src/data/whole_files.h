// Whole-file operations: each opens a file through the stream table, does
// its work and closes it again.  Positions are 32-bit; see
// data/stream_table.h for kAtEnd.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "data/stream_table.h"

namespace vendalo {

class Runtime;

// WriteAt position: the text becomes the whole file (see
// data/file_replacement.h: the old file stays whole when this fails).
inline constexpr std::uint32_t kNewFile = 0xFFFFFFFE;
// ReadWhole count: everything from the offset on.
inline constexpr std::uint16_t kRest = 0xFFFF;

// The file's size in bytes, or 0 when it cannot be opened (the failed open
// is recorded as by StreamTable::Open).
std::uint32_t FileSize(Runtime& rt, TextValue name);
// `count` bytes (kRest: all from `offset` on) as a text on the result
// stack (return convention).  Missing: 145 when the result stack has no
// room (or the rest passes 65535 bytes), 65535 when fewer bytes were read
// than asked or the file cannot be opened (opened with `open_flags`,
// read-only by default, so a failure is recorded unless the quiet bit is
// given).
TextValue ReadWhole(Runtime& rt, TextValue name, std::uint32_t offset, std::uint16_t count,
                    std::uint16_t open_flags = open_flag::kReadOnly);
// The whole file with each CR LF, and then each remaining LF, replaced by
// `separator` (a lone CR stays).  As ReadWhole for failures.
TextValue ReadAsOneLine(Runtime& rt, TextValue name, TextValue separator);
// Writes `text` at `position` (kAtEnd: at the end; kNewFile: the text
// replaces the whole file, in one step); the file is created when missing.
// The number of bytes written, or 65535.
[[nodiscard]] std::uint16_t WriteAt(Runtime& rt, TextValue name, std::uint32_t position,
                                    TextValue text);
// WriteAt, answered as a code: 0, or 131 (File I/O) when not every byte
// was written.
[[nodiscard]] Code WriteText(Runtime& rt, TextValue name, std::uint32_t position, TextValue text);

}  // namespace vendalo
