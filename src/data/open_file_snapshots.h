// Open-file snapshots: the open modes of all dictionary files at once, kept
// on a stack so that a program can open its files and later put back the
// files as the program before it had them.
//
// A snapshot is a text of one byte per dictionary file (file f at byte
// f - 1): 0 for closed, else the open mode (data/data_constants.h openmode),
// with bit value 8 (make current) on the file that was listed last.  The
// stack is string list 33, top = last string.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kSnapshotList = 33;

// Builds a snapshot from a comma list of items "file[;mode]": the file a
// dictionary name or number (FileNumberOfName), the mode the second ";"
// field as a number; without a mode field the mode is 1 (read only), except
// for the last item, whose mode is 0.  The last item's byte gets bit 8.
// Files not listed are closed in the snapshot.  A file that is not a usable
// dictionary file gives 166 (FILEOPENING) with its name as error detail
// (recorded under DataFile).  On 0 *out is one new temporary on the result
// stack (the caller releases it); nothing is pushed on failure.
[[nodiscard]] Code BuildSnapshot(Runtime& rt, TextValue text, TextValue* out);

// Opens or closes every file as the snapshot says, from the last
// dictionary file down to the first: a non-zero byte opens the file in that
// mode (nothing happens when it is open in that mode already), a zero byte
// closes it; bytes missing at the end close their files.  The first code of
// 128 or above stops it and is the result; otherwise the result is the
// status of the open of the file with bit 8 (0 or 2, 0 when there is none).
[[nodiscard]] Code ApplySnapshot(Runtime& rt, TextValue snapshot);

// The snapshot operation on a text:
//   "RESTORE": pops the top snapshot and applies the new top, or closes
//     every file when the stack is now empty.  141 (INTERNALERROR, the text
//     as detail) when the stack is empty.
//   anything else: builds a snapshot, pushes it and applies it.
// The result is ApplySnapshot's, or the failure's code (a snapshot that
// cannot be built is not pushed).
[[nodiscard]] Code OpenFileSnapshot(Runtime& rt, TextValue text);

// Number of snapshots on the stack.
std::uint16_t SnapshotDepth(Runtime& rt);

// Pops snapshots until `depth` are left and, when any was popped, applies
// the new top (or closes every file when none is left).  Used to undo the
// snapshots that a script pushed.  0 when nothing was popped, else as
// ApplySnapshot.
[[nodiscard]] Code RestoreSnapshotsTo(Runtime& rt, std::uint16_t depth);

// Fills the script runner's data link (script/script_data_link.h): the
// snapshot depth, one "RESTORE" (0 for any status below 128) and the number
// of dictionary files, so that a whole-script run undoes the snapshots it
// pushed.  The temporary-structure entry stays empty (148).
void LinkSnapshotsToScripts(Runtime& rt);

}  // namespace vendalo
