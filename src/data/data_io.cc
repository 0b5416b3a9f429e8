/*
 * Moves blocks with 32-bit lengths through a stream table whose calls take 16-bit counts. Opening
 * yields the stream number that the transfers, the size query and the close then take. Reads and
 * writes advance piece by piece and stop at the first piece that comes up short.
 */
#include "data/data_io.h"

#include <algorithm>

#include "core/runtime.h"
#include "data/file_queries.h"
#include "data/stream_table.h"
#include "platform/file_system.h"

namespace vendalo {

namespace {

// Transfers go through the table in pieces that its 16-bit counts hold.
constexpr std::uint32_t kPiece = 0x8000;

}  // namespace

Code OpenDataStream(Runtime& rt, TextValue name, DataOpen how, std::uint16_t* stream) {
  std::uint16_t flags = open_flag::kQuiet;
  if (how == DataOpen::kReadWrite) flags |= open_flag::kReadWrite;
  if (how == DataOpen::kReadOnly) flags |= open_flag::kReadOnly;
  if (how == DataOpen::kCreate) flags |= open_flag::kWrite;
  std::uint16_t s = rt.store<StreamTable>().Open(name, flags);
  // Open answers with one number for both outcomes: from kFirstFile up to kEntries - 1 it is a
  // stream, from kEntries on a result code.
  if (s < StreamTable::kFirstFile || s >= StreamTable::kEntries) {
    *stream = kNoStream;
    // "CON" is no data file.
    if (s < StreamTable::kFirstFile) return rc::kFileNotFound;
    return s;
  }
  *stream = s;
  return rc::kOk;
}

Code CloseDataStream(Runtime& rt, std::uint16_t stream) {
  // Ignoring kNoStream lets a caller close unconditionally, even after a failed open.
  if (stream == kNoStream || stream < StreamTable::kFirstFile) return rc::kOk;
  return rt.store<StreamTable>().Close(stream);
}

void ReadDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos, void* buf,
                std::uint32_t n, std::uint32_t* got) {
  StreamTable& st = rt.store<StreamTable>();
  char* out = static_cast<char*>(buf);
  *got = 0;
  while (*got < n) {
    // For n = 70000 the pieces are 32768, 32768 and 4464 bytes.
    std::uint16_t want = static_cast<std::uint16_t>(std::min(kPiece, n - *got));
    std::uint16_t r = st.Read(stream, pos + *got, want, out + *got, want);
    // The failure value is tested before the addition, so *got counts only bytes really read.
    if (r == StreamTable::kFailed || r == 0) return;
    *got += r;
    if (r < want) return;
  }
}

bool WriteDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos, const void* buf,
                 std::uint32_t n) {
  StreamTable& st = rt.store<StreamTable>();
  const char* in = static_cast<const char*>(buf);
  std::uint32_t done = 0;
  while (done < n) {
    std::uint16_t piece = static_cast<std::uint16_t>(std::min(kPiece, n - done));
    std::uint16_t w = st.Write(stream, pos + done, TextValue(in + done, piece));
    // Pieces written before a short one stay in the file.
    if (w != piece) return false;
    done += piece;
  }
  return true;
}

bool DataStreamSize(Runtime& rt, std::uint16_t stream, std::uint32_t* size) {
  *size = 0;
  // The table's own Size answers 65535 on a failure, which is also a size a
  // data file can have; ask the file itself.
  File* f = rt.store<StreamTable>().file(stream);
  if (!f || stream < StreamTable::kFirstFile) return false;
  std::uint64_t s = 0;
  // The limit keeps the cast to 32 bits lossless.
  if (f->Size(&s) != perr::kOk || s > 0xFFFFFFFEu) return false;
  *size = static_cast<std::uint32_t>(s);
  return true;
}

bool DataFileExists(Runtime& rt, TextValue name) {
  // Only the not-found code means absent; any other code counts as existing.
  return FileAttributes(rt, name) != rc::kFileNotFound;
}

}  // namespace vendalo
