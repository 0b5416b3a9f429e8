// Record lists: the numbers of the records a scan selected, so that a
// program can walk the same selection several times and directly by
// position.
//
// At most kRecordLists (8) lists exist at a time, numbered 0 to 7; each
// holds a 16-bit count and a block of 32-bit record numbers (owner
// kRecordListOwner) that grows by 32 entries.  Each file keeps in its
// control record a stack of up to three lists; record_lists[0] is the top.
// A slot holds the list number plus 1, so that 0 (the value of a closed
// file's control record) is an empty slot.
//
// Closing a file resets its control record and so forgets its lists; such
// a list is no longer on any stack and is freed when the next list is
// gathered (or at ReleaseRecordLists).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr std::uint16_t kRecordListOwner = 19;
inline constexpr std::uint16_t kRecordListGrowth = 32;

// Bound modes of GatherRecordList.
namespace boundmode {
inline constexpr std::uint16_t kFrom = 0;   // start at the first key from the key text
inline constexpr std::uint16_t kAfter = 2;  // start after every key that begins with it
}  // namespace boundmode

// Gathers a new list for file f (0: current):
//  1. When the file's stack is full (three lists), 168 and nothing moves;
//     otherwise the stack moves down one slot.  With all eight lists in
//     use, 168.
//  2. The search text is the key text; with bound mode 2 its last
//     character becomes the character with the next code.  The file is
//     positioned on it with key `key` (a find that reads the next record
//     when there is no equal one).
//  3. While fewer than `max_count` numbers are gathered: Scan forward (NXT)
//     with `condition` and `bound`, the first time from the record found,
//     and each record it stops on is appended.
//  4. At least one number: the file's last status becomes 0 and the result
//     is 0.  None: the file's state is put back as it was before step 2 and
//     the result is 2.  A scan code of 122 and above (an evaluation error)
//     is the result; 145 when the block cannot grow.
//  5. A result other than 0 frees the new list and leaves the top slot
//     empty: the stack stays one slot deeper, so that the DropRecordList
//     paired with this gather brings the list below back on top.
[[nodiscard]] Code GatherRecordList(Runtime& rt, std::uint16_t f, std::uint16_t key,
                                    TextValue key_text, std::uint16_t bound_mode,
                                    std::uint16_t max_count, TextValue condition,
                                    TextValue bound);

// The number of record numbers in file f's top list (0 when it has none).
std::uint16_t RecordListCount(Runtime& rt, std::uint16_t f);

// The record number at `index` (1 to the count) of f's top list; kNoRecord
// when there is none.
std::uint32_t ListedRecord(Runtime& rt, std::uint16_t f, std::uint16_t index);

// Reads the record at `index` (1 to the count) of f's top list into the
// part `into` of the buffer (1 current, 2 saved, 3 both) and makes it the
// file's current record in its current key (so that saving its changes
// writes this record); the last status becomes 0.  168 when the file has
// no list or the index is 0 or beyond the count; 136 on a short read; 2
// when the record was deleted since it was gathered.
[[nodiscard]] Code GoToListedRecord(Runtime& rt, std::uint16_t f, std::uint16_t index,
                                    int into);

// Frees f's top list and pops its stack; the third slot becomes empty.
// 0, or the memory table's code for the block.
[[nodiscard]] Code DropRecordList(Runtime& rt, std::uint16_t f);

// Frees every list (at shutdown, before the memory blocks go).
[[nodiscard]] Code ReleaseRecordLists(Runtime& rt);

}  // namespace vendalo
