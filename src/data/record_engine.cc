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
#include "data/record_access.h"
#include "data/record_buffer.h"
#include "data/shared_index.h"
#include "data/stream_table.h"
#include "platform/file_system.h"

namespace vendalo {

namespace {

using namespace engine;

// True when the data file still holds the last bytes of the size this
// program saw, told from the data view without a system call: a file cut
// shorter shows zeros there (the part of its last page past the end) or
// fails the copy (pages past the end).  False when it cannot be told so.
bool StillHoldsSeenSize(const OpenFiles::Slot& slot) {
  if (!slot.data_view || slot.data_size_seen < 8 || slot.data_size_seen > slot.data_view_valid)
    return false;
  unsigned char last[8];
  if (!slot.data_view->Copy(slot.data_size_seen - 8, last, sizeof last)) return false;
  static const unsigned char kZeros[8] = {};
  return std::memcmp(last, kZeros, sizeof last) != 0;
}

// Data files only grow while programs follow the journal's rules: one that
// is shorter than this program saw it was cut by another program, and the
// index names records it no longer has.  Writes are then refused (130,
// recorded under DataFile with the data file's name), so nothing is
// written on the strength of that index.  When the journal shows that no
// other program wrote since this one last asked the size (every writer
// notes its record before it writes it), the file is as this program saw
// and left it unless it was cut, which the data view shows.
Code RefuseWhenCut(Runtime& rt, const OpenFile& of, std::uint32_t* data_size = nullptr) {
  OpenFiles::Slot& slot = *of.slot;
  if (slot.journal.open() && !slot.journal.others_wrote && slot.journal.depth > 0 &&
      slot.data_size_seen <= 0xFFFFFFFEu && StillHoldsSeenSize(slot)) {
    if (data_size) *data_size = static_cast<std::uint32_t>(slot.data_size_seen);
    return rc::kOk;
  }
  std::uint32_t size = 0;
  if (!DataStreamSize(rt, of.control().data_stream, &size)) return rc::kDiskReadError;
  if (data_size) *data_size = size;
  slot.journal.others_wrote = false;
  if (size >= slot.data_size_seen) {
    slot.data_size_seen = size;
    return rc::kOk;
  }
  (void)RecordError(rt, 1, module::kDataFile, rc::kDiskIo, rc::kDiskIo);
  (void)SetErrorDetail(rt, rc::kDiskIo, slot.data_file());
  return rc::kDiskIo;
}

// Gives a full list more room: the index is written (which also folds
// the journal) and its lists move to a bigger block.
Code MakeRoom(Runtime& rt, const OpenFile& of, bool keys) {
  FileIndex& index = of.index();
  if (Code c = FoldJournal(rt, of.f, of.slot, false)) return c;
  return GrowIndex(rt, &index, keys ? RoomAfter(index.key_room, index.n) : index.key_room,
                   keys ? index.free_room : RoomAfter(index.free_room, index.f));
}

void Seen(const OpenFile& of, std::uint32_t r, const char* image) {
  of.slot->seen_record = r;
  of.slot->seen_image.assign(image, image + of.length);
}

// True when record r as it stands in the data file (`disk`) is neither the
// saved half of the buffer nor what this program last read or wrote
// there: another program changed or deleted it meanwhile.
bool ChangedElsewhere(Runtime& rt, const OpenFile& of, std::uint32_t r, const char* disk) {
  if (of.slot->lost_record != kNoRecord) return true;
  if (!of.slot->journal.open()) return false;
  TextValue saved = RecordView(rt, of.f, half::kSaved);
  if (saved.size() == of.length && std::memcmp(saved.data(), disk, of.length) == 0) return false;
  const std::vector<char>& seen = of.slot->seen_image;
  return !(of.slot->seen_record == r && seen.size() == of.length &&
           std::memcmp(seen.data(), disk, of.length) == 0);
}

// Both halves from one record image.
Code LoadBoth(Runtime& rt, const OpenFile& of, const char* image) {
  return SetRecord(rt, of.f, half::kBoth, TextValue(image, of.length));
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

// Key numbers start at 1; 0 means no key and fails here.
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
  std::uint32_t place = 0;
  bool equal = false;
  if (which == Equal::kFirst) {
    out.code = probe.Bound(index, k, index.n, false, &place);
    if (!out.code && place < index.n) {
      int cmp = 1;
      out.code = probe.Compare(index.entry(k, place), &cmp);
      equal = cmp == 0;
    }
  } else {
    out.code = probe.Bound(index, k, index.n, true, &place);
    if (!out.code && place > 0) {
      int cmp = 1;
      out.code = probe.Compare(index.entry(k, place - 1), &cmp);
      equal = cmp == 0;
      if (equal) --place;
    }
  }
  if (out.code) return out;
  out.position = place;
  out.status = equal ? recstat::kPositioned
                     : (place < index.n ? recstat::kNotFound : recstat::kEndOfFile);
  out.record = place < index.n ? index.entry(k, place) : kNoRecord;
  return out;
}

Code FindBody(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text, std::uint16_t flags,
              bool read_found) {
  OpenFile of;
  if (Code c = Use(rt, f, true, &of)) return c;
  if (!KeyValid(of, k)) return rc::kDataOutBound;
  AccessScope access(rt, of.f, of.slot, Access::kRead);
  if (access.code()) return access.code();
  if (!of.index().loaded()) return rc::kIndexCmdError;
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

// Deleted records are counted as well, since they keep their place in the file. A result of 0 can
// also mean that the file is not usable.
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
  return index.entry(k, index.position);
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
    c = ReadInto(rt, of, index.entry(k, index.position), half::kBoth);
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
  if (!of.index().loaded()) {
    out.code = rc::kIndexCmdError;
    return out;
  }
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
  std::uint32_t data_size = 0;
  if (Code c = RefuseWhenCut(rt, of, &data_size)) return c;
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
  if (!reused) {
    // A new record goes after everything in the data file (also after
    // records that a crashed run wrote but never indexed, and after a
    // partial last record).
    r = data_size / of.length + (data_size % of.length ? 1 : 0);
  }
  if (Code c = reused ? NoteChange(rt, of.slot, r) : NoteNewRecord(rt, of.slot, r))
    return mark.Release(c);

  // Enter the record in every key's list; on a failure take it out again.
  std::uint32_t places[0x100];
  std::uint16_t keys = index.key_count;
  if (keys > 0x100) return mark.Release(rc::kDataOutBound);
  std::uint16_t done = 0;
  const bool was_changed = index.changed;
  const std::uint16_t current = of.control().current_key;
  bool repeated = false;  // an equal key stands before the new record in the current key
  Code c = rc::kOk;
  for (std::uint16_t k = 1; k <= keys; ++k) {
    KeyDescriptor key;
    if (!GetKey(rt, of.f, k, &key)) {
      c = rc::kDataOutBound;
      break;
    }
    std::uint16_t m = rt.results().TakeMark();
    TextValue value = KeyOf(rt, key, record);
    c = value.missing() ? value.code()
                        : PlaceFor(rt, of, k, index.n, key, value, &places[k - 1],
                                   k == current ? &repeated : nullptr);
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
  if (KeyValid(of, current)) {
    index.position = places[current - 1];
    // Another record with the same key stands right before the new one
    // (the bisection that placed it compared them).
    if (LineField(rt, of.f) == kNoField && repeated) status = recstat::kRepeatedKey;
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
  if (Code c = RefuseWhenCut(rt, of)) return c;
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
  if (Code c = RefuseWhenCut(rt, of)) return c;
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

}  // namespace vendalo
