// Scans: walking a data file along its current key, inside a key bound,
// until a record satisfies a condition.  Also the runtime store shared by
// the modules built on scans (relational updates, record lists).
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "data/data_constants.h"

namespace vendalo {

class RelationalUpdates;

// A record list: the numbers of the records a scan selected (record_lists.h).
struct RecordList {
  bool in_use = false;
  std::uint16_t file = 0;      // the file whose stack holds it
  std::uint16_t count = 0;
  std::uint32_t* block = nullptr;  // owner kRecordListOwner; room for a multiple of 32
};

inline constexpr std::uint16_t kRecordLists = 8;

// State of scans, relational updates and record lists.
class ScanStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kScans;
  explicit ScanStore(Runtime& rt);
  ~ScanStore() override;

  RecordList lists[kRecordLists];
  // Strings of list 7 that each file's loaded updates own, from its base:
  // update u of file f exists when u < update_strings[f - 1].
  std::uint16_t update_strings[kMaxDataFiles] = {};
  // The relational updates the save phase calls (relational_updates.h).
  std::unique_ptr<RelationalUpdates> updates;

 private:
  Runtime& rt_;
};

// Per-record action of a scan: called after each move with the current
// key's value of the new record; a non-zero answer ends the scan with it.
// Step operation: replaces the default move (navigate with the flags, then
// the bound test); returns the status (0 or 1 positioned, 2 or more ends
// the scan) or a code.
struct ScanHooks {
  Code (*action)(Runtime& rt, void* data, TextValue key_value) = nullptr;
  Code (*step)(Runtime& rt, void* data, std::uint16_t f, std::uint16_t flags,
               TextValue bound) = nullptr;
  void* data = nullptr;
};

// Scans file f (0: current):
//  1. The first pass tests the current record where it stands (unless
//     `move_first`); every later pass moves first (the step, or Navigate
//     with `flags` followed by WithinBound) and then calls the action, when
//     there is one and the move reached a record.
//  2. The bound is tested (WithinBound with `flags`, so flag 4 tests it
//     downwards); a record beyond it, or a status above 1, ends the scan
//     with that result (2 for the bound).
//  3. The condition (ConditionTest: an empty one is true) ends the scan
//     with 0 on this record when true; a code of 122 or more ends it with
//     that code.  False: the next pass.
// When `flags` make no move (no NXT, PRV, TOP or BOT) and there is no step,
// a record that fails the condition ends the scan with 2: a second pass
// would test the same record again, for ever.
// Results: 0 positioned on the first record that satisfies the condition;
// else the status (2, or 3 for a new-record flag) or the code that ended
// the walk, or the action's answer.
[[nodiscard]] Code Scan(Runtime& rt, std::uint16_t f, std::uint16_t flags, TextValue condition,
                        TextValue bound, const ScanHooks* hooks = nullptr,
                        bool move_first = false);

}  // namespace vendalo
