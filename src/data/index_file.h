// The index of a data file: for every key, the numbers of the live records
// sorted by that key's value, plus the numbers of deleted records that can
// be reused.  Key values are not stored; comparisons read the records.
//
// File format (docs/DATA_FORMATS.md), every number an unsigned 32-bit
// little-endian word:
//   offset 0          F   free record numbers
//   offset 4          N   live records
//   offset 8          the F free numbers, the most recently freed last
//   offset 8 + 4F     for each key 1..K in key order, its N record numbers
// An empty (or missing) file is F = N = 0.  Any other size than 8 + 4F +
// 4NK is a damaged index.
//
// In memory the lists live in one registered memory block (owner
// kIndexListsOwner): K key lists of `key_room` entries each, one after the
// other, then the free list of `free_room` entries, then the page heads
// below.  Rooms are (N div 64 + 1) * 64 and (F div 64 + 1) * 64 when the
// index is loaded, so each list has 1 to 64 spare entries; a list that
// fills up is given more room in memory (GrowIndex; the record engine also
// writes the index then).
//
// Pages.  A key list's room is cut into pages of kIndexPageEntries entries
// (the rest of the room, less than a page, is its tail).  Entry i of the
// list is in page i / kIndexPageEntries; every page before the one
// holding the last entry is full.  A page is a ring: it starts at its
// head (one word per page and key after the free list), so an insert or
// removal moves entries within one page and then passes one entry from
// each following page to the next (or back) by moving heads, instead of
// moving the rest of the list.  The tail is never a ring.  A list whose
// heads are all 0 is a plain array in key order (key_list); FlattenLists
// makes every list one (the index file is written from that), and the
// free list is always one.
//
// Invariants while loaded: n <= key_room, f <= free_room; every entry is a
// record number below the data file's record count at load time or written
// since; `changed` is set by every change and cleared by a load or a
// successful save; `rotated` is false when every head is 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Owner code of the memory blocks that hold index lists.
inline constexpr std::uint16_t kIndexListsOwner = 20;
inline constexpr std::uint32_t kIndexRoomStep = 64;
inline constexpr std::uint32_t kIndexHeaderBytes = 8;
// Entries in a page of a key list (a power of two).
inline constexpr std::uint32_t kIndexPageShift = 10;
inline constexpr std::uint32_t kIndexPageEntries = 1u << kIndexPageShift;

struct FileIndex {
  std::uint16_t stream = 0xFFFF;  // the open index file
  std::uint16_t key_count = 0;    // K
  std::uint32_t* lists = nullptr; // K key lists, then the free list (null when not loaded)
  std::uint32_t n = 0;            // live records
  std::uint32_t f = 0;            // free record numbers
  std::uint32_t position = 0;     // place of the current record in the current key's list
  std::uint32_t key_room = 0;     // capacity of each key list
  std::uint32_t free_room = 0;    // capacity of the free list
  bool changed = false;
  bool rotated = false;           // some page head is not 0

  bool loaded() const { return lists != nullptr; }
  // The room of key list k.  A plain array in key order only while
  // !rotated (FlattenLists); entry() reads it in any state.
  // REQUIRES: loaded(), 1 <= k <= key_count.
  std::uint32_t* key_list(std::uint16_t k) const {
    return lists + static_cast<std::size_t>(k - 1) * key_room;
  }
  std::uint32_t* free_list() const {
    return lists + static_cast<std::size_t>(key_count) * key_room;
  }
  // Pages (rings) per key list, and the heads of key list k's pages.
  std::uint32_t pages() const { return key_room >> kIndexPageShift; }
  std::uint32_t* heads(std::uint16_t k) const {
    return free_list() + free_room + static_cast<std::size_t>(k - 1) * pages();
  }
  // Entry i of key list k.  REQUIRES: loaded(), 1 <= k <= key_count,
  // i < key_room.
  std::uint32_t entry(std::uint16_t k, std::uint32_t i) const {
    const std::uint32_t* list = key_list(k);
    const std::uint32_t page = i >> kIndexPageShift;
    if (page >= pages()) return list[i];  // the tail
    const std::uint32_t at = (heads(k)[page] + i) & (kIndexPageEntries - 1);
    return list[(static_cast<std::size_t>(page) << kIndexPageShift) + at];
  }
};

