// SORT$: sorted lists of fixed-width items.
//
// A kept list lives in a memory block of owner 12 (items packed, each
// `width` bytes, blank-padded) and is described by a handle: a text of
// kHandleSize bytes that SORT$ returns and takes back.  The handle holds
// the block's address and the list's descriptor (capacity, count, width,
// key length, flags, cursor); every operation that changes the list returns
// a new handle, and the caller keeps that one.
//
// Handles are ordinary texts and may be forged or outlive their list, so a
// handle is only used after checking that its block is a live block of
// owner 12 large enough for the capacity and width it claims, and that its
// count, key length and cursor fit; anything else gives 147.
//
// The order: an item goes after the last item whose key (the first `key`
// bytes, compared as unsigned bytes) does not sort after it, so equal keys
// keep the order in which they were added.  Flag 1 rejects an item whose
// key equals an existing key; flag 2 sorts in descending order.
#include <cstdint>
#include <cstring>

#include "core/list_ops.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/builtin_handlers.h"
#include "lang/locate_words.h"
#include "lang/system_variables.h"

namespace vendalo::builtins {

namespace {

constexpr std::uint16_t kUnique = 1;
constexpr std::uint16_t kDescending = 2;
constexpr std::uint16_t kNulSeparated = 64;
constexpr std::uint16_t kTrimItems = 128;
constexpr std::uint16_t kFirstRoom = 256;
constexpr Code kDuplicate = 5;

constexpr char kMagic[4] = {'S', 'R', 'T', 1};
constexpr std::uint16_t kHandleSize = 24;

struct SortedItems {
  char* data = nullptr;
  std::uint16_t capacity = 0;
  std::uint16_t count = 0;
  std::uint16_t width = 0;
  std::uint16_t key = 0;
  std::uint16_t flags = 0;
  std::uint16_t cursor = 0;

