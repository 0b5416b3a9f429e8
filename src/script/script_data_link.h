// What a whole-script run needs of the data files: the depth of the
// open-file snapshot stack with its "RESTORE", and the number of files in
// the data dictionary with the temporary-structure "RESTORE".  The script
// runner reaches them only through this interface, so that it builds and
// runs without the data subsystem; that subsystem fills the entries when it
// is started.  An empty entry answers: no snapshots (depth 0), no files
// (count 0), and for the temporary-structure operation 148, which this
// system does not provide.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

struct ScriptDataLink {
  // Number of open-file snapshots on their stack.
  std::uint16_t (*snapshot_depth)(Runtime& rt) = nullptr;
  // Pops the newest snapshot, restoring its open modes; 0 or a code.
  Code (*restore_snapshot)(Runtime& rt) = nullptr;
  // Number of files the data dictionary holds.
  std::uint16_t (*dictionary_files)(Runtime& rt) = nullptr;
  // Drops the newest temporary file structure; 0 or a code.
  Code (*restore_temp_structure)(Runtime& rt) = nullptr;
};

}  // namespace vendalo
