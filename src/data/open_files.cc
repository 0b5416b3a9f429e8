#include "data/open_files.h"

#include <cstring>

#include "core/error_record.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_file_names.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/file_queries.h"
#include "data/paths.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/shared_index.h"
#include "data/stream_table.h"
#include "data/whole_files.h"
#include "lang/system_variables.h"
#include "platform/file_system.h"
#include "platform/lock_holder.h"
#include "platform/platform_defaults.h"

namespace vendalo {

namespace {

std::uint16_t Resolve(Runtime& rt, std::uint16_t f) { return f == 0 ? CurrentFile(rt) : f; }

// The names built during an open are temporaries, but close and commit need them later, so the
// slot keeps its own bytes. A name of kNameRoom bytes or more is stored as length 0, not cut
// short.
void Remember(char* to, std::uint16_t* len, TextValue name) {
  std::uint16_t n = name.size() < OpenFiles::kNameRoom ? name.size() : 0;
  if (n) std::memcpy(to, name.data(), n);
  *len = n;
}

bool TemporaryFiles(Runtime& rt) {
  return TestStateBits(rt, sysvar::kUpStat, databit::kUpTempFiles);
}

// Resets the slot to a closed file.
void ForgetOpen(OpenFiles::Slot* slot) {
  slot->control = ControlRecord();
  slot->locked = false;
  slot->temporary = false;
  slot->data_name_len = slot->index_name_len = 0;
  slot->seen_record = slot->lost_record = kNoRecord;
  slot->seen_image.clear();
  slot->data_view.reset();
  slot->data_view_valid = 0;
  slot->data_size_seen = 0;
}

// Closes what an open made so far and forgets it; writes nothing.
void Abandon(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  (void)CloseDataStream(rt, slot->index.stream);
  slot->index.stream = kNoStream;
  (void)ReleaseIndex(rt, &slot->index);
  (void)CloseDataStream(rt, slot->control.data_stream);
  CloseJournal(&slot->journal);
  if (slot->locked) {
    ResultMark mark(rt.results());
    TextValue lock = LockFileName(rt, f);
    if (lock.present() && !lock.empty()) (void)DeleteFile(rt, lock);
  }
  ForgetOpen(slot);
}

// 175 for an exclusive open that finds the lock file of f: recorded under
// DataFile with the lock file's name, its holder (or that the holder is
// gone: a stale lock) and the way to remove it.
Code LockHeld(Runtime& rt, std::uint16_t f, TextValue lock) {
  ResultMark mark(rt.results());
  TextValue text = ReadWhole(rt, lock, 0, 64, open_flag::kReadOnly | open_flag::kQuiet);
  LockHolder holder;
  bool named = text.present() && ParseLockFileText(text.view(), &holder);
  if (text.missing() && text.code() == rc::kUnstated) {  // shorter than 64 bytes
    text = ReadWhole(rt, lock, 0, kRest, open_flag::kReadOnly | open_flag::kQuiet);
    named = text.present() && ParseLockFileText(text.view(), &holder);
  }
  std::string detail(lock.view());
  if (named && LockHolderIsGone(holder)) {
    detail += ": stale lock, left by process " + std::to_string(holder.pid) + " on " +
              holder.host + ", which no longer runs";
  } else if (named) {
    detail += ": held by process " + std::to_string(holder.pid) + " on " + holder.host;
  } else {
    detail += ": held by another program";
  }
  detail += "; when no program has the file open, remove the lock with UnLock (Reorg.) or "
            "vendalo-tool fd unlock " + std::string(FileName(rt, f).view());
  if (detail.size() > 1000) detail.resize(1000);
  (void)RecordError(rt, 1, module::kDataFile, rc::kPermissionDenied, rc::kPermissionDenied);
  (void)SetErrorDetail(rt, rc::kPermissionDenied,
                       TextValue(detail.data(), static_cast<std::uint16_t>(detail.size())));
  return mark.Release(rc::kPermissionDenied);
}

// Makes the lock file: one space, then who holds it (platform/lock_holder.h).
// The creation is exclusive, so of two programs that both found no lock
// file only one gets it.
Code MakeLockFile(Runtime& rt, std::uint16_t f, TextValue lock) {
  std::unique_ptr<File> file;
  using namespace open_mode;
  PlatformError e =
      FilesOf(rt.platform()).Open(lock.view(), kRead | kWrite | kCreate | kExclusive, &file);
  if (e == perr::kAlreadyExists) return LockHeld(rt, f, lock);
  const std::string text = LockFileText(ThisLockHolder());
  std::size_t put = 0;
  if (e != perr::kOk || file->Write(text.data(), text.size(), &put) != perr::kOk ||
      put != text.size()) {
    if (file) (void)file->Close();
    if (e == perr::kOk) (void)DeleteFile(rt, lock);
    return rc::kPermissionDenied;
  }
  return file->Close() == perr::kOk ? rc::kOk : rc::kPermissionDenied;
}

// Only a disk error is recorded with the index name; other codes, such as lack of memory, pass
// through unchanged.
Code IndexFailure(Runtime& rt, Code c, TextValue index_name) {
  if (c == rc::kDiskIo) {
    (void)RecordError(rt, 1, module::kDataFile, rc::kDiskIo, rc::kDiskIo);
    (void)SetErrorDetail(rt, rc::kDiskIo, index_name);
  }
  return c;
}

// Opens the data file as Open step 7 says: read and write (created when
// missing), or read only; one retry, before which a read-only open
// creates the missing file empty.  The retry's failure is recorded by the
// stream table.
Code OpenData(Runtime& rt, TextValue name, bool read_only, std::uint16_t* stream) {
  DataOpen how = read_only ? DataOpen::kReadOnly : DataOpen::kReadWrite;
  if (OpenDataStream(rt, name, how, stream) == rc::kOk) return rc::kOk;
  if (read_only) {
    std::uint16_t made = kNoStream;
    if (!DataFileExists(rt, name) &&
        OpenDataStream(rt, name, DataOpen::kReadWrite, &made) == rc::kOk)
      (void)CloseDataStream(rt, made);
  }
  std::uint16_t flags = read_only ? open_flag::kReadOnly : open_flag::kReadWrite;
  std::uint16_t s = rt.store<StreamTable>().Open(name, flags);
  // Numbers below kFirstFile are valid streams but not ones a data file may use, so such a stream
  // is closed again and refused.
  if (s < StreamTable::kFirstFile || s >= StreamTable::kEntries) {
    if (s < StreamTable::kFirstFile) (void)rt.store<StreamTable>().Close(s);
    return rc::kUnstated;
  }
  *stream = s;
  return rc::kOk;
}

Code LoadFileIndex(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  std::uint32_t size = 0;
  std::uint16_t length = RecordLength(rt, f);
  // The length test also guards the division below. That division counts whole records: 1050 bytes
  // at 100 per record give 10, so the index may name records 0 to 9.
  if (!DataStreamSize(rt, slot->control.data_stream, &size) || length == 0) return rc::kDiskIo;
  return LoadIndex(rt, &slot->index, KeyCount(rt, f), size / length);
}

// Loads the index of an open.  With a journal this happens under its
// lock, and the journal is replayed: what killed programs left behind is
// recovered here.  An index of the right shape may still belong to
// another data file, so a sample of it is checked against the records
// (while nobody changes them).
Code LoadIndexAtOpen(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  if (!slot->journal.open()) {
    Code c = LoadFileIndex(rt, f, slot);
    return c ? c : CheckIndexSample(rt, f);
  }
  AccessScope access(rt, f, slot, Access::kRead);
  Code c = access.code();
  if (c == rc::kOk && !slot->index.loaded()) c = rc::kDiskIo;
  return c ? c : CheckIndexSample(rt, f);
}

// Writes the index of an open at close or commit when it changed.  With a
// journal the others' changes are taken in first, under the exclusive
// lock, so that the index written is everyone's; a failure leaves the
// journal as it is, and the next open recovers from it.
Code SaveIndexOfOpen(Runtime& rt, std::uint16_t f, OpenFiles::Slot* slot) {
  if (!slot->journal.open()) return SaveIndex(rt, &slot->index, slot->index_file());
  AccessScope access(rt, f, slot, Access::kWrite);
  if (Code c = access.code()) return c;
  return FoldJournal(rt, f, slot, false);
}

}  // namespace

// An f out of range is treated as a programming error and asserted. IsFileOpen, CurrentKey and
// LastStatus check the range themselves and answer quietly instead.
OpenFiles::Slot* FileSlot(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) {
    (void)Assert(rt, false, "DataFileCtrl"_tv);
    return nullptr;
  }
  return rt.store<OpenFiles>().slot(f);
}

