// The string area: one 65535-byte block (owner 1) holding 39 numbered
// string lists for text that must outlive the current operation.
//
// Layout of the block: counts[39] (u16), lengths[2048] (u16), then the text
// of all strings packed in global-number order.  The strings of all lists
// are numbered consecutively, list 0 first, so string i of list k has the
// global number counts[0] + ... + counts[k-1] + i.  Lists 0..36 are stacks
// (top = last string), lists 37 and 38 are queues (top = string 0).
//
// Views returned by Get/Top follow the lifetime rule of core/text_value.h:
// they are valid only until the next change of the string area.
//
// Beside the block the object keeps, for reading in constant time, the
// global number of each list's first string and the text offset of every
// string (both derived from counts and lengths, redone from the changed
// string on), and a change count per list that moves on every change of
// the list's strings, so that a cache of a list's contents can tell that
// someone else changed it.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Well-known lists and elements.
namespace strlist {
inline constexpr std::uint16_t kEnvironment = 0;
inline constexpr std::uint16_t kMisc = 9;
inline constexpr std::uint16_t kVariableNames = 12;
inline constexpr std::uint16_t kTextValues = 13;
inline constexpr std::uint16_t kScriptValues = 30;
inline constexpr std::uint16_t kDefinitionStack = 31;
inline constexpr std::uint16_t kArgumentStack = 35;
inline constexpr std::uint16_t kLineQueue = 37;
}  // namespace strlist

// Elements of list 9.
namespace misc {
inline constexpr std::uint16_t kCatalogTexts = 2;
inline constexpr std::uint16_t kErrorDetail = 9;
}  // namespace misc

class StringArea final {
 public:
  static constexpr std::uint16_t kLists = 39;
  static constexpr std::uint16_t kStrings = 2048;
  static constexpr std::uint32_t kBlockSize = 65535;
  static constexpr std::uint16_t kTextCapacity = kBlockSize - 2 * (kLists + kStrings);  // 61361

  explicit StringArea(Runtime& rt) : rt_(rt) {}
  StringArea(const StringArea&) = delete;
  StringArea& operator=(const StringArea&) = delete;

  // STRINGINIT: obtains and zeroes the block.  0; 159 (module 1) when the
  // layout does not fit; 145 when the block cannot be had.
  [[nodiscard]] Code Create();
  // Returns the block to the memory table.
  [[nodiscard]] Code Destroy();
  bool exists() const { return block_ != nullptr; }

  TextValue Get(std::uint16_t k, std::uint16_t i) const;
  // STRINGASSIGN; i may equal or pass counts[k] (empty strings fill the
  // gap).  Failures return their code and record 156 with module 2.
  [[nodiscard]] Code Set(std::uint16_t k, std::uint16_t i, TextValue t);
  [[nodiscard]] Code Delete(std::uint16_t k, std::uint16_t i);
  [[nodiscard]] Code Append(std::uint16_t k, TextValue t) { return Set(k, Count(k), t); }
  TextValue Top(std::uint16_t k) const;
  [[nodiscard]] Code Pop(std::uint16_t k);
  // A copy of the top on the result stack, then pop.
  TextValue PopValue(std::uint16_t k);
  [[nodiscard]] Code Truncate(std::uint16_t k, std::uint16_t n);
  std::uint16_t Count(std::uint16_t k) const;
  // Moves on with every Set, Delete, Pop or Truncate that changes list k,
  // and for every list when the area is created again; 0 for k >= 39.
  std::uint32_t Changes(std::uint16_t k) const { return k < kLists ? changes_[k] : 0; }

  std::uint16_t used_strings() const { return used_strings_; }
  std::uint16_t used_bytes() const { return used_bytes_; }

 private:
  std::uint16_t* counts() const { return reinterpret_cast<std::uint16_t*>(block_); }
  std::uint16_t* lengths() const { return counts() + kLists; }
  char* text() const { return reinterpret_cast<char*>(lengths() + kStrings); }
  // Global number of (k, i); kStrings or more when out of range.
  std::uint32_t Global(std::uint16_t k, std::uint16_t i) const;
  std::uint32_t Offset(std::uint32_t g) const { return offsets_[g]; }
  // Redoes first_ for the lists after k and offsets_ from string g on.
  void Reindex(std::uint16_t k, std::uint32_t g);
  Code Fail(Code c, std::uint16_t module);

  Runtime& rt_;
  unsigned char* block_ = nullptr;
  std::uint16_t used_strings_ = 0;
  std::uint16_t used_bytes_ = 0;
  std::uint16_t first_[kLists + 1] = {};       // global number of each list's string 0
  std::uint16_t offsets_[kStrings + 1] = {};   // text offset of each global string
  std::uint32_t changes_[kLists] = {};
};

}  // namespace vendalo