// The header words of an index file image.
struct IndexHeader {
  std::uint32_t free_count = 0;
  std::uint32_t live_count = 0;
};

// Checks an index file's size and header against the file it indexes: 0
// when `size` is 0 (an empty index) or exactly 8 + 4F + 4NK, and N + F is
// at most the data file's record count; else 130.
[[nodiscard]] Code CheckIndexShape(std::uint64_t size, const IndexHeader& header,
                                   std::uint16_t key_count, std::uint32_t data_records);

// Reads the index from `index->stream` (which must be open) into a fresh
// block.  `data_records` is the number of whole records of the data file:
// N + F must not pass it and every record number must lie below it.
// 0; 130 when the file is short, has the wrong size for its header or
// holds a record number out of range (the index is then left not loaded,
// so it can never be written back); 145 when the block cannot be had.
// The changed flag is cleared and the position set to 0.
[[nodiscard]] Code LoadIndex(Runtime& rt, FileIndex* index, std::uint16_t key_count,
                             std::uint32_t data_records);

// The lists of an index as they go to its file.
struct IndexImage {
  std::uint32_t free_count = 0;
  std::uint32_t live_count = 0;
  std::uint16_t key_count = 0;
  const std::uint32_t* free_list = nullptr;
  const std::uint32_t* const* key_lists = nullptr;  // key_count lists of live_count entries
};
// Writes an index file: the image goes to `index_name` followed by "~"
// first, and only when all of it is written does one atomic rename put it
// in place of the old index file, which is never removed first.  0, or 130
// (recorded under DataFile with the index file's name) with the old index
// file as it was.
[[nodiscard]] Code WriteIndexFile(Runtime& rt, TextValue index_name, const IndexImage& image);

// Writes the index when it changed (WriteIndexFile), and reopens the index
// stream on the new file.  0 when unchanged or written (the changed flag is
// then cleared); 130 otherwise, with the lists kept and the flag still set.
// Nothing is released.
[[nodiscard]] Code SaveIndex(Runtime& rt, FileIndex* index, TextValue index_name);

// Moves the lists into a new block with the given rooms (at least n and
// f), keeping every entry.  0 or 145 (the old block is then kept).
[[nodiscard]] Code GrowIndex(Runtime& rt, FileIndex* index, std::uint32_t key_room,
                             std::uint32_t free_room);
// The room a full list of `count` entries grows to from `room`: doubled,
// and at least the room a load would give, so that growth costs a copy of
// the lists only a logarithmic number of times.
std::uint32_t RoomAfter(std::uint32_t room, std::uint32_t count);

// Returns the block and resets n, f, position and the flag; the stream is
// left alone.  0, or the memory table's code when the block's guard was
// overwritten (the block is forgotten all the same).
Code ReleaseIndex(Runtime& rt, FileIndex* index);

// Makes every key list a plain array in key order (all heads 0).
void FlattenLists(FileIndex* index);

// List edits on a list that holds `count` entries.  REQUIRES: loaded();
// at <= count (< count to remove); for an insert, count < key_room (the
// record engine makes room first).
void InsertEntry(FileIndex* index, std::uint16_t k, std::uint32_t count, std::uint32_t at,
                 std::uint32_t record);
void RemoveEntry(FileIndex* index, std::uint16_t k, std::uint32_t count, std::uint32_t at);
// Place of `record` among the first `count` entries of key list k by a
// plain walk; `count` when it is not there.  Any state of the pages.
std::uint32_t FindEntry(const FileIndex& index, std::uint16_t k, std::uint32_t count,
                        std::uint32_t record);

// Little-endian words of the file format.
inline std::uint32_t ReadLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void WriteLe32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace vendalo
