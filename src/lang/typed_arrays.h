// The typed-array registry: 24 numbered growable arrays of fixed-width
// elements, the runtime's storage for tables that grow one record at a time
// (data-file tables, screen and window records, array descriptors, integer
// and number variables, loaded scripts, program records).
//
// Slot k (0..23), when present, is {data, element count, element width};
// all elements of one typed array share its width.  Slots 12..23 are the
// pointer lists of typed arrays 0..11: a pointer list holds a fixed number
// of entries (4 for typed array 11, none for the others), each the element
// index of a record of its typed array or kNoEntry.  Entries are element
// indices, not addresses, so they keep naming the right record when the
// typed array grows and moves; deleting or truncating elements keeps them
// in step (see Delete and Truncate).
//
// Memory: the slot table and every typed array's data are blocks of owner
// code 15 in the memory block table.  Release() frees them all; the store's
// destructor frees nothing (the runtime's final forced release does).
//
// Element views (Get, Resolve) point into the typed array's data block:
// they are valid until the next Put, Insert, Delete or Truncate on the same
// slot, any of which may move or free the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"

namespace vendalo {

// Slot numbers in use.
namespace tarray {
inline constexpr std::uint16_t kDataFiles0 = 0;  // 0..3: data-file tables
inline constexpr std::uint16_t kScreens = 4;
inline constexpr std::uint16_t kWindows = 5;
inline constexpr std::uint16_t kArrayDescriptors = 6;
inline constexpr std::uint16_t kIntegers = 7;  // integer variables (16-bit)
inline constexpr std::uint16_t kNumbers = 8;   // number variables (32-bit)
inline constexpr std::uint16_t kScripts = 10;
inline constexpr std::uint16_t kPrograms = 11;  // program records, pointer list 23
inline constexpr std::uint16_t kFirstPointerList = 12;
inline constexpr std::uint16_t kSlots = 24;
}  // namespace tarray

class TypedArrays final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kTypedArrays;
  static constexpr std::uint16_t kNoEntry = 0xFFFF;

  explicit TypedArrays(Runtime& rt) : rt_(rt) {}
  TypedArrays(const TypedArrays&) = delete;
  TypedArrays& operator=(const TypedArrays&) = delete;

  // Obtains the slot table (owner 15).  0; 124 when it exists already; 145
  // when the block cannot be had.
  [[nodiscard]] Code Create();
  // Frees the data of every slot, then the slot table.  0 or the first
  // failing free's code (the remaining blocks are still freed).
  [[nodiscard]] Code Release();
  bool exists() const { return slots_ != nullptr; }

  // Stores `width` bytes (`bytes` null: zeros) as element `index` of slot k.
  // An absent typed array is created; it grows to index + 1 elements when
  // needed, new elements zeroed.  0; 176 when the registry does not exist,
  // k > 23, the width is 0 or differs from the typed array's, or index is
  // 65535; 145 when the data cannot grow (the typed array is unchanged).
  [[nodiscard]] Code Put(std::uint16_t k, std::uint16_t index, const void* bytes,
                         std::uint16_t width);
  // Appends an element; its index through *index when not null.
  [[nodiscard]] Code Append(std::uint16_t k, const void* bytes, std::uint16_t width,
                            std::uint16_t* index = nullptr);
  // View of element `index` (see the header note on views); null when the
  // typed array is absent or index >= count.
  void* Get(std::uint16_t k, std::uint16_t index) const {
    if (!slots_ || k >= tarray::kSlots) return nullptr;
    const Slot& s = slots_[k];
    if (!s.data || index >= s.count) return nullptr;
    return s.data + static_cast<std::size_t>(index) * s.width;
  }
  // Element count and width; 0 for an absent typed array.
  std::uint16_t Count(std::uint16_t k) const {
    if (!slots_ || k >= tarray::kSlots || !slots_[k].data) return 0;
    return slots_[k].count;
  }
  std::uint16_t Width(std::uint16_t k) const;

  // Removes element `index`; later elements move down one.  Deleting the
  // last remaining element frees the typed array (the slot becomes absent
  // and takes any width again).  Pointer-list entries of the slot that name
  // the removed element become kNoEntry; those naming later elements move
  // down with them.  0 when index >= count (nothing to do); 176 when k > 23.
  [[nodiscard]] Code Delete(std::uint16_t k, std::uint16_t index);
  // Keeps the first n elements; n 0 frees the typed array.  Pointer-list
  // entries that name removed elements become kNoEntry.  0; 176 when k > 23.
  [[nodiscard]] Code Truncate(std::uint16_t k, std::uint16_t n);

  // Number of pointer-list entries of typed array k (4 for 11, else 0).
  static std::uint16_t PointerEntries(std::uint16_t k);
  // Appends a record to typed array k (k <= 11 with pointer entries) and
  // makes pointer-list entry `entry` name it; with entry kNoEntry the first
  // free entry is taken.  Returns the entry number, or kNoEntry when the
  // given entry is out of range or in use, when none is free, or when the
  // record cannot be stored (nothing changes then).
  std::uint16_t InsertRecord(std::uint16_t k, const void* bytes, std::uint16_t width,
                             std::uint16_t entry = kNoEntry);
  // Element index named by pointer-list entry `entry` of typed array k;
  // kNoEntry when the entry is free or out of range.
  std::uint16_t EntryIndex(std::uint16_t k, std::uint16_t entry) const;
  // View of the record named by the entry; null when none.
  void* Resolve(std::uint16_t k, std::uint16_t entry) const;
  // Deletes the record named by the entry and frees the entry.  0 when the
  // entry is already free; 176 when k or the entry is out of range.
  [[nodiscard]] Code RemoveRecord(std::uint16_t k, std::uint16_t entry);

 private:
  struct Slot {
    unsigned char* data;
    std::uint16_t count;
    std::uint16_t width;
    std::uint16_t capacity;  // elements the data block holds
  };
  Code Reserve(Slot& s, std::uint32_t elements);
  Code FreeSlot(Slot& s);
  void AdjustEntries(std::uint16_t k, std::uint16_t removed_from, std::uint16_t removed_count);

  Runtime& rt_;
  Slot* slots_ = nullptr;  // block of kSlots entries, owner 15
};

}  // namespace vendalo
