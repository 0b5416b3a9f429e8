#include "data/record_engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/index_file.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/shared_index.h"
#include "data/stream_table.h"
#include "platform/file_system.h"

namespace vendalo {

namespace {

// An open file as the operations below use it.
struct OpenFile {
  std::uint16_t f = 0;
  OpenFiles::Slot* slot = nullptr;
  std::uint16_t length = 0;  // record length
  FileIndex& index() const { return slot->index; }
  ControlRecord& control() const { return slot->control; }
};

Code Use(Runtime& rt, std::uint16_t f, bool need_index, OpenFile* out) {
  out->f = f == 0 ? CurrentFile(rt) : f;
  out->slot = FileSlot(rt, out->f);
  if (!out->slot) return rc::kDataOutBound;
  if (out->slot->control.mode == 0 || out->slot->control.data_stream == kNoStream)
    return rc::kFileNotInit;
  out->length = RecordLength(rt, out->f);
  if (out->length == 0) return rc::kFileNotInit;
  if (need_index && !out->slot->index.loaded()) return rc::kIndexCmdError;
  return rc::kOk;
}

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

// Reads record r into `into` (length bytes); 0 or 136.  Records come from
// the data view where there is one (memory speed; another program's
// writes show at once), else from the file.
Code ReadRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, char* into) {
  std::uint64_t pos = static_cast<std::uint64_t>(r) * of.length;
  if (pos + of.length > 0xFFFFFFFFull) return rc::kDiskReadError;
  if (ViewCovers(rt, of, pos + of.length)) {
    if (of.slot->data_view->Copy(pos, into, of.length)) return rc::kOk;
    of.slot->data_view_valid = 0;  // the file became shorter: ask its size again
  }
  std::uint32_t got = 0;
  ReadDataAt(rt, of.control().data_stream, static_cast<std::uint32_t>(pos), into, of.length, &got);
  return got == of.length ? rc::kOk : rc::kDiskReadError;
}

Code WriteRaw(Runtime& rt, const OpenFile& of, std::uint32_t r, const char* from) {
  std::uint64_t pos = static_cast<std::uint64_t>(r) * of.length;
  if (pos + of.length <= 0xFFFFFFFFull &&
      WriteDataAt(rt, of.control().data_stream, static_cast<std::uint32_t>(pos), from, of.length))
    return rc::kOk;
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

// Compares a key text with the key values of records read from the data
// file.  The scratch buffers are temporaries above the caller's mark.
class KeyProbe {
 public:
  KeyProbe(Runtime& rt, const OpenFile& of, const KeyDescriptor& key, TextValue text)
      : rt_(rt), of_(of), key_(key), text_(text) {
    TextValue r = rt.results().PushBytes(of.length, ' ');
    record_ = r.present() ? rt.results().TopData() : nullptr;
    TextValue k = rt.results().PushBytes(key.total_length(), ' ');
    keybuf_ = k.present() ? rt.results().TopData() : nullptr;
  }
  bool usable() const { return record_ && keybuf_; }

  // *cmp: <0, 0 or >0 as the text is below, equal to (over its length) or
  // above record r's key value.  0 or 136.
  Code Compare(std::uint32_t r, int* cmp) {
    if (Code c = ReadRaw(rt_, of_, r, record_)) return c;
    std::uint16_t n = CutKeyValue(key_, TextValue(record_, of_.length), keybuf_);
    std::uint16_t common = text_.size() < n ? text_.size() : n;
    int d = common ? std::memcmp(text_.data(), keybuf_, common) : 0;
    if (d == 0 && text_.size() > n) d = 1;  // the key value is shorter than the text
    *cmp = d;
    return rc::kOk;
  }

  // The first place in list[0..count) whose key is not below the text
  // (upper = false), or is above it (upper = true).
  Code Bound(const std::uint32_t* list, std::uint32_t count, bool upper, std::uint32_t* place) {
    std::uint32_t low = 0, high = count;
    while (low < high) {
      std::uint32_t middle = low + (high - low) / 2;
      int cmp = 0;
      if (Code c = Compare(list[middle], &cmp)) return c;
      if (cmp > 0 || (upper && cmp == 0)) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    *place = low;
    return rc::kOk;
  }

 private:
  Runtime& rt_;
  const OpenFile& of_;
  const KeyDescriptor& key_;
  TextValue text_;
  char* record_ = nullptr;
  char* keybuf_ = nullptr;
};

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
  const std::uint32_t* list = of.index().key_list(k);
  std::uint32_t first = 0, end = 0;
  if (Code c = probe.Bound(list, count, false, &first)) return mark.Release(c);
  if (Code c = probe.Bound(list, count, true, &end)) return mark.Release(c);
  for (std::uint32_t i = first; i < end; ++i) {
    if (list[i] == r) {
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
              const KeyDescriptor& key, TextValue value, std::uint32_t* place) {
  ResultMark mark(rt.results());
  KeyProbe probe(rt, of, key, value);
  if (!probe.usable()) return mark.Release(rc::kOutOfMemory);
  return mark.Release(probe.Bound(of.index().key_list(k), count, true, place));
}

// Gives a full list more room: the index is written (which also folds
// the journal) and its lists move to a bigger block.
Code MakeRoom(Runtime& rt, const OpenFile& of, bool keys) {
  FileIndex& index = of.index();
  if (Code c = FoldJournal(rt, of.f, of.slot, false)) return c;
  return GrowIndex(rt, &index, keys ? RoomAfter(index.key_room, index.n) : index.key_room,
                   keys ? index.free_room : RoomAfter(index.free_room, index.f));
}

// 64-bit FNV-1a of a record image.
std::uint64_t RecordHash(const char* p, std::uint16_t n) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::uint16_t i = 0; i < n; ++i) {
    h ^= static_cast<unsigned char>(p[i]);
    h *= 1099511628211ull;
  }
  return h;
}

void Seen(const OpenFile& of, std::uint32_t r, const char* image) {
  of.slot->seen_record = r;
  of.slot->seen_hash = RecordHash(image, of.length);
}

// True when record r as it stands in the data file (`disk`) is neither the
// saved half of the buffer nor what this program last read or wrote
// there: another program changed or deleted it meanwhile.
bool ChangedElsewhere(Runtime& rt, const OpenFile& of, std::uint32_t r, const char* disk) {
  if (of.slot->lost_record != kNoRecord) return true;
  if (!of.slot->journal.open()) return false;
  TextValue saved = RecordView(rt, of.f, half::kSaved);
  if (saved.size() == of.length && std::memcmp(saved.data(), disk, of.length) == 0) return false;
  return !(of.slot->seen_record == r && of.slot->seen_hash == RecordHash(disk, of.length));
}

// The key value of `record` for key k, as a temporary.
TextValue KeyOf(Runtime& rt, const KeyDescriptor& key, TextValue record) {
  TextValue slot = rt.results().PushBytes(key.total_length(), ' ');
  if (slot.missing()) return slot;
  char* p = rt.results().TopData();
  return TextValue(p, CutKeyValue(key, record, p));
}

// Both halves from one record image.
Code LoadBoth(Runtime& rt, const OpenFile& of, const char* image) {
  ResultMark mark(rt.results());
  TextValue both = rt.results().PushBytes(static_cast<std::uint16_t>(2u * of.length), 255);
  if (both.missing()) return mark.Release(both.code());
  char* p = rt.results().TopData();
  std::memcpy(p, image, of.length);
  std::memcpy(p + of.length, image, of.length);
  return mark.Release(SetRecord(rt, of.f, half::kBoth, both));
}

Code ReadInto(Runtime& rt, const OpenFile& of, std::uint32_t r, int into) {
  ResultMark mark(rt.results());
  TextValue buf = rt.results().PushBytes(of.length, 255);
  if (buf.missing()) return mark.Release(buf.code());
  char* p = rt.results().TopData();
  if (Code c = ReadRaw(rt, of, r, p)) return mark.Release(c);
  if (into == half::kBoth) {
    Seen(of, r, p);
    return mark.Release(LoadBoth(rt, of, p));
  }
  return mark.Release(SetRecord(rt, of.f, into == half::kSaved ? half::kSaved : half::kCurrent,
                                TextValue(p, of.length)));
}

bool KeyValid(const OpenFile& of, std::uint16_t k) { return k >= 1 && k <= of.index().key_count; }

// Search without storing anything.
SearchResult SearchIn(Runtime& rt, const OpenFile& of, std::uint16_t k, TextValue text,
                      Equal which) {
  SearchResult out;
  if (k == 0) return out;
  KeyDescriptor key;
  if (!KeyValid(of, k) || !GetKey(rt, of.f, k, &key)) {
    out.code = rc::kDataOutBound;
    return out;
  }
  if (text.missing()) {
    out.code = text.code();
    return out;
  }
  if (text.empty()) text = " "_tv;
  if (text.size() > key.total_length()) text = TextValue(text.data(), key.total_length());
  ResultMark mark(rt.results());
  KeyProbe probe(rt, of, key, text);
  if (!probe.usable()) {
    out.code = rc::kOutOfMemory;
    return out;
  }
  const FileIndex& index = of.index();
  const std::uint32_t* list = index.key_list(k);
  std::uint32_t place = 0;
  bool equal = false;
  if (which == Equal::kFirst) {
    out.code = probe.Bound(list, index.n, false, &place);
    if (!out.code && place < index.n) {
      int cmp = 1;
      out.code = probe.Compare(list[place], &cmp);
      equal = cmp == 0;
    }
  } else {
    out.code = probe.Bound(list, index.n, true, &place);
    if (!out.code && place > 0) {
      int cmp = 1;
      out.code = probe.Compare(list[place - 1], &cmp);
      equal = cmp == 0;
      if (equal) --place;
    }
  }
  if (out.code) return out;
  out.position = place;
  out.status = equal ? recstat::kPositioned
                     : (place < index.n ? recstat::kNotFound : recstat::kEndOfFile);
  out.record = place < index.n ? list[place] : kNoRecord;
  return out;
}

Code FindBody(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, std::uint16_t flags,
              bool read_found) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  if (!KeyValid(of, k)) return rc::kDataOutBound;
  AccessScope access(rt, of.f, of.slot, Access::kRead);
  if (access.code()) return access.code();
  of.slot->lost_record = kNoRecord;
  ResultMark mark(rt.results());
  // The text may be a view of the record buffer, which the reads change.
  TextValue sought = rt.results().PushCopy(text);
  if (sought.missing()) return mark.Release(sought.code());
  of.control().current_key = k;
  SearchResult s = SearchIn(rt, of, k, sought, Equal::kFirst);
  if (s.code) return mark.Release(s.code);
  of.index().position = s.position;
  bool read = (s.status == recstat::kPositioned && (read_found || (flags & navflag::kReadNear))) ||
              (s.status == recstat::kNotFound && (flags & navflag::kReadNear));
  Code c = rc::kOk;
  if (read) {
    c = ReadInto(rt, of, s.record, half::kBoth);
  } else if (s.status != recstat::kPositioned && (flags & navflag::kNew)) {
    c = ClearRecord(rt, of.f, half::kBoth);
    if (!c) c = SetKeyFields(rt, of.f, k, sought);
  }
  if (c) return mark.Release(c);
  of.control().last_status = s.status;
  return mark.Release(s.status);
}

// The slot of file f (0: the current file) for ReadWithoutLock; null when
// there is none (the body then reports why).
OpenFiles::Slot* ReadSlot(Runtime& rt, std::uint16_t f) {
  std::uint16_t file = f == 0 ? CurrentFile(rt) : f;
  if (file == 0 || file > FileCount(rt)) return nullptr;
  OpenFiles::Slot* slot = rt.store<OpenFiles>().slot(file);
  return slot->control.mode != 0 ? slot : nullptr;
}

Code FindImpl(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, std::uint16_t flags,
              bool read_found) {
  // The text may be a view of the record buffer, which a first try changes.
  ResultMark mark(rt.results());
  TextValue sought = rt.results().PushCopy(text);
  if (sought.missing()) return mark.Release(sought.code());
  return mark.Release(ReadWithoutLock(rt, ReadSlot(rt, f), [&] {
    return FindBody(rt, f, k, sought, flags, read_found);
  }));
}

Code NavigateBody(Runtime& rt, std::uint16_t f, std::uint16_t flags);
SearchResult SearchBody(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text,
                        Equal which);

}  // namespace

