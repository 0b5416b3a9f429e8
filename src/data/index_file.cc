#include "data/index_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/error_record.h"
#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_io.h"
#include "data/file_queries.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

// Words per transfer: whole lists move through one buffer of this size
// (a list of up to 64K records in one system call).
constexpr std::uint32_t kWordsPerTransfer = 64 * 1024;

// Rounds up to a multiple of the step strictly above count, so a freshly loaded list can take at
// least one more entry. With a step of 100, counts 0 and 99 give 100, and 100 gives 200.
std::uint32_t RoomFor(std::uint32_t count) { return (count / kIndexRoomStep + 1) * kIndexRoomStep; }

constexpr std::uint32_t kPageMask = kIndexPageEntries - 1;

// Words of the block for the given rooms: the key lists, the free list
// and the page heads.
std::uint64_t BlockWords(std::uint16_t key_count, std::uint32_t key_room, std::uint32_t free_room) {
  return static_cast<std::uint64_t>(key_count) * key_room + free_room +
         static_cast<std::uint64_t>(key_count) * (key_room >> kIndexPageShift);
}

void ClearHeads(FileIndex* index) {
  if (index->key_count > 0 && index->pages() > 0)
    std::memset(index->heads(1), 0,
                static_cast<std::size_t>(index->key_count) * index->pages() * sizeof(std::uint32_t));
  index->rotated = false;
}

// Moves the entries at offsets [from, to) of the ring `base` starting at
// `head` one place up, to [from + 1, to + 1), in runs that do not wrap.
void ShiftUp(std::uint32_t* base, std::uint32_t head, std::uint32_t from, std::uint32_t to) {
  std::uint32_t x = to;
  while (x > from) {
    const std::uint32_t last = (head + x - 1) & kPageMask;  // of the entries left to move
    if (last == kPageMask) {  // it goes round to slot 0
      base[0] = base[kPageMask];
      --x;
      continue;
    }
    const std::uint32_t run = x - from < last + 1 ? x - from : last + 1;
    std::memmove(base + last + 2 - run, base + last + 1 - run, run * sizeof *base);
    x -= run;
  }
}

// Moves the entries at offsets [from, to) one place down, to [from - 1,
// to - 1).
void ShiftDown(std::uint32_t* base, std::uint32_t head, std::uint32_t from, std::uint32_t to) {
  std::uint32_t x = from;
  while (x < to) {
    const std::uint32_t first = (head + x) & kPageMask;
    if (first == 0) {  // it goes round to the last slot
      base[kPageMask] = base[0];
      ++x;
      continue;
    }
    const std::uint32_t room = kIndexPageEntries - first;
    const std::uint32_t run = to - x < room ? to - x : room;
    std::memmove(base + first - 1, base + first, run * sizeof *base);
    x += run;
  }
}

// A page ring `base` starting at `head` holds `count` entries (< a page);
// `value` goes in at offset `at` (<= count).  The shorter side moves.
void RingInsert(std::uint32_t* base, std::uint32_t* head, std::uint32_t count, std::uint32_t at,
                std::uint32_t value) {
  std::uint32_t h = *head;
  if (at < count - at) {
    h = (h + kPageMask) & kPageMask;
    ShiftDown(base, h, 1, at + 1);
    *head = h;
  } else {
    ShiftUp(base, h, at, count);
  }
  base[(h + at) & kPageMask] = value;
}

// Takes offset `at` (< count) out of a ring holding `count` entries.
void RingRemove(std::uint32_t* base, std::uint32_t* head, std::uint32_t count, std::uint32_t at) {
  std::uint32_t h = *head;
  if (at < count - 1 - at) {
    ShiftUp(base, h, 0, at);
    *head = (h + 1) & kPageMask;
  } else {
    ShiftDown(base, h, at + 1, count);
  }
}

// Reads `count` words at `pos` into `out`, checking each against `limit`.
// The words are read straight into the list and put in host order there.
Code ReadWords(Runtime& rt, std::uint16_t stream, std::uint32_t pos, std::uint32_t* out,
               std::uint32_t count, std::uint32_t limit) {
  std::uint32_t got = 0;
  if (count) ReadDataAt(rt, stream, pos, out, count * 4, &got);
  if (got != count * 4) return rc::kDiskIo;
  for (std::uint32_t i = 0; i < count; ++i) {
    out[i] = ReadLe32(reinterpret_cast<const unsigned char*>(out + i));
    if (out[i] >= limit) return rc::kDiskIo;
  }
  return rc::kOk;
}

