// Reorganising one data file: the records that are not marked deleted are
// copied, in record order, into a new data file, which then replaces the
// old one, and the index is rebuilt from it (data/index_rebuild.h).
//
// No record is ever only in a file that may be thrown away.  The new data
// is written under the temporary name (extension "TMP"), made durable and
// read back against the old file; only then a swap marker (extension
// "SWP") says the copy is complete.  Before the marker the old data file
// and index are untouched; after it the steps are: delete the old index,
// put the copy in place of the data file (one atomic replacement), rebuild
// the index, delete the marker.  A run stopped at any point (an error, a
// power cut, kill -9) is finished or rolled back by the next reorganise of
// the file: with the marker the swap is completed, without it a left-over
// copy is deleted (docs/REORGANISE.md).
#pragma once

#include <cstdint>
#include <string>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Called for every record read from the old file: the number of records
// copied so far and the record's key-1 value.
using ReorganiseHook = void (*)(Runtime& rt, std::uint32_t copied, TextValue key, void* data);

// What the recovery of a stopped run did.
enum class Leftover : std::uint8_t { kNone, kFinished, kRolledBack };

struct ReorganiseReport {
  std::uint32_t records = 0;  // whole records in the old data file
  std::uint32_t kept = 0;     // records in the new one
  Leftover leftover = Leftover::kNone;
};

// Finishes or rolls back a reorganisation of dictionary file f that was
// stopped part-way; kNone when nothing was left.  The file must be closed.
// 0, or the code of the step that failed (everything stays recoverable).
[[nodiscard]] Code RecoverReorganisation(Runtime& rt, std::uint16_t f, Leftover* done);

// Reorganises dictionary file f (closing it first; its lock file is
// deleted).  0 (also for a file without a data file, which stays
// without); 168 for a file not declared; 131 when the data file ends
// in a partial record (nothing is changed; the length as detail); 130
// when the copy cannot be written or does not read back as written, or
// the swap fails (the next run finishes or rolls back); 145 out of memory.
[[nodiscard]] Code ReorganiseFile(Runtime& rt, std::uint16_t f, ReorganiseHook hook, void* data,
                                  ReorganiseReport* report);

// The line telling the user what the recovery did for file `name`; empty
// for kNone.
std::string LeftoverNotice(Leftover done, std::string_view name);

}  // namespace vendalo