Code ReadRecord(Runtime& rt, std::uint16_t f, std::uint32_t r, int into) {
  OpenFile of;
  if (Code c = Use(rt, f, false, &of)) return c;
  return ReadInto(rt, of, r, into);
}

Code WriteRecord(Runtime& rt, std::uint16_t f, std::uint32_t r) {
  OpenFile of;
  if (Code c = Use(rt, f, false, &of)) return c;
  if (Code c = RefuseReadOnly(rt, of.f)) return c;
  TextValue current = RecordView(rt, of.f, half::kCurrent);
  if (current.missing()) return current.code();
  ResultMark mark(rt.results());
  TextValue copy = rt.results().PushCopy(current);
  if (copy.missing()) return mark.Release(copy.code());
  AccessScope access(rt, of.f, of.slot, Access::kWrite);
  if (access.code()) return mark.Release(access.code());
  if (Code c = NoteChange(rt, of.slot, r)) return mark.Release(c);
  Code c = WriteRaw(rt, of, r, copy.data());
  if (c == rc::kOk) {
    Seen(of, r, copy.data());
    // The index follows the record's keys, as every other program's does.
    if (of.slot->index.loaded()) {
      std::uint32_t current = CurrentRecordNumber(rt, of.f);
      c = ReplayRecords(rt, of.f, &r, 1);
      std::uint16_t k = of.control().current_key;
      if (current != kNoRecord && KeyValid(of, k)) {
        std::uint32_t at = FindEntry(of.index(), k, of.index().n, current);
        if (at < of.index().n) of.index().position = at;
      }
    }
  }
  CommitChange(of.slot);
  return mark.Release(c);
}