ControlRecord* FileControl(Runtime& rt, std::uint16_t f) {
  OpenFiles::Slot* slot = FileSlot(rt, f);
  return slot ? &slot->control : nullptr;
}

// File 0 does not stand for the current file here; it simply counts as not open.
bool IsFileOpen(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return false;
  return rt.store<OpenFiles>().slot(f)->control.mode != 0;
}

Code OpenDataFile(Runtime& rt, std::uint16_t f, std::uint8_t mode) {
  if (mode & openmode::kMakeCurrent) (void)SetCurrentFile(rt, f);
  f = Resolve(rt, f);
  if (Code c = CheckFileField(rt, f, kNoField)) return c;
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return rc::kDataOutBound;
  if (mode == slot->control.mode) return rc::kOk;
  if (mode == 0) return CloseDataFile(rt, f);
  if (RecordLength(rt, f) == 0) return rc::kFileNotInit;

  if (Code c = ClearRecord(rt, f, half::kBoth)) return c;
  ResultMark mark(rt.results());
  bool temporary = TemporaryFiles(rt);
  bool exclusive = (mode & openmode::kExclusive) && !temporary;
  TextValue lock = LockFileName(rt, f);
  if (lock.missing()) return mark.Release(lock.code());
  if (exclusive && DataFileExists(rt, lock)) return mark.Release(LockHeld(rt, f, lock));

  if (slot->control.mode != 0) {
    if (Code c = CloseDataFile(rt, f); IsError(c)) return mark.Release(c);
  }
  slot->control = ControlRecord();

  TextValue data_name, index_name;
  if (temporary) {
    data_name = TemporaryName(rt, FileKindExtension(filekind::kData));
    index_name = TemporaryName(rt, FileKindExtension(IndexFileKind(rt)));
  } else {
    data_name = PhysicalFileName(rt, f, filekind::kData);
    index_name = PhysicalFileName(rt, f, IndexFileKind(rt));
  }
  if (data_name.missing()) return mark.Release(data_name.code());
  if (index_name.missing()) return mark.Release(index_name.code());
  Remember(slot->data_name, &slot->data_name_len, data_name);
  Remember(slot->index_name, &slot->index_name_len, index_name);
  slot->temporary = temporary;

  if (exclusive) {
    if (Code c = MakeLockFile(rt, f, lock)) {
      Abandon(rt, f, slot);
      return mark.Release(c);
    }
    slot->locked = true;
  }
  std::uint16_t data = kNoStream;
  if (Code c = OpenData(rt, data_name, mode & openmode::kReadOnly, &data)) {
    Abandon(rt, f, slot);
    return mark.Release(c);
  }
  slot->control.data_stream = data;

  if (!temporary) {
    // Without a journal (it cannot be made) the file is used as by a
    // program of its own.
    (void)OpenJournal(rt, index_name, !(mode & openmode::kReadOnly), &slot->journal);
  }
  // Known before the index loads: a read-only open reloads it read only.
  slot->control.mode = mode;
  if (!(mode & openmode::kNoIndex)) {
    // Read only: the index too (a missing one is made, as the data file is).
    Code c = rc::kUnstated;
    if ((mode & openmode::kReadOnly) && DataFileExists(rt, index_name)) {
      c = OpenDataStream(rt, index_name, DataOpen::kReadOnly, &slot->index.stream);
    }
    if (c) c = OpenDataStream(rt, index_name, DataOpen::kReadWrite, &slot->index.stream);
    if (c == rc::kOk) c = LoadIndexAtOpen(rt, f, slot);
    if (c) {
      c = IndexFailure(rt, c, index_name);
      Abandon(rt, f, slot);
      return mark.Release(c);
    }
  }
  slot->control.mode = mode;
  if (mode & openmode::kNoIndex) {
    // No index, no first record: the buffers stay blank, end of file.
    slot->control.last_status = recstat::kEndOfFile;
    return mark.Release(recstat::kEndOfFile);
  }
  return mark.Release(Navigate(rt, f, navflag::kTop));
}

