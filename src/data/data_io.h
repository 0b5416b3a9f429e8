// The file operations of the data-file modules: the one place where the
// dictionary, the open-file table and the index engine meet the
// file-system layer.  Files are named by device names and, once open, by
// stream numbers; every transfer is positioned and reports how many bytes
// it moved, so that callers can tell a short read or write from success
// and choose their own result code (130 for index files, 136 and 137 for
// records).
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

// Opens `name`.  0 and *stream; otherwise the code of the failure (164 when
// the file cannot be opened), which is returned without touching the error
// record (callers record what they report).
[[nodiscard]] Code OpenDataStream(Runtime& rt, TextValue name, DataOpen how,
                                  std::uint16_t* stream);
// Closes an open stream; kNoStream and unknown numbers are ignored.
void CloseDataStream(Runtime& rt, std::uint16_t stream);
// Reads up to n bytes at byte position `pos` into buf; *got receives how
// many (fewer only at the end of the file or on a failure).  0, or the
// code of a failure (130) with *got counting what was read before it.
[[nodiscard]] Code ReadDataAt(Runtime& rt, std::uint16_t stream, std::uint64_t pos, void* buf,
                              std::uint32_t n, std::uint32_t* got);
// Writes n bytes at `pos` (a position past the end fills the gap with zero
// bytes).  0 when every byte was written; otherwise 130 with *put counting
// the bytes written before the failure.
[[nodiscard]] Code WriteDataAt(Runtime& rt, std::uint16_t stream, std::uint64_t pos,
                               const void* buf, std::uint32_t n, std::uint32_t* put);
// Size of the open file in bytes.  0 or 130.
[[nodiscard]] Code DataStreamSize(Runtime& rt, std::uint16_t stream, std::uint64_t* size);
// The next line of a stream opened for reading, without its line end (CR
// LF, a lone LF or a lone CR), as a temporary on the result stack; missing
// 130 at the end of the file.
TextValue ReadDataLine(Runtime& rt, std::uint16_t stream);

// File-system queries and changes by name.
bool DataFileExists(Runtime& rt, TextValue name);
// 0, or 148 when the platform refuses.
[[nodiscard]] Code DeleteDataFile(Runtime& rt, TextValue name);
// 0, or 65535 when the platform refuses (an existing `to` is refused).
[[nodiscard]] Code RenameDataFile(Runtime& rt, TextValue from, TextValue to);

// Names (results are temporaries on the result stack).
// The first of: `name` itself, then each folder of the comma list `folders`
// joined with it, that exists; the empty text when none exists.
TextValue SearchAlongFolders(Runtime& rt, TextValue folders, TextValue name);
// folder + "\" + name (forward slashes become backslashes; no separator is
// added when either is empty, the folder ends with one or the name begins
// with one).
TextValue JoinFolder(Runtime& rt, TextValue folder, TextValue name);
// A fresh name "tmpN.EXT" at the root (N random, 0 to 32767) that names no
// existing file.
TextValue FreshTemporaryName(Runtime& rt, TextValue extension);

}  // namespace vendalo