std::uint32_t DataRecordCount(Runtime& rt, std::uint16_t f) {
  OpenFile of;
  std::uint32_t records = 0;
  if (Use(rt, f, false, &of) != rc::kOk || !RecordsIn(rt, of, false, &records)) return 0;
  return records;
}

std::uint32_t CurrentRecordNumber(Runtime& rt, std::uint16_t f) {
  OpenFile of;
  if (Use(rt, f, true, &of) != rc::kOk) return kNoRecord;
  const FileIndex& index = of.index();
  std::uint16_t k = of.control().current_key;
  if (!KeyValid(of, k) || index.position >= index.n) return kNoRecord;
  return index.key_list(k)[index.position];
}

Code Navigate(Runtime& rt, std::uint16_t f, std::uint16_t flags) {
  return ReadWithoutLock(rt, ReadSlot(rt, f), [&] { return NavigateBody(rt, f, flags); });
}

namespace {

Code NavigateBody(Runtime& rt, std::uint16_t f, std::uint16_t flags) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  AccessScope access(rt, of.f, of.slot, Access::kRead);
  if (access.code()) return access.code();
  if (!of.index().loaded()) return rc::kIndexCmdError;
  of.slot->lost_record = kNoRecord;
  FileIndex& index = of.index();
  std::uint16_t status;
  if (flags & navflag::kNew) {
    if (Code c = ClearRecord(rt, of.f, half::kBoth)) return c;
    of.control().last_status = recstat::kNewRecord;
    return recstat::kNewRecord;
  }
  std::uint16_t k = of.control().current_key;
  if (index.n == 0 || !KeyValid(of, k)) {
    status = recstat::kEndOfFile;
  } else {
    std::int64_t pos = index.position;
    switch (flags & navflag::kMoveMask) {
      case navflag::kTop:
        pos = 0;
        break;
      case navflag::kBottom:
        pos = static_cast<std::int64_t>(index.n) - 1;
        break;
      case navflag::kNext:
        ++pos;
        break;
      case navflag::kPrevious:
        --pos;
        break;
      default:
        break;
    }
    if (pos < 0) {
      pos = 0;
      status = recstat::kNotFound;
    } else if (pos >= index.n) {
      pos = static_cast<std::int64_t>(index.n) - 1;
      status = recstat::kEndOfFile;
    } else {
      status = recstat::kPositioned;
    }
    index.position = static_cast<std::uint32_t>(pos);
  }
  Code c;
  if (status == recstat::kPositioned ||
      (status == recstat::kNotFound && (flags & navflag::kReadNear))) {
    c = ReadInto(rt, of, index.key_list(k)[index.position], half::kBoth);
  } else {
    c = ClearRecord(rt, of.f, half::kBoth);
  }
  if (c) return c;
  of.control().last_status = status;
  return status;
}

}  // namespace