Code CloseDataFile(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return rc::kDataOutBound;
  if (slot->control.data_stream == kNoStream) {
    slot->control = ControlRecord();
    return rc::kOk;
  }
  Code result = rc::kOk;
  if (slot->index.loaded()) {
    result = SaveIndexOfOpen(rt, f, slot);
    (void)ReleaseIndex(rt, &slot->index);
  }
  (void)CloseDataStream(rt, slot->control.data_stream);
  slot->control.data_stream = kNoStream;
  CloseJournal(&slot->journal);
  (void)CloseDataStream(rt, slot->index.stream);
  slot->index.stream = kNoStream;
  if (slot->locked) {
    ResultMark mark(rt.results());
    TextValue lock = LockFileName(rt, f);
    if (lock.present() && !lock.empty()) (void)DeleteFile(rt, lock);
  }
  if (slot->temporary) {
    // Nobody else knows these names: the files go with the open.
    (void)DeleteFile(rt, slot->data_file());
    (void)DeleteFile(rt, slot->index_file());
  }
  ForgetOpen(slot);
  return result;
}

Code CommitDataFile(Runtime& rt, std::uint16_t f, Code code) {
  f = Resolve(rt, f);
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return code ? code : rc::kDataOutBound;
  if (slot->control.data_stream == kNoStream) return code;
  (void)CloseDataStream(rt, slot->control.data_stream);
  slot->control.data_stream = kNoStream;
  slot->data_view.reset();
  slot->data_view_valid = 0;
  std::uint16_t data = kNoStream;
  DataOpen how = (slot->control.mode & openmode::kReadOnly) ? DataOpen::kReadOnly
                                                            : DataOpen::kReadWrite;
  if (OpenDataStream(rt, slot->data_file(), how, &data) != rc::kOk) {
    // The file is left closed: without its data stream nothing can work.
    // Its index is not written (the data file it describes cannot be
    // reached), but everything else the open holds goes: the index stream
    // and lists, the lock file and the files of a temporary open.
    (void)CloseDataStream(rt, slot->index.stream);
    slot->index.stream = kNoStream;
    if (slot->temporary) {
      (void)DeleteFile(rt, slot->data_file());
      (void)DeleteFile(rt, slot->index_file());
    }
    Abandon(rt, f, slot);
    return code ? code : rc::kFileIo;
  }
  slot->control.data_stream = data;
  Code c = rc::kOk;
  if (slot->index.loaded()) {
    std::uint32_t position = slot->index.position;
    AccessScope access(rt, f, slot, Access::kWrite);  // held while the index is read back
    c = SaveIndexOfOpen(rt, f, slot);
    if (c == rc::kOk) {
      c = LoadFileIndex(rt, f, slot);
      if (c) c = IndexFailure(rt, c, slot->index_file());
      slot->index.position = position;
      // What the index file lacks (a read-only open cannot fold) is
      // replayed again at the next operation.
      slot->journal.applied = 0;
      slot->journal.pending.clear();
    }
  }
  return code ? code : c;
}

