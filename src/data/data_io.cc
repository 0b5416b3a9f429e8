#include "data/data_io.h"

#include "core/runtime.h"
#include "data/file_queries.h"
#include "data/stream_table.h"
#include "platform/file_system.h"

namespace vendalo {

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

// Transfers go to the stream's file directly, in one positioned call each
// (the stream table's own position is not used by data files).
void ReadDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos, void* buf,
                std::uint32_t n, std::uint32_t* got) {
  *got = 0;
  File* f = stream >= StreamTable::kFirstFile ? rt.store<StreamTable>().file(stream) : nullptr;
  if (!f) return;
  std::size_t done = 0;
  (void)f->ReadAt(pos, buf, n, &done);
  *got = static_cast<std::uint32_t>(done);
}

bool WriteDataAt(Runtime& rt, std::uint16_t stream, std::uint32_t pos, const void* buf,
                 std::uint32_t n) {
  File* f = stream >= StreamTable::kFirstFile ? rt.store<StreamTable>().file(stream) : nullptr;
  if (!f) return false;
  std::size_t done = 0;
  return f->WriteAt(pos, buf, n, &done) == perr::kOk && done == n;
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