SearchResult Search(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, Equal which) {
  ResultMark mark(rt.results());
  TextValue sought = rt.results().PushCopy(text);
  if (sought.missing()) {
    SearchResult out;
    out.code = sought.code();
    return out;
  }
  SearchResult out = ReadWithoutLock(rt, ReadSlot(rt, f), [&] {
    return SearchBody(rt, f, k, sought, which);
  });
  return out;
}

namespace {

SearchResult SearchBody(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text,
                        Equal which) {
  SearchResult out;
  OpenFile of;
  if ((out.code = Use(rt, f, true, &of)) != rc::kOk) return out;
  AccessScope access(rt, of.f, of.slot, Access::kRead);
  if ((out.code = access.code()) != rc::kOk) return out;
  ResultMark mark(rt.results());
  TextValue sought = rt.results().PushCopy(text);
  if (sought.missing()) {
    out.code = sought.code();
    return out;
  }
  out = SearchIn(rt, of, k, sought, which);
  if (!out.code && k != 0) of.index().position = out.position;
  return out;
}

}  // namespace

Code Find(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, std::uint16_t flags) {
  return FindImpl(rt, f, k, text, flags, true);
}

Code FindAndRead(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text,
                 std::uint16_t flags) {
  return FindImpl(rt, f, k, text, flags, false);
}