Code RefuseReadOnly(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  if (f == 0 || f > FileCount(rt)) return rc::kOk;
  OpenFiles::Slot* slot = rt.store<OpenFiles>().slot(f);
  if (!(slot->control.mode & openmode::kReadOnly)) return rc::kOk;
  (void)RecordError(rt, 1, module::kDataFile, rc::kPermissionDenied, rc::kPermissionDenied);
  (void)SetErrorDetail(rt, rc::kPermissionDenied, slot->data_file());
  return rc::kPermissionDenied;
}

// A failure does not stop the loop; the remaining files are still closed and the first code is
// returned.
Code CloseAllDataFiles(Runtime& rt) {
  Code first = rc::kOk;
  std::uint16_t count = FileCount(rt);
  for (std::uint16_t f = 1; f <= count; ++f) {
    if (!IsFileOpen(rt, f)) continue;
    Code c = CloseDataFile(rt, f);
    if (c && !first) first = c;
  }
  return first;
}

std::uint16_t CurrentKey(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return 0xFFFF;
  return rt.store<OpenFiles>().slot(f)->control.current_key;
}

Code SetCurrentKey(Runtime& rt, std::uint16_t f, std::uint16_t k) {
  f = Resolve(rt, f);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return rc::kDataOutBound;
  // 0xFFFF asks for a default: key 0 becomes 1, while a key already chosen, say 3, stays.
  if (k == 0xFFFF) {
    if (control->current_key == 0) control->current_key = 1;
    return rc::kOk;
  }
  if (k == 0 || k > KeyCount(rt, f)) return rc::kDataOutBound;
  // Only the key number changes; index.position still refers to the former key's list until the
  // caller positions anew.
  control->current_key = k;
  return rc::kOk;
}

