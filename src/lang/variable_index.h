// The name index of the variable store: for each of the four name lists of
// string list 12, a hash table from a name to its position in the list, so
// that finding a variable does not walk the list.
//
// The lists stay the truth: an entry holds only the offset and length of
// its name within the list text (and the name's hash), and every hit is
// confirmed by comparing the name with those bytes.  Entry i is the list's
// field i + 1, that is variable index i.
//
// Chains: each bucket heads a chain linked through `next`.  A name is only
// ever appended to its list and so enters its chain at the head; every
// chain is therefore ordered by falling index, and cutting a list back to
// n names unlinks exactly the heads of the chains of the removed names, in
// falling order.
//
// Keeping in step: the store tells the index of its own changes (a name
// appended, a list cut back) right after making them, and the index then
// takes the list's change count of the string area (core/string_area.h).
// Any other change of list 12 (a program writing it by number, the area
// made anew) leaves the counts apart, and the next lookup builds the tables
// again from the lists.  When a table cannot be had (memory block table
// full) the lookup answers "unknown" and the store walks the list itself.
//
// Memory: one block for the four tables, owner code 11
// (owner::kVariableIndex), obtained anew whenever a table must grow (the
// tables are then built again from the lists) and freed by Release (the
// store's shutdown).
#pragma once

#include <cstdint>

#include "core/text_value.h"

namespace vendalo {

class Runtime;

class VariableIndex final {
 public:
  static constexpr std::uint16_t kLists = 4;
  static constexpr std::uint16_t kAbsent = 0xFFFF;   // the name is not in the list
  static constexpr std::uint16_t kUnknown = 0xFFFE;  // no table: walk the list

  VariableIndex() = default;
  VariableIndex(const VariableIndex&) = delete;
  VariableIndex& operator=(const VariableIndex&) = delete;

  // Position (variable index) of `name` in name list e, whose current text
  // is `list`; kAbsent or kUnknown.
  std::uint16_t Find(Runtime& rt, std::uint16_t e, TextValue list, TextValue name);

  // Whether the tables agree with list 12 as it is now.  The store asks
  // before changing a list and, when they did, reports the change after it:
  bool InStep(Runtime& rt) const;
  // the name of `length` bytes at `offset` was appended to list e;
  void Appended(Runtime& rt, std::uint16_t e, std::uint16_t offset, std::uint16_t length);
  // list e was cut back to `length` bytes (a whole number of names).
  void CutBack(Runtime& rt, std::uint16_t e, std::uint16_t length);

  // Frees the tables; the next lookup builds them again.
  void Release(Runtime& rt);

 private:
  struct Entry {
    std::uint32_t hash;
    std::uint16_t offset;  // of the name in the list text
    std::uint16_t length;
    std::uint16_t next;    // next entry of the chain, kAbsent at its end
  };
  // One list's table in the block: `buckets` chain heads, then as many
  // entries (one name per bucket at most; the table grows when full).
  struct Table {
    std::uint16_t buckets = 0;  // a power of two
    std::uint16_t count = 0;    // names indexed
    std::uint32_t heads_at = 0;  // byte offsets into the block
    std::uint32_t entries_at = 0;
  };
  std::uint16_t* Heads(const Table& t) const {
    return reinterpret_cast<std::uint16_t*>(block_ + t.heads_at);
  }
  Entry* Entries(const Table& t) const { return reinterpret_cast<Entry*>(block_ + t.entries_at); }

  // Obtains a fresh block sized for the lists as they are now (each table
  // at most half full) and indexes every name of them.  False when the
  // block cannot be had; the index is then given up.
  bool Rebuild(Runtime& rt);
  // Adds the entry of the next name to table t, which has room for it;
  // linked into its chain when `chained`.
  void Link(Table& t, std::uint32_t hash, std::uint16_t offset, std::uint16_t length,
            bool chained);
  // The entry of `name` (with that hash) in table t over `list`; kAbsent.
  std::uint16_t Lookup(const Table& t, TextValue list, TextValue name, std::uint32_t hash) const;
  void Adopt(Runtime& rt);

  Table tables_[kLists];
  unsigned char* block_ = nullptr;
  bool synced_ = false;    // the tables agree with list 12 at change count `changes_`
  bool given_up_ = false;  // memory ran out: only Release tries again
  std::uint32_t changes_ = 0;
};

// The hash of a name (FNV-1a over its bytes).
std::uint32_t VariableNameHash(TextValue name);

}  // namespace vendalo