Code InsertRecord(Runtime& rt, std::uint16_t f) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  if (Code c = RefuseReadOnly(rt, of.f)) return c;
  AccessScope access(rt, of.f, of.slot, Access::kWrite);
  if (access.code()) return access.code();
  if (!of.index().loaded()) return rc::kIndexCmdError;
  of.slot->lost_record = kNoRecord;
  FileIndex& index = of.index();
  ResultMark mark(rt.results());
  TextValue record = RecordView(rt, of.f, half::kCurrent);
  if (record.missing()) return mark.Release(record.code());
  record = rt.results().PushCopy(record);
  if (record.missing()) return mark.Release(record.code());

  // A free number is taken only while its record is still marked deleted;
  // one that holds data (written by a run that was stopped before its
  // index caught up) is entered in the index instead, so it is never
  // written over.
  bool reused = false;
  std::uint32_t r = kNoRecord;
  while (index.f > 0 && !reused) {
    r = index.free_list()[index.f - 1];
    TextValue probe = rt.results().PushBytes(of.length, 255);
    if (probe.missing()) return mark.Release(probe.code());
    Code c = ReadRaw(rt, of, r, rt.results().TopData());
    if (c == rc::kOk && rt.results().TopData()[0] == kDeletedMark) {
      reused = true;
      break;
    }
    if (c == rc::kOk) {
      if (Code e = NoteChange(rt, of.slot, r)) return mark.Release(e);
      if (Code e = ReplayRecords(rt, of.f, &r, 1)) return mark.Release(e);
      CommitChange(of.slot);
    } else {
      --index.f;  // beyond the data file: not a record at all
      index.changed = true;
    }
  }
  if (index.n >= index.key_room || index.n == 0xFFFFFFFE) {
    if (Code c = MakeRoom(rt, of, true)) return mark.Release(c);
  }
  if (!reused && !RecordsIn(rt, of, true, &r)) {
    // A new record goes after everything in the data file (also after
    // records that a crashed run wrote but never indexed).
    return mark.Release(rc::kDiskReadError);
  }
  if (Code c = NoteChange(rt, of.slot, r)) return mark.Release(c);

  // Enter the record in every key's list; on a failure take it out again.
  std::uint32_t places[0x100];
  std::uint16_t keys = index.key_count;
  if (keys > 0x100) return mark.Release(rc::kDataOutBound);
  std::uint16_t done = 0;
  const bool was_changed = index.changed;
  Code c = rc::kOk;
  for (std::uint16_t k = 1; k <= keys; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, of.f, k, &key)) {
      c = rc::kDataOutBound;
      break;
    }
    std::uint16_t m = rt.results().TakeMark();
    TextValue value = KeyOf(rt, key, record);
    c = value.missing() ? value.code() : PlaceFor(rt, of, k, index.n, key, value, &places[k - 1]);
    rt.results().ReleaseTo(m);
    if (c) break;
    InsertEntry(&index, k, index.n, places[k - 1], r);
    done = k;
  }
  if (!c) c = WriteRaw(rt, of, r, record.data());
  if (c) {
    for (std::uint16_t k = done; k >= 1; --k) RemoveEntry(&index, k, index.n + 1, places[k - 1]);
    index.changed = was_changed;
    CancelChange(of.slot);
    return mark.Release(c);
  }
  if (reused) --index.f;
  ++index.n;
  index.changed = true;
  Seen(of, r, record.data());
  CommitChange(of.slot);

  std::uint16_t status = recstat::kPositioned;
  std::uint16_t current = of.control().current_key;
  if (KeyValid(of, current)) {
    std::uint32_t at = places[current - 1];
    index.position = at;
    if (LineField(rt, of.f) == kNoField && at > 0) {
      // Another record with the same key stands right before the new one.
      KeyDescriptor key;
      if (GetKey(rt, of.f, current, &key)) {
        TextValue value = KeyOf(rt, key, record);
        if (value.missing()) return mark.Release(value.code());
        KeyProbe probe(rt, of, key, value);
        int cmp = 1;
        if (!probe.usable()) return mark.Release(rc::kOutOfMemory);
        if (Code e = probe.Compare(index.key_list(current)[at - 1], &cmp)) return mark.Release(e);
        if (cmp == 0) status = recstat::kRepeatedKey;
      }
    }
  }
  return mark.Release(status);
}

