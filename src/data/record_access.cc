#include "data/record_access.h"

#include "core/error_record.h"
#include "core/string_area.h"
#include "data/data_io.h"
#include "data/index_file.h"
#include "data/stream_table.h"
#include "platform/file_system.h"

namespace vendalo::engine {

namespace {

// Makes the data view cover byte `end` when the file holds it: the view
// is made (again, twice as big) only when it is too small, and the file's
// size is asked only when `end` lies beyond what it held before.
bool ViewCovers(Runtime& rt, const OpenFile& of, std::uint64_t end) {
  OpenFiles::Slot& slot = *of.slot;
  if (slot.data_view && end <= slot.data_view_valid) return true;
  std::uint32_t size = 0;
  if (!DataStreamSize(rt, of.control().data_stream, &size) || end > size) return false;
  if (slot.data_view && size <= slot.data_view->size()) {
    slot.data_view_valid = size;
    return true;
  }
  File* file = rt.store<StreamTable>().file(of.control().data_stream);
  std::uint64_t room = slot.data_view ? 2 * slot.data_view->size() : 1u << 20;
  while (room < size) room *= 2;
  slot.data_view.reset();
  slot.data_view_valid = 0;
  if (!file || file->Map(room, &slot.data_view) != perr::kOk) return false;
  slot.data_view_valid = size;
  return true;
}

}  // namespace

Code Use(Runtime& rt, std::uint16_t f, bool need_index, OpenFile* out) {
  out->f = f == 0 ? CurrentFile(rt) : f;
  out->slot = FileSlot(rt, out->f);
  if (!out->slot) return rc::kDataOutBound;
  if (out->slot->control.mode == 0 || out->slot->control.data_stream == kNoStream)
    return rc::kFileNotInit;
  out->length = RecordLength(rt, out->f);
  if (out->length == 0) return rc::kFileNotInit;
  // An index given up after a failed replay is loaded again by the
  // operation's access (data/shared_index.h).
  const bool reloadable = out->slot->journal.open() && out->slot->index.stream != kNoStream;
  if (need_index && !out->slot->index.loaded() && !reloadable) return rc::kIndexCmdError;
  return rc::kOk;
}

// Reads record r into `into` (length bytes); 0 or 136.  Records come from
// the data view where there is one (memory speed; another program's
// writes show at once), else from the file.
Code ReadRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, char* into) {
  std::uint64_t pos = static_cast<std::uint64_t>(r) * of.length;
  if (pos + of.length > 0xFFFFFFFFull) return rc::kDiskReadError;
  if (ViewCovers(rt, of, pos + of.length)) {
    if (of.slot->data_view->Copy(pos, into, of.length)) {
      // A view shows zeros where another program cut the file short
      // within a page: a record of zeros is checked against the size.
      if (into[0] != 0 || std::memcmp(into, into + 1, of.length - 1) != 0) return rc::kOk;
      std::uint32_t size = 0;
      if (DataStreamSize(rt, of.control().data_stream, &size) && pos + of.length <= size)
        return rc::kOk;
    }
    of.slot->data_view_valid = 0;  // the file became shorter: ask its size again
  }
  std::uint32_t got = 0;
  ReadDataAt(rt, of.control().data_stream, static_cast<std::uint32_t>(pos), into, of.length, &got);
  return got == of.length ? rc::kOk : rc::kDiskReadError;
}

Code WriteRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, const char* from) {
  std::uint64_t pos = static_cast<std::uint64_t>(r) * of.length;
  if (pos + of.length <= 0xFFFFFFFFull &&
      WriteDataAt(rt, of.control().data_stream, static_cast<std::uint32_t>(pos), from, of.length)) {
    // The file holds this much now: the view covers it without asking.
    OpenFiles::Slot& slot = *of.slot;
    const std::uint64_t end = pos + of.length;
    if (end > slot.data_size_seen) slot.data_size_seen = end;
    if (slot.data_view && end > slot.data_view_valid && end <= slot.data_view->size())
      slot.data_view_valid = end;
    return rc::kOk;
  }
  return RecordError(rt, 1, module::kDataFile, rc::kDiskWriteError, rc::kDiskWriteError);
}

// Records in the data file, whole ones only (floor) or counting a partial
// last one (ceil); false when the size cannot be had.
bool RecordsIn(Runtime& rt, const OpenFile& of, bool count_partial, std::uint32_t* records) {
  std::uint32_t size = 0;
  if (!DataStreamSize(rt, of.control().data_stream, &size)) return false;
  *records = size / of.length + (count_partial && size % of.length ? 1 : 0);
  return true;
}


// Finds record r in key list k whose key value (as it stands in the data
// file) is `value`: the equal run is located by bisection and scanned for
// r; when r is not in it (the value was not r's), the whole list is
// walked.  *place = count when r is not in the list at all.
Code LocateEntry(Runtime& rt, const OpenFile& of, std::uint16_t k, std::uint32_t count,
                 const KeyDescriptor& key, TextValue value, std::uint32_t r,
                 std::uint32_t* place) {
  ResultMark mark(rt.results());
  KeyProbe probe(rt, of, key, value);
  if (!probe.usable()) return mark.Release(rc::kOutOfMemory);
  const FileIndex& index = of.index();
  std::uint32_t first = 0, end = 0;
  if (Code c = probe.Bound(index, k, count, false, &first)) return mark.Release(c);
  if (Code c = probe.Bound(index, k, count, true, &end)) return mark.Release(c);
  for (std::uint32_t i = first; i < end; ++i) {
    if (index.entry(k, i) == r) {
      *place = i;
      return mark.Release(rc::kOk);
    }
  }
  *place = FindEntry(of.index(), k, count, r);
  return mark.Release(rc::kOk);
}

// Where a record with key value `value` goes in key list k: after the last
// equal entry.
Code PlaceFor(Runtime& rt, const OpenFile& of, std::uint16_t k, std::uint32_t count,
              const KeyDescriptor& key, TextValue value, std::uint32_t* place, bool* repeated) {
  ResultMark mark(rt.results());
  KeyProbe probe(rt, of, key, value);
  if (!probe.usable()) return mark.Release(rc::kOutOfMemory);
  return mark.Release(probe.Bound(of.index(), k, count, true, place, repeated));
}

// The key value of `record` for key k, as a temporary.
TextValue KeyOf(Runtime& rt, const KeyDescriptor& key, TextValue record) {
  TextValue slot = rt.results().PushBytes(key.total_length(), ' ');
  if (slot.missing()) return slot;
  char* p = rt.results().TopData();
  return TextValue(p, CutKeyValue(key, record, p));
}

}  // namespace vendalo::engine