bool WriteWords(Runtime& rt, std::uint16_t stream, std::uint32_t pos, const std::uint32_t* in,
                std::uint32_t count) {
  std::vector<unsigned char> buf(4ull * (count < kWordsPerTransfer ? count : kWordsPerTransfer));
  while (count > 0) {
    std::uint32_t words = count < kWordsPerTransfer ? count : kWordsPerTransfer;
    for (std::uint32_t i = 0; i < words; ++i) WriteLe32(buf.data() + 4 * i, in[i]);
    if (!WriteDataAt(rt, stream, pos, buf.data(), words * 4)) return false;
    in += words;
    pos += words * 4;
    count -= words;
  }
  return true;
}

// Callers pass the name of the index itself, not that of the temporary file, so the error detail
// names the file the user knows.
Code SaveFailed(Runtime& rt, TextValue name) {
  (void)RecordError(rt, 1, module::kDataFile, rc::kDiskIo, rc::kDiskIo);
  return SetErrorDetail(rt, rc::kDiskIo, name);
}

}  // namespace

Code CheckIndexShape(std::uint64_t size, const IndexHeader& header, std::uint16_t key_count,
                     std::uint32_t data_records) {
  if (size == 0) return rc::kOk;
  std::uint64_t expected = kIndexHeaderBytes + 4ull * header.free_count +
                           4ull * header.live_count * key_count;
  if (size != expected) return rc::kDiskIo;
  // A record is live or free, not both, so the sum cannot exceed the records. A smaller sum is
  // accepted here.
  if (static_cast<std::uint64_t>(header.free_count) + header.live_count > data_records)
    return rc::kDiskIo;
  return rc::kOk;
}

Code LoadIndex(Runtime& rt, FileIndex* index, std::uint16_t key_count,
               std::uint32_t data_records) {
  if (index->loaded()) (void)ReleaseIndex(rt, index);
  index->key_count = key_count;
  std::uint32_t size = 0;
  if (!DataStreamSize(rt, index->stream, &size)) return rc::kDiskIo;
  IndexHeader header;
  if (size != 0) {
    unsigned char words[kIndexHeaderBytes];
    std::uint32_t got = 0;
    if (size < kIndexHeaderBytes) return rc::kDiskIo;
    ReadDataAt(rt, index->stream, 0, words, kIndexHeaderBytes, &got);
    if (got != kIndexHeaderBytes) return rc::kDiskIo;
    header.free_count = ReadLe32(words);
    header.live_count = ReadLe32(words + 4);
  }
  if (Code c = CheckIndexShape(size, header, key_count, data_records)) return c;

  std::uint32_t key_room = RoomFor(header.live_count);
  std::uint32_t free_room = RoomFor(header.free_count);
  std::uint64_t entries = BlockWords(key_count, key_room, free_room);
  if (entries * 4 > 0xFFFF0000ull) return rc::kOutOfMemory;
  auto* lists = static_cast<std::uint32_t*>(
      rt.blocks().Allocate(kIndexListsOwner, static_cast<std::uint32_t>(entries * 4), 255));
  if (!lists) return rc::kOutOfMemory;
  index->lists = lists;
  index->key_room = key_room;
  index->free_room = free_room;
  ClearHeads(index);

  std::uint32_t pos = kIndexHeaderBytes;
  Code c = ReadWords(rt, index->stream, pos, index->free_list(), header.free_count, data_records);
  pos += 4 * header.free_count;
  for (std::uint16_t k = 1; c == rc::kOk && k <= key_count; ++k) {
    c = ReadWords(rt, index->stream, pos, index->key_list(k), header.live_count, data_records);
    pos += 4 * header.live_count;
  }
  if (c) {
    (void)ReleaseIndex(rt, index);
    return c;
  }
  index->n = header.live_count;
  index->f = header.free_count;
  index->position = 0;
  index->changed = false;
  return rc::kOk;
}

Code WriteIndexFile(Runtime& rt, TextValue index_name, const IndexImage& image) {
  ResultMark mark(rt.results());
  TextValue fresh = rt.results().PushConcat(index_name, "~"_tv);
  if (fresh.missing()) return mark.Release(SaveFailed(rt, index_name));

  std::uint16_t out = kNoStream;
  if (OpenDataStream(rt, fresh, DataOpen::kCreate, &out) != rc::kOk)
    return mark.Release(SaveFailed(rt, index_name));
  unsigned char header[kIndexHeaderBytes];
  WriteLe32(header, image.free_count);
  WriteLe32(header + 4, image.live_count);
  bool ok = WriteDataAt(rt, out, 0, header, kIndexHeaderBytes);
  std::uint32_t pos = kIndexHeaderBytes;
  ok = ok && WriteWords(rt, out, pos, image.free_list, image.free_count);
  pos += 4 * image.free_count;
  for (std::uint16_t k = 0; ok && k < image.key_count; ++k) {
    ok = WriteWords(rt, out, pos, image.key_lists[k], image.live_count);
    pos += 4 * image.live_count;
  }
  if (CloseDataStream(rt, out) != rc::kOk) ok = false;
  if (!ok) {
    (void)DeleteFile(rt, fresh);
    return mark.Release(SaveFailed(rt, index_name));
  }
  // One rename puts the complete new index in the old one's place, so the
  // index file's name always holds a whole index.
  if (FilesOf(rt.platform()).Replace(fresh.view(), index_name.view()) != perr::kOk) {
    (void)DeleteFile(rt, fresh);
    return mark.Release(SaveFailed(rt, index_name));
  }
  return mark.Release(rc::kOk);
}