Code SaveRecordChanges(Runtime& rt, std::uint16_t f) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  if (!RecordChanged(rt, of.f)) return rc::kOk;
  if (Code c = RefuseReadOnly(rt, of.f)) return c;
  AccessScope access(rt, of.f, of.slot, Access::kWrite);
  if (access.code()) return access.code();
  if (!of.index().loaded()) return rc::kIndexCmdError;
  if (of.slot->lost_record != kNoRecord) return recstat::kConcurrentChange;
  std::uint32_t r = CurrentRecordNumber(rt, of.f);
  if (r == kNoRecord) return recstat::kEndOfFile;
  FileIndex& index = of.index();

  ResultMark mark(rt.results());
  TextValue current = rt.results().PushCopy(RecordView(rt, of.f, half::kCurrent));
  if (current.missing()) return mark.Release(current.code());
  // The record as it stands in the data file decides where its entries are.
  TextValue old = rt.results().PushBytes(of.length, 255);
  if (old.missing()) return mark.Release(old.code());
  char* old_bytes = rt.results().TopData();
  if (Code c = ReadRaw(rt, of, r, old_bytes)) return mark.Release(c);
  if (ChangedElsewhere(rt, of, r, old_bytes)) return mark.Release(recstat::kConcurrentChange);
  if (Code c = NoteChange(rt, of.slot, r)) return mark.Release(c);

  struct Move {
    std::uint16_t key;
    std::uint32_t from, to;
  };
  Move moves[0x100];
  std::uint16_t moved = 0;
  const bool was_changed = index.changed;
  if (index.key_count > 0x100) return mark.Release(rc::kDataOutBound);
  Code c = rc::kOk;
  for (std::uint16_t k = 1; k <= index.key_count && !c; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, of.f, k, &key)) {
      c = rc::kDataOutBound;
      break;
    }
    std::uint16_t m = rt.results().TakeMark();
    TextValue was = KeyOf(rt, key, old);
    TextValue now = KeyOf(rt, key, current);
    if (was.missing() || now.missing()) {
      c = was.missing() ? was.code() : now.code();
    } else if (was.size() != now.size() || std::memcmp(was.data(), now.data(), was.size()) != 0) {
      std::uint32_t from = index.n;
      c = LocateEntry(rt, of, k, index.n, key, was, r, &from);
      if (!c && from == index.n) c = rc::kInternalError;  // the index does not hold r
      if (!c) {
        RemoveEntry(&index, k, index.n, from);
        std::uint32_t to = 0;
        c = PlaceFor(rt, of, k, index.n - 1, key, now, &to);
        if (c) {
          InsertEntry(&index, k, index.n - 1, from, r);  // put back; the loop ends
        } else {
          InsertEntry(&index, k, index.n - 1, to, r);
          moves[moved++] = {k, from, to};
        }
      }
    }
    rt.results().ReleaseTo(m);
  }
  if (!c) c = WriteRaw(rt, of, r, current.data());
  if (c) {
    for (std::uint16_t i = moved; i > 0; --i) {
      const Move& mv = moves[i - 1];
      RemoveEntry(&index, mv.key, index.n, mv.to);
      InsertEntry(&index, mv.key, index.n - 1, mv.from, r);
    }
    index.changed = was_changed;
    if (c == rc::kDiskWriteError) (void)WriteRaw(rt, of, r, old_bytes);  // best effort
    CancelChange(of.slot);
    return mark.Release(c);
  }
  std::uint16_t k = of.control().current_key;
  for (std::uint16_t i = 0; i < moved; ++i)
    if (moves[i].key == k) index.position = moves[i].to;
  if (moved) index.changed = true;
  Seen(of, r, current.data());
  CommitChange(of.slot);
  return mark.Release(rc::kOk);
}

