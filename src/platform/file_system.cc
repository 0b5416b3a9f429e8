/*
 * Supplies the fallback behaviour that File implementations inherit, plus two small helpers for
 * callers. The positioned transfers are built from the virtual Seek, Read and Write.
 */
#include "platform/file_system.h"

namespace vendalo {

PlatformError File::ReadAt(std::uint64_t pos, void* buf, std::size_t n, std::size_t* got) {
  *got = 0;
  if (PlatformError e = Seek(pos)) return e;
  // Read may stop short of n before the end; only 0 means the end.
  auto* p = static_cast<char*>(buf);
  // Gathers short reads: for n = 10, parts of 4, 4 and 2 give *got = 10, while 4 and then 0 give
  // *got = 4 with success. On an error *got still tells how many bytes arrived before it.
  while (*got < n) {
    std::size_t part = 0;
    if (PlatformError e = Read(p + *got, n - *got, &part)) return e;
    if (part == 0) break;
    *got += part;
  }
  return perr::kOk;
}

PlatformError File::WriteAt(std::uint64_t pos, const void* buf, std::size_t n, std::size_t* put) {
  *put = 0;
  if (PlatformError e = Seek(pos)) return e;
  return Write(buf, n, put);
}

PlatformError File::Lock(FileLock) { return perr::kOk; }

PlatformError File::Map(std::uint64_t, std::unique_ptr<FileMapping>* out) {
  out->reset();
  return perr::kNotSupported;
}

bool Exists(FileSystem& fs, std::string_view name) {
  FileInfo info;
  // Any failure of Stat counts as absent, not just kNotFound.
  return fs.Stat(name, &info) == perr::kOk;
}

unsigned ParseOpenMode(std::string_view m) {
  using namespace open_mode;
  // 0 can stand for a bad mode because every valid one has kRead or kWrite set.
  if (m.empty()) return 0;
  bool plus = false;
  for (std::size_t i = 1; i < m.size(); ++i) {
    if (m[i] == '+') {
      plus = true;
    } else if (m[i] != 'b' && m[i] != 't') {
      return 0;
    }
  }
  // "r+b" gives 1|2 = 3, "w" gives 2|8|16 = 26 and "a+" gives 1|2|4|8 = 15.
  switch (m[0]) {
    case 'r': return plus ? kRead | kWrite : kRead;
    case 'w': return (plus ? kRead : 0) | kWrite | kCreate | kTruncate;
    case 'a': return (plus ? kRead : 0) | kWrite | kAppend | kCreate;
    default: return 0;
  }
}

}  // namespace vendalo