std::uint16_t LastStatus(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  if (f == 0 || f > FileCount(rt)) return recstat::kEndOfFile;
  return rt.store<OpenFiles>().slot(f)->control.last_status;
}

Code SaveFileState(Runtime& rt, std::uint16_t f, FileState* out) {
  f = Resolve(rt, f);
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return rc::kDataOutBound;
  TextValue buffer = RecordView(rt, f, half::kBoth);
  if (buffer.missing()) return buffer.code();
  // The copy stays on the result stack and out->buffer is a view of it, so the caller must not
  // release it before RestoreFileState has run.
  TextValue copy = rt.results().PushCopy(buffer);
  if (copy.missing()) return copy.code();
  out->control = slot->control;
  out->position = slot->index.position;
  out->record = CurrentRecordNumber(rt, f);
  out->buffer = copy;
  return rc::kOk;
}

Code RestoreFileState(Runtime& rt, std::uint16_t f, const FileState& state) {
  f = Resolve(rt, f);
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return rc::kDataOutBound;
  if (Code c = SetRecord(rt, f, half::kBoth, state.buffer)) return c;
  // The streams and mode are the file's own; only the words a record
  // operation changes come back.
  ControlRecord& control = slot->control;
  control.current_key = state.control.current_key;
  control.last_status = state.control.last_status;
  control.update_base = state.control.update_base;
  std::memcpy(control.record_lists, state.control.record_lists, sizeof control.record_lists);
  FileIndex& index = slot->index;
  index.position = state.position;
  std::uint16_t k = control.current_key;
  if (index.loaded() && state.record != kNoRecord && k >= 1 && k <= index.key_count) {
    bool same = state.position < index.n && index.entry(k, state.position) == state.record;
    if (!same) {
      std::uint32_t at = FindEntry(index, k, index.n, state.record);
      if (at < index.n) index.position = at;
    }
  }
  return rc::kOk;
}

// The key value is cut to the bound's length before comparing. With bound "SM", "SMITH" is within;
// going upwards "SNOW" is beyond, and going downwards "SLOAN" is.
std::uint16_t WithinBound(Runtime& rt, std::uint16_t f, std::uint16_t flags, TextValue bound) {
  f = Resolve(rt, f);
  std::uint16_t status = LastStatus(rt, f);
  if (status > recstat::kNotFound) return status;
  if (bound.empty()) return recstat::kPositioned;
  ResultMark mark(rt.results());
  TextValue b = rt.results().PushCopy(bound);
  TextValue value = CurrentKeyValue(rt, f, CurrentKey(rt, f));
  // Answering end of file when a value cannot be had lets a caller's loop stop.
  if (b.missing() || value.missing()) return recstat::kEndOfFile;
  int cmp = TextCompare(TextSub(value, 0, b.size()), b);
  bool beyond = (flags & navflag::kDownwards) ? cmp < 0 : cmp > 0;
  return beyond ? recstat::kEndOfFile : recstat::kPositioned;
}

}  // namespace vendalo