Code DeleteRecord(Runtime& rt, std::uint16_t f, std::uint16_t flags) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  if (Code c = RefuseReadOnly(rt, of.f)) return c;
  AccessScope access(rt, of.f, of.slot, Access::kWrite);
  if (access.code()) return access.code();
  if (!of.index().loaded()) return rc::kIndexCmdError;
  if (of.slot->lost_record != kNoRecord) return recstat::kConcurrentChange;
  FileIndex& index = of.index();
  if (index.f >= index.free_room || index.f == 0xFFFFFFFE) {
    if (Code c = MakeRoom(rt, of, false)) return c;
  }
  std::uint32_t r = CurrentRecordNumber(rt, of.f);
  if (r == kNoRecord) return recstat::kEndOfFile;
  std::uint16_t current_key = of.control().current_key;

  ResultMark mark(rt.results());
  TextValue noted;
  {
    KeyDescriptor key;
    TextValue saved = RecordView(rt, of.f, half::kSaved);
    if (saved.missing()) return mark.Release(saved.code());
    if (!GetKey(rt, of.f, current_key, &key)) return mark.Release(rc::kDataOutBound);
    noted = KeyOf(rt, key, saved);
    if (noted.missing()) return mark.Release(noted.code());
  }
  TextValue old = rt.results().PushBytes(of.length, 255);
  if (old.missing()) return mark.Release(old.code());
  char* old_bytes = rt.results().TopData();
  if (Code c = ReadRaw(rt, of, r, old_bytes)) return mark.Release(c);
  if (ChangedElsewhere(rt, of, r, old_bytes)) return mark.Release(recstat::kConcurrentChange);
  if (Code c = NoteChange(rt, of.slot, r)) return mark.Release(c);

  std::uint32_t places[0x100];
  std::uint16_t done = 0;
  const bool was_changed = index.changed;
  if (index.key_count > 0x100) return mark.Release(rc::kDataOutBound);
  Code c = rc::kOk;
  for (std::uint16_t k = 1; k <= index.key_count; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, of.f, k, &key)) {
      c = rc::kDataOutBound;
      break;
    }
    std::uint16_t m = rt.results().TakeMark();
    TextValue was = KeyOf(rt, key, old);
    c = was.missing() ? was.code() : LocateEntry(rt, of, k, index.n, key, was, r, &places[k - 1]);
    rt.results().ReleaseTo(m);
    if (!c && places[k - 1] == index.n) c = rc::kInternalError;
    if (c) break;
    RemoveEntry(&index, k, index.n, places[k - 1]);
    done = k;
  }

  TextValue current = RecordView(rt, of.f, half::kCurrent);
  TextValue marked = c ? TextValue() : rt.results().PushCopy(current);
  if (!c && marked.missing()) c = marked.code();
  if (!c) {
    rt.results().TopData()[0] = kDeletedMark;
    c = WriteRaw(rt, of, r, marked.data());
  }
  if (c) {
    for (std::uint16_t k = 1; k <= done; ++k) InsertEntry(&index, k, index.n - 1, places[k - 1], r);
    index.changed = was_changed;
    if (c == rc::kDiskWriteError) (void)WriteRaw(rt, of, r, old_bytes);  // best effort
    CancelChange(of.slot);
    return mark.Release(c);
  }
  --index.n;
  index.free_list()[index.f++] = r;
  index.changed = true;
  Seen(of, r, marked.data());
  CommitChange(of.slot);
  if (Code e = SetRecord(rt, of.f, half::kCurrent, marked)) return mark.Release(e);
  if (index.position >= index.n && index.n > 0) index.position = index.n - 1;
  if (flags & navflag::kReadNear)
    return mark.Release(Find(rt, of.f, current_key, noted, navflag::kReadNear));
  return mark.Release(rc::kOk);
}

