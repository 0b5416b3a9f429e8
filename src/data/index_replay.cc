// Replaying records named by the journal, and the sample check of a
// loaded index (both declared in data/record_engine.h).
#include "data/record_engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/index_file.h"
#include "data/open_files.h"
#include "data/data_io.h"
#include "data/record_access.h"

namespace vendalo {

using namespace engine;

namespace {

Code ReplayInto(Runtime& rt, std::uint16_t f, const std::uint32_t* records, std::uint32_t count);

}  // namespace

// The code of ReplayInto is passed on unchanged, and a failure to release the index does not
// replace it.
Code ReplayRecords(Runtime& rt, std::uint16_t f, const std::uint32_t* records,
                   std::uint32_t count) {
  Code c = ReplayInto(rt, f, records, count);
  if (c != rc::kOk && c != rc::kDataOutBound && c != rc::kFileNotInit && c != rc::kIndexCmdError) {
    // The lists are half replayed: they are given up, so that nothing is
    // saved from them and the next operation loads the index again.
    OpenFiles::Slot* slot = FileSlot(rt, f);
    if (slot) (void)ReleaseIndex(rt, &slot->index);
  }
  return c;
}

namespace {

// Takes each named record out of all lists, then reads it again and puts it where its present
// content belongs: on the free list when marked deleted, else into each key's list. Only the
// record numbers are taken from the caller; the data file decides the rest.
Code ReplayInto(Runtime& rt, std::uint16_t f, const std::uint32_t* records,
                std::uint32_t count) {
  // Also used while the file is being opened, before its mode is stored.
  OpenFile of;
  of.f = f;
  of.slot = FileSlot(rt, f);
  if (!of.slot) return rc::kDataOutBound;
  of.length = RecordLength(rt, f);
  if (of.length == 0 || of.slot->control.data_stream == kNoStream) return rc::kFileNotInit;
  if (!of.slot->index.loaded()) return rc::kIndexCmdError;
  FileIndex& index = of.index();
  if (index.key_count > 0x100) return rc::kDataOutBound;
  // The records once each, in the order of their last mention.
  std::vector<std::uint32_t> order;
  std::vector<std::uint32_t> touched(records, records + count);
  // Sorted and without duplicates, as the binary search in is_touched needs.
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  {
    std::vector<std::uint32_t> taken;
    // Walks backwards so that the last mention of a record counts, then reverses the result: 5, 3,
    // 5, 7 becomes 3, 5, 7. This order decides how freed records follow each other on the free
    // list.
    for (std::uint32_t i = count; i > 0; --i) {
      std::uint32_t r = records[i - 1];
      // One search in the sorted list tells both whether the record was met and where to insert
      // it.
      auto at = std::lower_bound(taken.begin(), taken.end(), r);
      if (at != taken.end() && *at == r) continue;
      taken.insert(at, r);
      order.push_back(r);
    }
    std::reverse(order.begin(), order.end());
  }
  auto is_touched = [&](std::uint32_t r) {
    return std::binary_search(touched.begin(), touched.end(), r);
  };
  // A replay that moves nothing (the usual case for a note whose write
  // failed) leaves the changed flag as it was.
  auto fingerprint = [&index]() {
    // Covers both counts and the entries of all lists in their order, so a record that only
    // changes its place counts as a change too.
    std::uint64_t h = 1469598103934665603ull ^ index.n ^ (static_cast<std::uint64_t>(index.f) << 32);
    for (std::uint16_t k = 1; k <= index.key_count; ++k)
      for (std::uint32_t i = 0; i < index.n; ++i) h = (h ^ index.entry(k, i)) * 1099511628211ull;
    for (std::uint32_t i = 0; i < index.f; ++i) h = (h ^ index.free_list()[i]) * 1099511628211ull;
    return h;
  };
  const bool was_changed = index.changed;
  // Taken before any list is touched, to be compared with the lists at the end.
  const std::uint64_t before = fingerprint();
  // Out of every list first, so that the bisections below only meet
  // records whose place agrees with the data file.
  FlattenLists(&index);
  std::uint32_t live = index.n;
  for (std::uint16_t k = 1; k <= index.key_count; ++k) {
    std::uint32_t* list = index.key_list(k);
    std::uint32_t kept = 0;
    // Closes the gaps in place; kept does not pass i, so no unread entry is overwritten.
    for (std::uint32_t i = 0; i < index.n; ++i)
      if (!is_touched(list[i])) list[kept++] = list[i];
    // The first key's list sets the count that the others must match: 8 entries kept in one list
    // and 9 in the next ends the replay.
    if (k == 1) live = kept;
    if (kept != live) return rc::kDiskIo;  // the lists disagree: a damaged index
  }
  // Set only after the loop, because each list has to be walked up to the old count.
  index.n = live;
  {
    std::uint32_t* list = index.free_list();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < index.f; ++i)
      if (!is_touched(list[i])) list[kept++] = list[i];
    index.f = kept;
  }
  // Set before the insertions, and put back at the end only if the lists come out as they were.
  index.changed = true;