Code SaveIndex(Runtime& rt, FileIndex* index, TextValue index_name) {
  if (!index->changed || !index->loaded()) return rc::kOk;
  FlattenLists(index);
  const std::uint32_t* lists[0x100];
  if (index->key_count > 0x100) return SaveFailed(rt, index_name);
  for (std::uint16_t k = 1; k <= index->key_count; ++k) lists[k - 1] = index->key_list(k);
  IndexImage image{index->f, index->n, index->key_count, index->free_list(), lists};
  if (Code c = WriteIndexFile(rt, index_name, image)) return c;
  // The stream follows the name to the new file.
  (void)CloseDataStream(rt, index->stream);
  index->stream = kNoStream;
  if (OpenDataStream(rt, index_name, DataOpen::kReadWrite, &index->stream) != rc::kOk)
    (void)OpenDataStream(rt, index_name, DataOpen::kReadOnly, &index->stream);
  index->changed = false;
  return rc::kOk;
}

Code GrowIndex(Runtime& rt, FileIndex* index, std::uint32_t key_room, std::uint32_t free_room) {
  if (key_room < index->n) key_room = index->n;
  if (free_room < index->f) free_room = index->f;
  std::uint64_t entries = BlockWords(index->key_count, key_room, free_room);
  if (entries * 4 > 0xFFFF0000ull) return rc::kOutOfMemory;
  auto* lists = static_cast<std::uint32_t*>(
      rt.blocks().Allocate(kIndexListsOwner, static_cast<std::uint32_t>(entries * 4), 255));
  if (!lists) return rc::kOutOfMemory;
  FlattenLists(index);
  for (std::uint16_t k = 1; k <= index->key_count; ++k)
    std::memcpy(lists + static_cast<std::size_t>(k - 1) * key_room, index->key_list(k),
                index->n * sizeof *lists);
  std::memcpy(lists + static_cast<std::size_t>(index->key_count) * key_room, index->free_list(),
              index->f * sizeof *lists);
  Code c = index->lists ? rt.blocks().Free(kIndexListsOwner, index->lists) : rc::kOk;
  index->lists = lists;
  index->key_room = key_room;
  index->free_room = free_room;
  ClearHeads(index);
  return c;
}

std::uint32_t RoomAfter(std::uint32_t room, std::uint32_t count) {
  std::uint64_t doubled = 2ull * (room ? room : kIndexRoomStep);
  std::uint64_t at_least = (static_cast<std::uint64_t>(count) / kIndexRoomStep + 1) * kIndexRoomStep;
  std::uint64_t r = doubled > at_least ? doubled : at_least;
  return r > 0xFFFFFFC0ull ? 0xFFFFFFC0u : static_cast<std::uint32_t>(r);
}

Code ReleaseIndex(Runtime& rt, FileIndex* index) {
  Code c = rc::kOk;
  if (index->lists) c = rt.blocks().Free(kIndexListsOwner, index->lists);
  index->lists = nullptr;
  index->n = index->f = index->position = 0;
  index->key_room = index->free_room = 0;
  index->changed = false;
  index->rotated = false;
  return c;
}

void FlattenLists(FileIndex* index) {
  if (!index->loaded() || !index->rotated) return;
  for (std::uint16_t k = 1; k <= index->key_count; ++k) {
    std::uint32_t* list = index->key_list(k);
    std::uint32_t* heads = index->heads(k);
    for (std::uint32_t p = 0; p < index->pages(); ++p) {
      if (heads[p] == 0) continue;
      std::uint32_t* base = list + (static_cast<std::size_t>(p) << kIndexPageShift);
      std::rotate(base, base + heads[p], base + kIndexPageEntries);
      heads[p] = 0;
    }
  }
  index->rotated = false;
}