Code ReplayRecords(Runtime& rt, std::uint16_t f, const std::uint32_t* records,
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
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  {
    std::vector<std::uint32_t> taken;
    for (std::uint32_t i = count; i > 0; --i) {
      std::uint32_t r = records[i - 1];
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
    std::uint64_t h = 1469598103934665603ull ^ index.n ^ (static_cast<std::uint64_t>(index.f) << 32);
    for (std::uint16_t k = 1; k <= index.key_count; ++k)
      for (std::uint32_t i = 0; i < index.n; ++i) h = (h ^ index.key_list(k)[i]) * 1099511628211ull;
    for (std::uint32_t i = 0; i < index.f; ++i) h = (h ^ index.free_list()[i]) * 1099511628211ull;
    return h;
  };
  const bool was_changed = index.changed;
  const std::uint64_t before = fingerprint();
  // Out of every list first, so that the bisections below only meet
  // records whose place agrees with the data file.
  std::uint32_t live = index.n;
  for (std::uint16_t k = 1; k <= index.key_count; ++k) {
    std::uint32_t* list = index.key_list(k);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < index.n; ++i)
      if (!is_touched(list[i])) list[kept++] = list[i];
    if (k == 1) live = kept;
    if (kept != live) return rc::kDiskIo;  // the lists disagree: a damaged index
  }
  index.n = live;
  {
    std::uint32_t* list = index.free_list();
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < index.f; ++i)
      if (!is_touched(list[i])) list[kept++] = list[i];
    index.f = kept;
  }
  index.changed = true;

  ResultMark mark(rt.results());
  TextValue buf = rt.results().PushBytes(of.length, 255);
  if (buf.missing()) return mark.Release(buf.code());
  char* image = rt.results().TopData();
  std::uint32_t whole = 0;
  if (!RecordsIn(rt, of, false, &whole)) return mark.Release(rc::kDiskReadError);
  for (std::uint32_t r : order) {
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
    if (index.n >= index.key_room) {
      if (Code c = GrowIndex(rt, &index, RoomAfter(index.key_room, index.n), index.free_room))
        return mark.Release(c);
    }
    TextValue record(image, of.length);
    for (std::uint16_t k = 1; k <= index.key_count; ++k) {
      KeyDescriptor key;
      if (!GetKey(rt, of.f, k, &key)) return mark.Release(rc::kDataOutBound);
      std::uint16_t m = rt.results().TakeMark();
      TextValue value = KeyOf(rt, key, record);
      std::uint32_t place = 0;
      Code c = value.missing() ? value.code() : PlaceFor(rt, of, k, index.n, key, value, &place);
      rt.results().ReleaseTo(m);
      if (c) return mark.Release(c);
      InsertEntry(&index, k, index.n, place, r);
    }
    ++index.n;
  }
  if (fingerprint() == before) index.changed = was_changed;
  return mark.Release(rc::kOk);
}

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
  auto marked = [&](std::uint32_t r, bool* deleted) {
    Code c = ReadRaw(rt, of, r, image);
    *deleted = image[0] == kDeletedMark;
    return c;
  };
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
    const std::uint32_t* list = index.key_list(k);
    for (std::uint32_t i = 0; i + 1 < index.n; i += step) {
      bool deleted = false;
      if (Code c = marked(list[i], &deleted)) return mark.Release(c);
      if (deleted) return mark.Release(rc::kDiskIo);
      std::uint16_t m = rt.results().TakeMark();
      TextValue value = KeyOf(rt, key, TextValue(image, of.length));
      if (value.missing()) return mark.Release(value.code());
      KeyProbe probe(rt, of, key, value);
      int cmp = 0;
      Code c = probe.usable() ? probe.Compare(list[i + 1], &cmp) : rc::kOutOfMemory;
      rt.results().ReleaseTo(m);
      if (c) return mark.Release(c);
      if (cmp > 0) return mark.Release(rc::kDiskIo);  // a key above its successor's
    }
  }
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
