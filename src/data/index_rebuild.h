// Makes a new index file for a data file from its records alone: every
// record marked deleted goes on the free list (in record order), every
// other whole record into each key's list, sorted by that key's value
// (equal values in record order).  Each key's list is sorted once.
//
// The new index is written under a temporary name and put in place of the
// old one by one atomic rename, while the journal's exclusive lock keeps
// every other program's writes out; the journal then starts a new
// generation, so programs that have the file open load the new index at
// their next operation.  A partial last record is left alone (it is no
// record).  This is the way out when `fd check` finds a damaged index,
// or an index that belongs to another file.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

struct RebuildReport {
  std::uint32_t records = 0;  // whole records in the data file
  std::uint32_t live = 0;
  std::uint32_t free = 0;
  std::uint32_t partial_bytes = 0;  // bytes after the last whole record
};

// Rebuilds the index of dictionary file f.  0; 168 for a file that is not
// declared; 164 when the data file cannot be opened; 145 when the records
// do not fit in memory; 130 when the index cannot be written (the old
// index file is then as it was).
[[nodiscard]] Code RebuildIndex(Runtime& rt, std::uint16_t f, RebuildReport* report);

}  // namespace vendalo
