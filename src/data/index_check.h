// A check of a data file against its index file, read from disk without
// opening the file in the open-file table (so a damaged index can be
// looked at, and nothing is created or written).
//
// Findings, each with a kind:
//   - the data file's size is not a whole number of records;
//   - the index file is damaged (size against its header, numbers out of
//     range);
//   - a key list is not sorted by that key's value;
//   - a record is twice in a key list, or in one list but not another;
//   - a free number is twice on the free list, also live, or not marked
//     deleted in the data file; a live record is marked deleted;
//   - records of the data file that are neither live nor free: deleted
//     ones are only noted, the others mean the index lags behind the data
//     file.
// Records that the index's journal names (data/index_journal.h) changed
// after the index file was written; the next open replays them, so they
// are only counted in a note, and their places are not judged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

struct IndexFinding {
  bool fault = true;  // false for a note that needs no repair
  std::string text;
};

struct IndexCheckReport {
  std::uint32_t records = 0;    // whole records in the data file
  std::uint32_t live = 0;       // N
  std::uint32_t free = 0;       // F
  std::uint16_t keys = 0;
  std::uint32_t journaled = 0;  // records named in the journal
  bool index_present = false;
  std::vector<IndexFinding> findings;
  bool faulty() const {
    for (const auto& f : findings)
      if (f.fault) return true;
    return false;
  }
};

// Checks dictionary file f.  0 and the report; 168 for a file that is not
// declared; 164 when its data file cannot be opened.  A missing index file
// is an empty index.
[[nodiscard]] Code CheckIndexAgainstData(Runtime& rt, std::uint16_t f, IndexCheckReport* report);

}  // namespace vendalo