void InsertEntry(FileIndex* index, std::uint16_t k, std::uint32_t count, std::uint32_t at,
                 std::uint32_t record) {
  index->changed = true;
  std::uint32_t* list = index->key_list(k);
  const std::uint32_t pages = index->pages();
  const std::uint32_t page = at >> kIndexPageShift;
  if (page >= pages) {  // in the tail
    std::memmove(list + at + 1, list + at, (count - at) * sizeof *list);
    list[at] = record;
    return;
  }
  index->rotated = true;
  std::uint32_t* heads = index->heads(k);
  auto base = [list](std::uint32_t p) { return list + (static_cast<std::size_t>(p) << kIndexPageShift); };
  // The page that gets entry `count`: the pages before it are full.
  const std::uint32_t last = count >> kIndexPageShift;
  const std::uint32_t at_in_page = at & kPageMask;
  if (page == last) {
    RingInsert(base(page), &heads[page], count & kPageMask, at_in_page, record);
    return;
  }
  // The full page gives up its last entry, which goes to the front of the
  // next page, and so on.
  std::uint32_t carry = base(page)[(heads[page] + kPageMask) & kPageMask];
  RingInsert(base(page), &heads[page], kIndexPageEntries - 1, at_in_page, record);
  const std::uint32_t rings_end = last < pages ? last : pages;
  for (std::uint32_t q = page + 1; q < rings_end; ++q) {
    std::uint32_t* b = base(q);
    std::uint32_t h = (heads[q] + kPageMask) & kPageMask;
    std::uint32_t next = b[h];
    b[h] = carry;
    heads[q] = h;
    carry = next;
  }
  if (last < pages) {
    std::uint32_t h = (heads[last] + kPageMask) & kPageMask;
    base(last)[h] = carry;
    heads[last] = h;
  } else {
    std::uint32_t* tail = base(pages);
    std::memmove(tail + 1, tail, (count - (pages << kIndexPageShift)) * sizeof *list);
    tail[0] = carry;
  }
}

void RemoveEntry(FileIndex* index, std::uint16_t k, std::uint32_t count, std::uint32_t at) {
  index->changed = true;
  std::uint32_t* list = index->key_list(k);
  const std::uint32_t pages = index->pages();
  const std::uint32_t page = at >> kIndexPageShift;
  if (page >= pages) {  // in the tail
    std::memmove(list + at, list + at + 1, (count - at - 1) * sizeof *list);
    return;
  }
  index->rotated = true;
  std::uint32_t* heads = index->heads(k);
  auto base = [list](std::uint32_t p) { return list + (static_cast<std::size_t>(p) << kIndexPageShift); };
  // The page of the last entry.
  const std::uint32_t last = (count - 1) >> kIndexPageShift;
  const std::uint32_t at_in_page = at & kPageMask;
  if (page == last) {
    RingRemove(base(page), &heads[page], count - (last << kIndexPageShift), at_in_page);
    return;
  }
  // Each following page gives its first entry to the end of the page
  // before it.
  RingRemove(base(page), &heads[page], kIndexPageEntries, at_in_page);
  const std::uint32_t rings_end = last < pages ? last + 1 : pages;
  std::uint32_t* end_slot = base(page) + ((heads[page] + kPageMask) & kPageMask);
  for (std::uint32_t q = page + 1; q < rings_end; ++q) {
    std::uint32_t* b = base(q);
    std::uint32_t h = heads[q];
    *end_slot = b[h];
    end_slot = b + h;  // the slot it left is the end of this page's ring now
    heads[q] = (h + 1) & kPageMask;
  }
  if (last >= pages) {
    std::uint32_t* tail = base(pages);
    *end_slot = tail[0];
    std::memmove(tail, tail + 1, (count - (pages << kIndexPageShift) - 1) * sizeof *list);
  }
}

std::uint32_t FindEntry(const FileIndex& index, std::uint16_t k, std::uint32_t count,
                        std::uint32_t record) {
  const std::uint32_t* list = index.key_list(k);
  if (!index.rotated) {
    for (std::uint32_t i = 0; i < count; ++i)
      if (list[i] == record) return i;
    return count;
  }
  // Page by page, each ring in its one or two runs.
  const std::uint32_t* heads = index.heads(k);
  std::uint32_t start = 0;
  for (std::uint32_t p = 0; p < index.pages() && start < count; ++p) {
    const std::uint32_t* b = list + start;
    std::uint32_t held = count - start < kIndexPageEntries ? count - start : kIndexPageEntries;
    std::uint32_t h = heads[p];
    std::uint32_t first_run = held < kIndexPageEntries - h ? held : kIndexPageEntries - h;
    for (std::uint32_t x = 0; x < first_run; ++x)
      if (b[h + x] == record) return start + x;
    for (std::uint32_t x = first_run; x < held; ++x)
      if (b[x - first_run] == record) return start + x;
    start += kIndexPageEntries;
  }
  for (std::uint32_t i = start; i < count; ++i)
    if (list[i] == record) return i;
  return count;
}

}  // namespace vendalo
