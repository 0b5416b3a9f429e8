/*
 * Stateless helpers over the FileSystem interface: an existence test built on Stat, and a parser
 * from fopen-style text to open_mode bits.
 */
#include "platform/file_system.h"

namespace vendalo {

bool Exists(FileSystem& fs, std::string_view name) {
  FileInfo info;
  // Any Stat error gives false, not just a missing entry.
  return fs.Stat(name, &info) == perr::kOk;
}

unsigned ParseOpenMode(std::string_view m) {
  using namespace open_mode;
  if (m.empty()) return 0;
  bool plus = false;
  // Starts past the mode letter: "r+b" gives 1 | 2 = 3, while "+r" gives 0.
  for (std::size_t i = 1; i < m.size(); ++i) {
    if (m[i] == '+') {
      plus = true;
    } else if (m[i] != 'b' && m[i] != 't') {
      return 0;
    }
  }
  switch (m[0]) {
    case 'r': return plus ? kRead | kWrite : kRead;
    case 'w': return (plus ? kRead : 0) | kWrite | kCreate | kTruncate;
    case 'a': return (plus ? kRead : 0) | kWrite | kAppend | kCreate;
    default: return 0;
  }
}

}  // namespace vendalo