  const char* Item(std::uint16_t i) const { return data + static_cast<std::uint32_t>(i) * width; }
  // <0, 0, >0 as the key of item i sorts before, with or after `padded`,
  // in the list's order.
  int Order(std::uint16_t i, const char* padded) const {
    int c = key ? std::memcmp(Item(i), padded, key) : 0;
    return flags & kDescending ? -c : c;
  }
  // Inserts a blank-padded item of `width` bytes.  REQUIRES: count <
  // capacity.  False when flag 1 rejects it as a duplicate.
  bool Insert(const char* padded) {
    std::uint16_t lo = 0, hi = count;  // first item that sorts after it
    while (lo < hi) {
      std::uint16_t mid = static_cast<std::uint16_t>(lo + (hi - lo) / 2);
      if (Order(mid, padded) > 0) {
        hi = mid;
      } else {
        lo = static_cast<std::uint16_t>(mid + 1);
      }
    }
    if ((flags & kUnique) && lo > 0 && Order(static_cast<std::uint16_t>(lo - 1), padded) == 0)
      return false;
    char* at = data + static_cast<std::uint32_t>(lo) * width;
    std::memmove(at + width, at, static_cast<std::uint32_t>(count - lo) * width);
    std::memcpy(at, padded, width);
    ++count;
    return true;
  }
};

// ---- Handles ------------------------------------------------------------------

void PutU16(char* p, std::uint16_t v) { std::memcpy(p, &v, 2); }
std::uint16_t GetU16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// The handle of a list, as a text on the result stack.
TextValue PushHandle(Runtime& rt, const SortedItems& s) {
  char h[kHandleSize];
  std::memcpy(h, kMagic, 4);
  std::uint64_t address = reinterpret_cast<std::uintptr_t>(s.data);
  std::memcpy(h + 4, &address, 8);
  PutU16(h + 12, s.capacity);
  PutU16(h + 14, s.count);
  PutU16(h + 16, s.width);
  PutU16(h + 18, s.key);
  PutU16(h + 20, s.flags);
  PutU16(h + 22, s.cursor);
  return rt.results().PushCopy(TextValue(h, kHandleSize));
}

// Size of `block` when it is a live block of owner 12, else 0.
std::uint32_t SortBlockSize(const MemoryBlocks& blocks, const void* block) {
  const MemoryBlocks::Entry* e = blocks.entries();
  if (!e || !block) return 0;
  for (std::uint16_t i = 0; i < blocks.configured_capacity(); ++i) {
    if (e[i].block == block) return e[i].owner == owner::kSortHandle ? e[i].size : 0;
  }
  return 0;
}

// Reads and checks a handle; 147 when it does not describe a live list.
Code ParseHandle(Runtime& rt, TextValue h, SortedItems* s) {
  if (h.len != kHandleSize || std::memcmp(h.ptr, kMagic, 4) != 0) return rc::kSyntaxError;
  std::uint64_t address = 0;
  std::memcpy(&address, h.ptr + 4, 8);
  s->data = reinterpret_cast<char*>(static_cast<std::uintptr_t>(address));
  s->capacity = GetU16(h.ptr + 12);
  s->count = GetU16(h.ptr + 14);
  s->width = GetU16(h.ptr + 16);
  s->key = GetU16(h.ptr + 18);
  s->flags = GetU16(h.ptr + 20);
  s->cursor = GetU16(h.ptr + 22);
  std::uint32_t size = SortBlockSize(rt.blocks(), s->data);
  bool sound = size != 0 && s->width > 0 && s->key <= s->width && s->count <= s->capacity &&
               s->cursor <= s->count &&
               static_cast<std::uint64_t>(s->capacity) * s->width <= size;
  return sound ? 0 : rc::kSyntaxError;
}

// ---- Commands -------------------------------------------------------------------

// "NEW"; width; key length; flags.
Code NewList(BuiltinCall& call) {
  if (Code r = call.ExpectCount(2, 4)) return r;
  std::int32_t a = 0, b = 0, flags = 0;
  if (Code r = call.Integer(2, 0, &a)) return r;
  if (Code r = call.Integer(3, a, &b)) return r;
  if (Code r = call.Integer(4, 0, &flags)) return r;
  std::int32_t width = a > b ? a : b;
  std::int32_t key = a > b ? b : a;
  if (width < 1 || width > 0xFFFF || key < 0) return rc::kSyntaxError;
  SortedItems s;
  s.capacity = kFirstRoom;
  s.width = static_cast<std::uint16_t>(width);
  s.key = static_cast<std::uint16_t>(key);
  s.flags = static_cast<std::uint16_t>(flags);
  s.data = static_cast<char*>(call.rt().blocks().Allocate(
      owner::kSortHandle, static_cast<std::uint32_t>(s.capacity) * s.width, ' '));
  if (!s.data) return rc::kOutOfMemory;
  return call.ReturnText(PushHandle(call.rt(), s));
}

// "ADD"; handle; item.
Code AddItem(BuiltinCall& call, SortedItems s) {
  if (Code r = call.ExpectCount(3, 3)) return r;
  Runtime& rt = call.rt();
  TextValue item;
  if (Code r = call.Text(3, TextValue(), &item)) return r;
  if (item.len > s.width) return rc::kBadInputData;
  TextValue padded = rt.results().PushBytes(s.width, ' ');
  if (padded.missing()) return padded.code();
  std::memcpy(rt.results().TopData(), item.ptr, item.len);
  if (s.count == s.capacity) {
    if (s.capacity == 0xFFFF) return rc::kOutOfMemory;
    std::uint32_t room = s.capacity * 2u;
    if (room > 0xFFFF) room = 0xFFFF;
    std::uint32_t old_size = static_cast<std::uint32_t>(s.capacity) * s.width;
    void* grown = rt.blocks().Reallocate(owner::kSortHandle, s.data, old_size, room * s.width);
    if (!grown) return rc::kOutOfMemory;
    s.data = static_cast<char*>(grown);
    s.capacity = static_cast<std::uint16_t>(room);
  }
  bool added = s.Insert(padded.ptr);
  if (Code r = call.ReturnText(PushHandle(rt, s))) return r;
  return added ? 0 : kDuplicate;
}

// "MOVE"; handle; action word.
Code MoveCursor(BuiltinCall& call, SortedItems s) {
  if (Code r = call.ExpectCount(3, 3)) return r;
  Runtime& rt = call.rt();
  TextValue word;
  if (Code r = call.Text(3, TextValue(), &word)) return r;
  const std::int32_t last = s.count ? s.count - 1 : 0;
  std::int32_t to = s.cursor;
  switch (FindLocateWord(word)) {
    case locate::kTop:
      to = 0;
      break;
    case locate::kBot:
      to = last;
      break;
    case locate::kNxt:
      to = s.cursor + 1;
      break;
    case locate::kPrv:
      to = s.cursor - 1;
      break;
    case locate::kRld:
      break;
    default:
      return rc::kSyntaxError;
  }
  bool beyond = s.count == 0 || to < 0 || to > last;
  if (to > last) to = last;
  if (to < 0) to = 0;
  s.cursor = static_cast<std::uint16_t>(to);
  (void)SetStateWord(rt, sysvar::kIer, beyond ? 2 : 0);
  return call.ReturnText(PushHandle(rt, s));
}

// Any other command: the list's fields sorted.
Code SortFields(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  ResultStack& rs = rt.results();
  TextValue list;
  std::int32_t flags = 0;
  if (Code r = call.Text(1, TextValue(), &list)) return r;
  if (Code r = call.Integer(2, 0, &flags)) return r;
  const char sep = flags & kNulSeparated ? '\0' : ',';
  ListFields fields = ListSplit(rt, list, sep);
  if (!fields.items) return fields.code;
  std::uint16_t width = 0;
  for (std::uint16_t i = 0; i < fields.count; ++i)
    if (fields.items[i].len > width) width = fields.items[i].len;
  if (fields.count == 0 || width == 0) return call.ReturnText(list);
  std::uint32_t bytes = static_cast<std::uint32_t>(fields.count) * width;
  if (bytes + fields.count - 1 > 0xFFFF) return rc::kStringTooLong;
  SortedItems s;
  s.width = width;
  s.key = width;
  s.flags = static_cast<std::uint16_t>(flags & (kUnique | kDescending));
  s.capacity = fields.count;
  TextValue area = rs.PushBytes(static_cast<std::uint16_t>(bytes), ' ');
  if (area.missing()) return area.code();
  s.data = rs.TopData();
  TextValue pad = rs.PushBytes(width, ' ');
  if (pad.missing()) return pad.code();
  char* padded = rs.TopData();
  for (std::uint16_t i = 0; i < fields.count; ++i) {
    std::memset(padded, ' ', width);
    std::memcpy(padded, fields.items[i].ptr, fields.items[i].len);
    (void)s.Insert(padded);
  }
  TextValue out = rs.PushBytes(static_cast<std::uint16_t>(s.count * width + s.count - 1), 255);
  if (out.missing()) return out.code();
  char* w = rs.TopData();
  std::uint32_t used = 0;
  for (std::uint16_t i = 0; i < s.count; ++i) {
    TextValue item(s.Item(i), width);
    if (flags & kTrimItems) item = TextTrimSet(item, " "_tv, 2);
    if (i) w[used++] = sep;
    std::memcpy(w + used, item.ptr, item.len);
    used += item.len;
  }
  return call.ReturnText(TextValue(w, static_cast<std::uint16_t>(used)));
}

}  // namespace

// SORT$(command; ...).
Code Sort(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 4)) return r;
  Runtime& rt = call.rt();
  TextValue command;
  if (Code r = call.Text(1, TextValue(), &command)) return r;
  std::uint16_t which = ListFind("NEW,ADD,MOVE,GET,KILL"_tv, command, ',');
  if (which == 0) return SortFields(call);
  if (which == 1) return NewList(call);
  if (call.count() < 2) return rc::kSyntaxError;
  TextValue handle;
  if (Code r = call.Text(2, TextValue(), &handle)) return r;
  SortedItems s;
  if (Code r = ParseHandle(rt, handle, &s)) return r;
  switch (which) {
    case 2:
      return AddItem(call, s);
    case 3:
      return MoveCursor(call, s);
    case 4:
      if (Code r = call.ExpectCount(2, 2)) return r;
      if (s.cursor >= s.count) return call.ReturnText(TextValue());
      return call.ReturnText(TextValue(s.Item(s.cursor), s.width));
    default:
      if (Code r = call.ExpectCount(2, 2)) return r;
      if (Code r = rt.blocks().Free(owner::kSortHandle, s.data)) return r;
      return call.ReturnText(TextValue());
  }
}

}  // namespace vendalo::builtins
