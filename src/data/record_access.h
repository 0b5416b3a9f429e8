// The record reads, record writes and key comparisons that the record
// operations (data/record_engine.h) and the replay of other programs'
// changes share.  For the data-file modules only.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/result_code.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "data/dictionary.h"
#include "data/open_files.h"

namespace vendalo::engine {

// An open file as the operations below use it.
struct OpenFile {
  std::uint16_t f = 0;
  OpenFiles::Slot* slot = nullptr;
  std::uint16_t length = 0;  // record length
  FileIndex& index() const { return slot->index; }
  ControlRecord& control() const { return slot->control; }
};

// Resolves file f (0: the current file) and checks that it is open (and,
// with need_index, that it has an index or can load it again).  0, 168,
// 169 or 144.
[[nodiscard]] Code Use(Runtime& rt, std::uint16_t f, bool need_index, OpenFile* out);
// Reads record r into `into` (length bytes), from the data view where
// there is one; 0 or 136.
[[nodiscard]] Code ReadRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, char* into);
// Writes record r; 0 or 137 (recorded under DataFile).
[[nodiscard]] Code WriteRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, const char* from);
// Records in the data file, whole ones only (floor) or counting a partial
// last one (ceil); false when the size cannot be had.
bool RecordsIn(Runtime& rt, const OpenFile& of, bool count_partial, std::uint32_t* records);

// Compares a key text with the key values of records read from the data
// file.  The scratch buffer is a temporary above the caller's mark.
class KeyProbe {
 public:
  KeyProbe(Runtime& rt, const OpenFile& of, const KeyDescriptor& key, TextValue text)
      : rt_(rt), of_(of), key_(key), text_(text) {
    TextValue r = rt.results().PushBytes(of.length, ' ');
    record_ = r.present() ? rt.results().TopData() : nullptr;
  }
  bool usable() const { return record_ != nullptr; }

  // *cmp: <0, 0 or >0 as the text is below, equal to (over its length) or
  // above record r's key value (its segments one after the other, as
  // CutKeyValue puts them).  0 or 136.
  Code Compare(std::uint32_t r, int* cmp) {
    if (Code c = ReadRaw(rt_, of_, r, record_)) return c;
    const char* text = text_.data();
    std::uint16_t left = text_.size();
    for (std::uint16_t s = 0; s < key_.segment_count && left > 0; ++s) {
      std::uint32_t start = key_.segment[s].start;
      std::uint32_t end = start + key_.segment[s].length;
      if (end > of_.length) end = of_.length;
      if (start >= end) continue;
      std::uint16_t n = static_cast<std::uint16_t>(end - start);
      if (n > left) n = left;
      if (int d = std::memcmp(text, record_ + start, n)) {
        *cmp = d;
        return rc::kOk;
      }
      text += n;
      left = static_cast<std::uint16_t>(left - n);
    }
    *cmp = left > 0 ? 1 : 0;  // the key value is shorter than the text
    return rc::kOk;
  }

  // The first place among the first `count` entries of key list k whose
  // key is not below the text (upper = false), or is above it (upper =
  // true).
  // With `equal_before`, also whether the entry before the place (the
  // last one the bisection found not above the text) equals the text.
  Code Bound(const FileIndex& index, std::uint16_t k, std::uint32_t count, bool upper,
             std::uint32_t* place, bool* equal_before = nullptr) {
    std::uint32_t low = 0, high = count;
    bool equal = false;
    while (low < high) {
      std::uint32_t middle = low + (high - low) / 2;
      int cmp = 0;
      if (Code c = Compare(index.entry(k, middle), &cmp)) return c;
      if (cmp > 0 || (upper && cmp == 0)) {
        low = middle + 1;
        equal = cmp == 0;  // about entry low - 1
      } else {
        high = middle;
      }
    }
    *place = low;
    if (equal_before) *equal_before = low > 0 && equal;
    return rc::kOk;
  }

 private:
  Runtime& rt_;
  const OpenFile& of_;
  const KeyDescriptor& key_;
  TextValue text_;
  char* record_ = nullptr;
};

// Finds record r in key list k (of `count` entries) whose key value, as it
// stands in the data file, is `value`; *place = count when r is not there.
[[nodiscard]] Code LocateEntry(Runtime& rt, const OpenFile& of, std::uint16_t k,
                               std::uint32_t count, const KeyDescriptor& key, TextValue value,
                               std::uint32_t r, std::uint32_t* place);
// Where a record with key value `value` goes in key list k: after the last
// equal entry; with `repeated`, also whether there is an equal entry (the
// one before the place).
[[nodiscard]] Code PlaceFor(Runtime& rt, const OpenFile& of, std::uint16_t k, std::uint32_t count,
                            const KeyDescriptor& key, TextValue value, std::uint32_t* place,
                            bool* repeated = nullptr);
// The key value of `record` for key k, as a temporary.
TextValue KeyOf(Runtime& rt, const KeyDescriptor& key, TextValue record);

}  // namespace vendalo::engine
