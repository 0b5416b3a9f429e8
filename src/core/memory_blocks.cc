/*
 * Hands out heap blocks and tracks each one in a fixed table holding its address, size and owner
 * code. Configure sets the table's capacity and Create must run before Allocate can succeed;
 * ReleaseAll frees the table, after which Create may run again. Every block carries a four-byte
 * guard behind its last usable byte, which Free checks to detect writes past the end.
 */
#include "core/memory_blocks.h"

#include <cstdlib>
#include <cstring>

namespace vendalo {

MemoryBlocks::~MemoryBlocks() { ReleaseAll(true); }

void MemoryBlocks::Configure(std::uint16_t capacity, std::uint16_t result_slots) {
  // 0xFFFF leaves a setting as it is. A change after Create does not resize the existing table,
  // whose length is held in in_use_.
  if (capacity != 0xFFFF) capacity_ = capacity;
  if (result_slots != 0xFFFF) result_slots_ = result_slots;
}

Code MemoryBlocks::Create() {
  if (entries_) return rc::kUndefWarning;
  if (capacity_ == 0) return rc::kOutOfMemory;
  // Zeroed memory matters: a null block pointer is what marks an entry as free.
  entries_ = static_cast<Entry*>(std::calloc(capacity_, sizeof(Entry)));
  if (!entries_) return rc::kOutOfMemory;
  in_use_ = capacity_;
  return rc::kOk;
}

MemoryBlocks::Entry* MemoryBlocks::Find(const void* block) const {
  // Only the exact start address of a block matches, not a pointer into its middle.
  if (!entries_ || !block) return nullptr;
  for (std::uint16_t i = 0; i < in_use_; ++i)
    if (entries_[i].block == block) return &entries_[i];
  return nullptr;
}

void* MemoryBlocks::Allocate(std::uint16_t owner_code, std::uint32_t size, std::uint8_t fill) {
  // Counts calls, not successes, so it also rises when null is returned below.
  ++balance_;
  if (!entries_) return nullptr;
  Entry* e = nullptr;
  for (std::uint16_t i = 0; i < in_use_; ++i) {
    if (!entries_[i].block) {
      e = &entries_[i];
      break;
    }
  }
  if (!e) return nullptr;
  auto* p = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size) + 4));
  if (!p) return nullptr;
  // For size 10, 14 bytes are allocated and the guard fills bytes 10..13. A fill of 255 leaves the
  // usable bytes uninitialised.
  std::memcpy(p + size, kGuard, 4);
  if (fill != 255) std::memset(p, fill, size);
  e->owner = owner_code;
  e->size = size;
  e->block = p;
  return p;
}

Code MemoryBlocks::Free(std::uint16_t owner_code, void* block) {
  --balance_;
  Entry* e = Find(block);
  if (!e) return rc::kMemoryAllocError;
  // On each error return the block stays allocated and listed. The guard is compared before the
  // owner, so an overrun is reported even to the wrong owner.
  if (std::memcmp(e->block + e->size, kGuard, 4) != 0) return rc::kMemoryOverflow;
  if (e->owner != owner_code) return rc::kInternalError;
  std::free(e->block);
  *e = Entry{};
  return rc::kOk;
}

void* MemoryBlocks::Reallocate(std::uint16_t owner_code, void* old_block, std::uint32_t old_size,
                               std::uint32_t new_size) {
  // The new block is made while the old one still exists, so a free entry is needed, and on
  // failure the old block is untouched. The zero fill covers growth: from 10 to 16 bytes, the last
  // 6 are zero.
  void* fresh = Allocate(owner_code, new_size, 0);
  if (!fresh) return nullptr;
  if (old_block) {
    std::memcpy(fresh, old_block, old_size < new_size ? old_size : new_size);
    (void)Free(owner_code, old_block);
  }
  return fresh;
}

Code MemoryBlocks::WriteInto(void* block, std::uint32_t offset, TextValue text) {
  Entry* e = Find(block);
  if (!e || text.missing()) return rc::kDataOutBound;
  // Added in 64 bits because offset 4294967290 plus 10 would wrap to 4 in 32 bits and pass the
  // test.
  if (static_cast<std::uint64_t>(offset) + text.len > e->size) return rc::kDataOutBound;
  std::memmove(e->block + offset, text.ptr, text.len);
  return rc::kOk;
}

std::uint32_t MemoryBlocks::SizeOf(const void* block) const {
  const Entry* e = Find(block);
  // Excludes the guard; 0 also stands for an unknown block.
  return e ? e->size : 0;
}

std::uint16_t MemoryBlocks::CountLive(std::uint16_t from, std::uint16_t to, CountKind kind,
                                      std::uint16_t* highest_owner) const {
  std::uint16_t n = 0;
  if (highest_owner) *highest_owner = 0;
  if (!entries_) return 0;
  if (to > in_use_) to = in_use_;
  for (std::uint16_t i = from; i < to; ++i) {
    bool live = entries_[i].block != nullptr;
    if (kind == CountKind::kAll || (kind == CountKind::kLive && live) ||
        (kind == CountKind::kFree && !live))
      ++n;
  }
  // Ignores the range and kind: this is the owner of the last live entry in the table, not the
  // largest owner code. Owners 7 and 3 in entries 0 and 1 give 3.
  if (highest_owner) {
    for (std::uint16_t i = in_use_; i-- > 0;) {
      if (entries_[i].block) {
        *highest_owner = entries_[i].owner;
        break;
      }
    }
  }
  return n;
}

std::uint16_t MemoryBlocks::ReleaseAll(bool force) {
  if (!entries_) return 0;
  std::uint16_t highest = 0;
  std::uint16_t live = CountLive(0, in_use_, CountKind::kLive, &highest);
  // Without force, a single live block keeps everything in place, and its owner is returned to
  // show who still holds memory.
  if (live && !force) return highest;
  for (std::uint16_t i = in_use_; i-- > 0;) {
    if (entries_[i].block) {
      std::free(entries_[i].block);
      entries_[i] = Entry{};
    }
  }
  std::free(entries_);
  entries_ = nullptr;
  in_use_ = 0;
  return 0;
}

}  // namespace vendalo