  ResultMark mark(rt.results());
  TextValue buf = rt.results().PushBytes(of.length, 255);
  if (buf.missing()) return mark.Release(buf.code());
  // Fetched while the buffer is the top entry, before key values are pushed above it.
  char* image = rt.results().TopData();
  std::uint32_t whole = 0;
  if (!RecordsIn(rt, of, false, &whole)) return mark.Release(rc::kDiskReadError);
  for (std::uint32_t r : order) {
    // A record past the last whole one stays out of all lists: with 10 whole records, number 10 is
    // skipped.
    if (r >= whole) continue;
    if (Code c = ReadRaw(rt, of, r, image)) return mark.Release(c);
    if (image[0] == kDeletedMark) {
      if (index.f >= index.free_room) {
        if (Code c = GrowIndex(rt, &index, index.key_room, RoomAfter(index.free_room, index.f)))
          return mark.Release(c);
      }
      index.free_list()[index.f++] = r;
      continue;
    }
    // Room is made before the first key's insertion, since the record goes into each key's list
    // and n rises only once.
    if (index.n >= index.key_room) {
      if (Code c = GrowIndex(rt, &index, RoomAfter(index.key_room, index.n), index.free_room))
        return mark.Release(c);
    }
    TextValue record(image, of.length);
    for (std::uint16_t k = 1; k <= index.key_count; ++k) {
      KeyDescriptor key;
      if (!GetKey(rt, of.f, k, &key)) return mark.Release(rc::kDataOutBound);
      // The key value is released after each key, so the result stack does not grow with the
      // number of keys and records.
      std::uint16_t m = rt.results().TakeMark();
      TextValue value = KeyOf(rt, key, record);
      std::uint32_t place = 0;
      // A missing value passes on its own code, and the release comes before the test so that both
      // outcomes drop the temporaries.
      Code c = value.missing() ? value.code() : PlaceFor(rt, of, k, index.n, key, value, &place);
      rt.results().ReleaseTo(m);
      if (c) return mark.Release(c);
      InsertEntry(&index, k, index.n, place, r);
    }
    // Raised only after the last key, so each search and insertion above works with the count from
    // before this record.
    ++index.n;
  }
  if (fingerprint() == before) index.changed = was_changed;
  return mark.Release(rc::kOk);
}

}  // namespace

// Gives kDiskIo when a sampled free entry is not marked deleted, a sampled key entry is, or a key
// is above its successor's. An index that is not loaded passes, as there is nothing to compare.
Code CheckIndexSample(Runtime& rt, std::uint16_t f) {
  constexpr std::uint32_t kSamples = 32;
  OpenFile of;
  of.f = f;
  of.slot = FileSlot(rt, f);
  if (!of.slot) return rc::kDataOutBound;
  of.length = RecordLength(rt, f);
  const FileIndex& index = of.slot->index;
  if (of.length == 0 || !index.loaded()) return rc::kOk;
  ResultMark mark(rt.results());
  TextValue buf = rt.results().PushBytes(of.length, 255);
  if (buf.missing()) return mark.Release(buf.code());
  char* image = rt.results().TopData();
  // Reads into the shared image, which the key check below then cuts its value from; the flag
  // means something only when the code is 0.
  auto marked = [&](std::uint32_t r, bool* deleted) {
    Code c = ReadRaw(rt, of, r, image);
    *deleted = image[0] == kDeletedMark;
    return c;
  };
  // Adding 1 keeps the step above zero and the samples at 32 or fewer: 20 entries give step 1 and
  // all are read, 100 give step 4 and 25 are read.
  std::uint32_t step = index.f / kSamples + 1;
  for (std::uint32_t i = 0; i < index.f; i += step) {
    bool deleted = false;
    if (Code c = marked(index.free_list()[i], &deleted)) return mark.Release(c);
    if (!deleted) return mark.Release(rc::kDiskIo);
  }
  step = index.n / kSamples + 1;
  for (std::uint16_t k = 1; k <= index.key_count; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, f, k, &key)) return mark.Release(rc::kDataOutBound);
    // Each sample needs a successor, so the last entry is not a starting point. Written as i + 1 <
    // n, the test also holds for an empty list, where n - 1 would wrap around.
    for (std::uint32_t i = 0; i + 1 < index.n; i += step) {
      bool deleted = false;
      if (Code c = marked(index.entry(k, i), &deleted)) return mark.Release(c);
      if (deleted) return mark.Release(rc::kDiskIo);
      std::uint16_t m = rt.results().TakeMark();
      TextValue value = KeyOf(rt, key, TextValue(image, of.length));
      if (value.missing()) return mark.Release(value.code());
      // The probe is built from value, so the comparison is done before the stack is released.
      KeyProbe probe(rt, of, key, value);
      int cmp = 0;
      Code c = probe.usable() ? probe.Compare(index.entry(k, i + 1), &cmp) : rc::kOutOfMemory;
      rt.results().ReleaseTo(m);
      if (c) return mark.Release(c);
      // Equal keys pass, since several records may share a value.
      if (cmp > 0) return mark.Release(rc::kDiskIo);  // a key above its successor's
    }
  }
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
