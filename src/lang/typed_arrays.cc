#include "lang/typed_arrays.h"

#include <cstring>

namespace vendalo {

namespace {

// Growth steps: small tables grow a few elements at a time, larger ones by
// half again, never beyond the 16-bit element count.
std::uint32_t GrownCapacity(std::uint32_t current, std::uint32_t needed) {
  // An array filled one element at a time gets capacities 8, 12, 18, 27 and so on, so most appends
  // need no reallocation. A larger need wins over the step: from 8 with 100 needed the result is
  // 100.
  std::uint32_t c = current < 8 ? 8 : current + current / 2;
  if (c < needed) c = needed;
  if (c > 0xFFFF) c = 0xFFFF;
  return c;
}

}  // namespace

Code TypedArrays::Create() {
  if (slots_) return rc::kUndefWarning;
  slots_ = static_cast<Slot*>(
      rt_.blocks().Allocate(owner::kTypedArrays, tarray::kSlots * sizeof(Slot), 0));
  return slots_ ? rc::kOk : rc::kOutOfMemory;
}

// The slot is cleared even when the free fails, so the code returned is the sole trace of the
// failure and the slot counts as absent from then on.
Code TypedArrays::FreeSlot(Slot& s) {
  Code c = rc::kOk;
  if (s.data) c = rt_.blocks().Free(owner::kTypedArrays, s.data);
  s = Slot{};
  return c;
}

Code TypedArrays::Release() {
  if (!slots_) return rc::kOk;
  Code first = rc::kOk;
  for (std::uint16_t k = 0; k < tarray::kSlots; ++k) {
    Code c = FreeSlot(slots_[k]);
    if (c && !first) first = c;
  }
  Code c = rt_.blocks().Free(owner::kTypedArrays, slots_);
  if (c && !first) first = c;
  slots_ = nullptr;
  return first;
}

// The slot is updated only after the reallocation succeeds; on failure its pointer and capacity
// still describe the old block. Callers must have set the width first, since both byte sizes are
// computed from it.
Code TypedArrays::Reserve(Slot& s, std::uint32_t elements) {
  if (elements <= s.capacity) return rc::kOk;
  std::uint32_t cap = GrownCapacity(s.capacity, elements);
  void* fresh = rt_.blocks().Reallocate(owner::kTypedArrays, s.data,
                                        static_cast<std::uint32_t>(s.capacity) * s.width,
                                        cap * s.width);
  if (!fresh) return rc::kOutOfMemory;
  s.data = static_cast<unsigned char*>(fresh);
  s.capacity = static_cast<std::uint16_t>(cap);
  return rc::kOk;
}

Code TypedArrays::Put(std::uint16_t k, std::uint16_t index, const void* bytes,
                      std::uint16_t width) {
  if (!slots_ || k >= tarray::kSlots || width == 0 || index == 0xFFFF)
    return rc::kStructMemError;
  Slot& s = slots_[k];
  if (s.data && s.width != width) return rc::kStructMemError;
  // An absent array takes its width from the first element stored. That has to happen before
  // Reserve, and when Reserve then fails the slot is cleared again, so a width without data never
  // remains.
  if (!s.data) {
    s.width = width;
    s.count = 0;
    s.capacity = 0;
  }
  std::uint32_t need = static_cast<std::uint32_t>(index) + 1;
  if (Code c = Reserve(s, need); c) {
    if (!s.data) s = Slot{};
    return c;
  }
  // Storing past the end also creates the elements in between: with 3 elements and index 6,
  // elements 3 to 6 are zeroed and the count becomes 7.
  if (need > s.count) {
    // Reallocate zero-fills, but a truncated tail may hold old bytes.
    std::memset(s.data + static_cast<std::size_t>(s.count) * width, 0,
                static_cast<std::size_t>(need - s.count) * width);
    s.count = static_cast<std::uint16_t>(need);
  }
  unsigned char* e = s.data + static_cast<std::size_t>(index) * width;
  if (bytes)
    std::memmove(e, bytes, width);
  else
    std::memset(e, 0, width);
  return rc::kOk;
}

Code TypedArrays::Append(std::uint16_t k, const void* bytes, std::uint16_t width,
                         std::uint16_t* index) {
  // A full array of 65535 elements yields index 65535, which Put refuses, so the count cannot wrap
  // to 0.
  std::uint16_t n = Count(k);
  if (Code c = Put(k, n, bytes, width); c) return c;
  if (index) *index = n;
  return rc::kOk;
}

std::uint16_t TypedArrays::Width(std::uint16_t k) const {
  if (!slots_ || k >= tarray::kSlots || !slots_[k].data) return 0;
  return slots_[k].width;
}

void TypedArrays::AdjustEntries(std::uint16_t k, std::uint16_t removed_from,
                                std::uint16_t removed_count) {
  // Pointer lists have no pointer lists of their own, so removing elements from slots 12 and up
  // adjusts nothing.
  if (k >= tarray::kFirstPointerList) return;
  std::uint16_t list = static_cast<std::uint16_t>(tarray::kFirstPointerList + k);
  std::uint16_t n = Count(list);
  for (std::uint16_t e = 0; e < n; ++e) {
    auto* p = static_cast<std::uint16_t*>(Get(list, e));
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    if (v == kNoEntry || v < removed_from) continue;
    // With 3 elements removed from index 2, an entry of 1 was skipped above, 3 becomes free
    // because 3 - 2 is below 3, and 5 becomes 2.
    if (v - removed_from < removed_count)
      v = kNoEntry;
    else
      v = static_cast<std::uint16_t>(v - removed_count);
    std::memcpy(p, &v, 2);
  }
}

Code TypedArrays::Delete(std::uint16_t k, std::uint16_t index) {
  if (k >= tarray::kSlots) return rc::kStructMemError;
  if (!slots_) return rc::kOk;
  Slot& s = slots_[k];
  if (!s.data || index >= s.count) return rc::kOk;
  std::size_t w = s.width;
  std::memmove(s.data + index * w, s.data + (index + 1) * w, (s.count - index - 1) * w);
  --s.count;
  Code c = rc::kOk;
  if (s.count == 0) c = FreeSlot(s);
  // This runs even when freeing the emptied array failed, because the element is gone either way
  // and no entry may go on naming it.
  AdjustEntries(k, index, 1);
  return c;
}

Code TypedArrays::Truncate(std::uint16_t k, std::uint16_t n) {
  if (k >= tarray::kSlots) return rc::kStructMemError;
  if (!slots_) return rc::kOk;
  Slot& s = slots_[k];
  if (!s.data || n >= s.count) return rc::kOk;
  std::uint16_t removed = static_cast<std::uint16_t>(s.count - n);
  s.count = n;
  Code c = rc::kOk;
  if (n == 0) c = FreeSlot(s);
  AdjustEntries(k, n, removed);
  return c;
}

std::uint16_t TypedArrays::PointerEntries(std::uint16_t k) {
  return k == tarray::kPrograms ? 4 : 0;
}

std::uint16_t TypedArrays::EntryIndex(std::uint16_t k, std::uint16_t entry) const {
  if (k >= tarray::kFirstPointerList || entry >= PointerEntries(k)) return kNoEntry;
  const void* p = Get(static_cast<std::uint16_t>(tarray::kFirstPointerList + k), entry);
  if (!p) return kNoEntry;
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

void* TypedArrays::Resolve(std::uint16_t k, std::uint16_t entry) const {
  std::uint16_t i = EntryIndex(k, entry);
  return i == kNoEntry ? nullptr : Get(k, i);
}

std::uint16_t TypedArrays::InsertRecord(std::uint16_t k, const void* bytes, std::uint16_t width,
                                        std::uint16_t entry) {
  std::uint16_t entries = k < tarray::kFirstPointerList ? PointerEntries(k) : 0;
  if (entries == 0 || !slots_) return kNoEntry;
  std::uint16_t list = static_cast<std::uint16_t>(tarray::kFirstPointerList + k);
  // Starting at the present count lets a later call finish a list that an earlier failure left
  // partly filled.
  if (Count(list) < entries) {
    // First use: every entry starts free.
    const std::uint16_t none = kNoEntry;
    for (std::uint16_t e = Count(list); e < entries; ++e)
      if (Put(list, e, &none, 2)) return kNoEntry;
  }
  if (entry == kNoEntry) {
    for (std::uint16_t e = 0; e < entries; ++e) {
      if (EntryIndex(k, e) == kNoEntry) {
        entry = e;
        break;
      }
    }
    if (entry == kNoEntry) return kNoEntry;
  } else if (entry >= entries || EntryIndex(k, entry) != kNoEntry) {
    return kNoEntry;
  }
  std::uint16_t index = 0;
  // The record is stored before the entry names it, so an entry never points at an element that
  // does not exist. If the entry cannot be written, the record just appended is the last element
  // and deleting it shifts no other.
  if (Append(k, bytes, width, &index)) return kNoEntry;
  if (Put(list, entry, &index, 2)) {
    (void)Delete(k, index);
    return kNoEntry;
  }
  return entry;
}

Code TypedArrays::RemoveRecord(std::uint16_t k, std::uint16_t entry) {
  if (k >= tarray::kFirstPointerList || entry >= PointerEntries(k)) return rc::kStructMemError;
  std::uint16_t i = EntryIndex(k, entry);
  if (i == kNoEntry) return rc::kOk;
  // If entries 0 and 1 name elements 0 and 1, removing entry 0 moves the second record to element
  // 0; entry 1 then holds 0 and still resolves to the same record.
  return Delete(k, i);  // frees the entry with the others in step
}

}  // namespace vendalo
