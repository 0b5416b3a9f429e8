#include "lang/variable_index.h"

#include <cstring>

#include "core/memory_blocks.h"
#include "core/runtime.h"
#include "core/string_area.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kMinBuckets = 16;
constexpr std::uint32_t kMaxBuckets = 32768;  // a 65535-byte list holds fewer names
// The index is an aid: it never takes one of the last entries of the memory
// block table, which the stores that cannot do without need.
constexpr std::uint32_t kSpareEntries = 8;

std::uint32_t Align4(std::uint32_t n) { return (n + 3u) & ~3u; }

// Names in a list (they hold no comma, so every comma separates two).
std::uint32_t NamesIn(TextValue list) {
  if (list.empty()) return 0;
  std::uint32_t n = 1;
  for (std::uint16_t i = 0; i < list.len; ++i) n += list.ptr[i] == ',';
  return n;
}

// Names are short: a byte loop beats a library call.
bool Same(const char* p, TextValue name) {
  for (std::uint16_t i = 0; i < name.len; ++i)
    if (p[i] != name.ptr[i]) return false;
  return true;
}

}  // namespace

std::uint32_t VariableNameHash(TextValue name) {
  std::uint32_t h = 2166136261u;
  for (std::uint16_t i = 0; i < name.len; ++i) {
    h ^= static_cast<unsigned char>(name.ptr[i]);
    h *= 16777619u;
  }
  return h;
}

void VariableIndex::Adopt(Runtime& rt) {
  changes_ = rt.strings().Changes(strlist::kVariableNames);
  synced_ = true;
}

bool VariableIndex::InStep(Runtime& rt) const {
  return synced_ && block_ && changes_ == rt.strings().Changes(strlist::kVariableNames);
}

void VariableIndex::Link(Table& t, std::uint32_t hash, std::uint16_t offset,
                         std::uint16_t length, bool chained) {
  Entry& e = Entries(t)[t.count];
  if (!chained) {
    e = Entry{hash, offset, length, kAbsent};
    ++t.count;
    return;
  }
  std::uint16_t& head = Heads(t)[hash & (t.buckets - 1u)];
  e = Entry{hash, offset, length, head};
  head = t.count++;
}

std::uint16_t VariableIndex::Lookup(const Table& t, TextValue list, TextValue name,
                                    std::uint32_t hash) const {
  const Entry* entries = Entries(t);
  for (std::uint16_t i = Heads(t)[hash & (t.buckets - 1u)]; i != kAbsent; i = entries[i].next) {
    const Entry& x = entries[i];
    if (x.hash == hash && x.length == name.len &&
        static_cast<std::uint32_t>(x.offset) + x.length <= list.len &&
        Same(list.ptr + x.offset, name))
      return i;
  }
  return kAbsent;
}

bool VariableIndex::Rebuild(Runtime& rt) {
  StringArea& sa = rt.strings();
  synced_ = false;
  Table fresh[kLists];
  std::uint32_t size = 0;
  for (std::uint16_t e = 0; e < kLists; ++e) {
    const std::uint32_t names = NamesIn(sa.Get(strlist::kVariableNames, e));
    std::uint32_t buckets = kMinBuckets;
    while (buckets < 2 * names && buckets < kMaxBuckets) buckets *= 2;
    if (names > buckets) {
      given_up_ = true;
      return false;
    }
    fresh[e].buckets = static_cast<std::uint16_t>(buckets);
    fresh[e].heads_at = size;
    size = Align4(size + 2 * buckets);
    fresh[e].entries_at = size;
    size += static_cast<std::uint32_t>(sizeof(Entry)) * buckets;
  }
  MemoryBlocks& mb = rt.blocks();
  if (!block_ && std::uint32_t{mb.CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive)} +
                        kSpareEntries >=
                    mb.configured_capacity()) {
    given_up_ = true;
    return false;
  }
  // The old block goes first, so that the new one takes its entry.
  if (block_) (void)mb.Free(owner::kVariableIndex, block_);
  block_ = static_cast<unsigned char*>(mb.Allocate(owner::kVariableIndex, size, 0));
  if (!block_) {
    given_up_ = true;
    return false;
  }
  for (std::uint16_t e = 0; e < kLists; ++e) {
    Table& t = tables_[e] = fresh[e];
    std::memset(Heads(t), 0xFF, 2u * t.buckets);
    TextValue list = sa.Get(strlist::kVariableNames, e);
    for (std::uint32_t from = 0; !list.empty();) {
      const void* comma = std::memchr(list.ptr + from, ',', list.len - from);
      const std::uint32_t end =
          comma ? static_cast<std::uint32_t>(static_cast<const char*>(comma) - list.ptr)
                : list.len;
      TextValue name(list.ptr + from, static_cast<std::uint16_t>(end - from));
      const std::uint32_t h = VariableNameHash(name);
      // A name written twice into the list (by a program) is found at its
      // first place, as a walk of the list finds it: the later one stays out
      // of the chains.
      Link(t, h, static_cast<std::uint16_t>(from), name.len, Lookup(t, list, name, h) == kAbsent);
      if (!comma) break;
      from = end + 1;
    }
  }
  Adopt(rt);
  return true;
}

std::uint16_t VariableIndex::Find(Runtime& rt, std::uint16_t e, TextValue list,
                                  TextValue name) {
  if (e >= kLists || list.empty() || name.missing()) return kAbsent;
  if (!InStep(rt)) {
    if (given_up_ || !Rebuild(rt)) return kUnknown;
  }
  return Lookup(tables_[e], list, name, VariableNameHash(name));
}

void VariableIndex::Appended(Runtime& rt, std::uint16_t e, std::uint16_t offset,
                             std::uint16_t length) {
  if (e >= kLists || !block_) return;
  Table& t = tables_[e];
  if (t.count >= t.buckets) {
    // Full: the new block is built from the lists, which hold the name now.
    (void)Rebuild(rt);
    return;
  }
  TextValue list = rt.strings().Get(strlist::kVariableNames, e);
  if (static_cast<std::uint32_t>(offset) + length > list.len) {
    synced_ = false;
    return;
  }
  Link(t, VariableNameHash(TextValue(list.ptr + offset, length)), offset, length, true);
  Adopt(rt);
}

void VariableIndex::CutBack(Runtime& rt, std::uint16_t e, std::uint16_t length) {
  if (e >= kLists || !block_) return;
  Table& t = tables_[e];
  std::uint16_t* heads = Heads(t);
  const Entry* entries = Entries(t);
  while (t.count > 0 && entries[t.count - 1].offset >= length) {
    const std::uint16_t last = static_cast<std::uint16_t>(t.count - 1);
    std::uint16_t& head = heads[entries[last].hash & (t.buckets - 1u)];
    if (head != last) {
      // Not the chain order the appends make (a name that stayed out of
      // the chains): build afresh on next use.
      synced_ = false;
      return;
    }
    head = entries[last].next;
    --t.count;
  }
  Adopt(rt);
}

void VariableIndex::Release(Runtime& rt) {
  if (block_) (void)rt.blocks().Free(owner::kVariableIndex, block_);
  block_ = nullptr;
  for (Table& t : tables_) t = Table{};
  synced_ = false;
  given_up_ = false;
}

}  // namespace vendalo
