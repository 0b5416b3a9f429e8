// Memory block table: every long-lived block of the runtime is registered
// here with an owner code and a 4-byte guard (00 21 21 00) behind its end,
// so that overruns are caught when the block is freed and forgotten blocks
// are found at shutdown.
//
// Invariants: an entry is free exactly when its block pointer is null; the
// table array itself is the block of entry-less bookkeeping (it is not an
// entry).  `balance` counts allocation requests minus frees by pointer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

// Owner codes of the blocks the core and the expression language register.
namespace owner {
inline constexpr std::uint16_t kStringArea = 1;
inline constexpr std::uint16_t kResultStack = 9;
inline constexpr std::uint16_t kArrayData = 10;
inline constexpr std::uint16_t kVariableIndex = 11;  // the variable store's name index
inline constexpr std::uint16_t kSortHandle = 12;
inline constexpr std::uint16_t kTypedArrays = 15;
}  // namespace owner

class MemoryBlocks final {
 public:
  struct Entry {
    std::uint16_t owner = 0;
    std::uint32_t size = 0;
    unsigned char* block = nullptr;
  };

  MemoryBlocks() = default;
  ~MemoryBlocks();
  MemoryBlocks(const MemoryBlocks&) = delete;
  MemoryBlocks& operator=(const MemoryBlocks&) = delete;

  // Sets the table capacity and the result-stack size before creation; a
  // value of 65535 leaves that setting unchanged.
  void Configure(std::uint16_t capacity, std::uint16_t result_slots);
  std::uint16_t configured_capacity() const { return capacity_; }
  std::uint16_t result_slots() const { return result_slots_; }

  // Obtains the entry array.  0; 124 when the table exists; 145 when the
  // array cannot be obtained.  (The runtime creates the result stack right
  // after; see Runtime::CreateCoreStores.)
  [[nodiscard]] Code Create();
  bool exists() const { return entries_ != nullptr; }

  // A new block of `size` bytes filled with `fill` (255: left as is), or
  // null when no entry is free or the heap refuses.
  void* Allocate(std::uint16_t owner_code, std::uint32_t size, std::uint8_t fill);
  // 0; 154 unregistered pointer; 180 guard bytes overwritten (block kept);
  // 141 owner differs (block kept).
  [[nodiscard]] Code Free(std::uint16_t owner_code, void* block);
  // Zero-filled block of new_size with the first old_size bytes copied,
  // the old block freed; null when the new block cannot be had (the old
  // block is then left alone).
  void* Reallocate(std::uint16_t owner_code, void* old_block, std::uint32_t old_size,
                   std::uint32_t new_size);
  // Copies `text` into a registered block at `offset`; 168 when the pointer
  // is not registered or the text would pass the block's end.
  [[nodiscard]] Code WriteInto(void* block, std::uint32_t offset, TextValue text);

  enum class CountKind { kLive = 1, kFree = 2, kAll = 3 };
  // Counts entries [from, to) by kind; `*highest_owner` gets the owner code
  // of the highest live entry of the whole table (0 when none).
  std::uint16_t CountLive(std::uint16_t from, std::uint16_t to, CountKind kind,
                          std::uint16_t* highest_owner = nullptr) const;
  // Without force: when a block is live, returns the owner code of the
  // highest live entry and frees nothing.  With force, or when none is live:
  // frees everything from the highest entry down, then the array; returns 0.
  std::uint16_t ReleaseAll(bool force);

  std::uint16_t in_use() const { return in_use_; }
  std::int16_t balance() const { return balance_; }
  const Entry* entries() const { return entries_; }
  // Size of a registered block, 0 when the pointer is not registered.
  std::uint32_t SizeOf(const void* block) const;

  static constexpr unsigned char kGuard[4] = {0x00, 0x21, 0x21, 0x00};

 private:
  Entry* Find(const void* block) const;

  std::uint16_t capacity_ = 64;
  std::uint16_t result_slots_ = 128;
  Entry* entries_ = nullptr;
  std::uint16_t in_use_ = 0;
  std::int16_t balance_ = 0;
};

}  // namespace vendalo
