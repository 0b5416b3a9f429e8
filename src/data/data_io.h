// Positioned transfers for the data-file modules, over the stream table
// (data/stream_table.h).  Each transfer reports how many bytes it moved, so
// that callers can tell a short read or write from success and choose their
// own result code (130 for index files, 136 and 137 for records).  Opens
// are quiet: a failure's code is returned, and the caller records what it
// reports.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kNoStream = 0xFFFF;

// How OpenDataStream opens a file.
enum class DataOpen : std::uint8_t {
  kReadWrite,  // update access; a missing file is created empty
  kReadOnly,   // no update access; a missing file is an error
  kCreate,     // update access on a new empty file (an existing one is emptied)
};

// 0 and *stream; otherwise the stream table's code (163 bad name, 168 no
// free entry, 164 the file cannot be opened), nothing recorded.
[[nodiscard]] Code OpenDataStream(Runtime& rt, TextValue name, DataOpen how,
                                  std::uint16_t* stream);
// Closes an open stream; kNoStream and the standard streams are ignored.
// 0, or 131 when the platform reported a failure while closing.
Code CloseDataStream(Runtime& rt, std::uint16_t stream);
// Reads up to n bytes at byte position `pos`; *got receives how many
// (fewer at the end of the file or after a failure).
void ReadDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos, void* buf,
                std::uint32_t n, std::uint32_t* got);
// Writes n bytes at `pos` (a position past the end fills the gap with zero
// bytes).  True when every byte was written.
[[nodiscard]] bool WriteDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos,
                               const void* buf, std::uint32_t n);
// Size of the open file in bytes; false when the platform cannot say.
[[nodiscard]] bool DataStreamSize(Runtime& rt, std::uint16_t stream, std::uint32_t* size);
// True when a file or folder of that name exists.
bool DataFileExists(Runtime& rt, TextValue name);

}  // namespace vendalo
