/*
 * Turns the result of a scan into a stored list of record numbers and reads records back by their
 * place in that list. The lists sit in one array of the scan store that all files share; a control
 * record names its file's lists by slot value, and ListOfSlot checks each value before a list is
 * used. A gather makes room on the stack, positions the file with Find and fills the list with
 * Scan and Append; counting and reading then work on the top list. A gather that got past the
 * full-stack test needs one DropRecordList, even when it ended without a list.
 */
#include "data/record_lists.h"

#include <cstring>

#include "core/memory_blocks.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/index_file.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/scans.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kEmptySlot = 0;

// Slot value 3 means lists[2], and gives it only while that list is in use and belongs to file f.
// Callers treat nullptr as an empty slot.
RecordList* ListOfSlot(Runtime& rt, std::uint16_t f, std::uint16_t slot_value) {
  if (slot_value == kEmptySlot || slot_value > kRecordLists) return nullptr;
  RecordList& list = rt.store<ScanStore>().lists[slot_value - 1];
  // A slot brought back by a restored file state may name a list that was
  // freed or given to another file since.
  if (!list.in_use || list.file != f) return nullptr;
  return &list;
}

RecordList* TopList(Runtime& rt, std::uint16_t f) {
  ControlRecord* control = FileControl(rt, f);
  if (!control) return nullptr;
  return ListOfSlot(rt, f, control->record_lists[0]);
}

Code FreeList(Runtime& rt, RecordList* list) {
  Code c = rc::kOk;
  // The entry is reset even when the block's release reports a code, so the list number becomes
  // available again and the caller still learns of the failure.
  if (list->block) c = rt.blocks().Free(kRecordListOwner, list->block);
  *list = RecordList();
  return c;
}

// Whether some file's stack still names list n (as slot value n + 1).
bool OnAStack(Runtime& rt, std::uint16_t n, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return false;
  const ControlRecord& control = rt.store<OpenFiles>().slot(f)->control;
  for (std::uint16_t s : control.record_lists)
    if (s == n + 1) return true;
  return false;
}

// Frees the lists that no stack names any more (their file was closed).
void CollectForgotten(Runtime& rt) {
  // A list may be in use only while its file's stack names it; any other list is taken for
  // forgotten and its block goes. Code that marks a list in use must therefore also put it on a
  // stack before the next gather runs.
  ScanStore& store = rt.store<ScanStore>();
  for (std::uint16_t n = 0; n < kRecordLists; ++n) {
    RecordList& list = store.lists[n];
    if (list.in_use && !OnAStack(rt, n, list.file)) (void)FreeList(rt, &list);
  }
}

// Only slot values move here, so the top list has to be freed first or its number is lost. A stack
// of 5, 2, 0 becomes 2, 0, 0.
void Pop(ControlRecord* control) {
  control->record_lists[0] = control->record_lists[1];
  control->record_lists[1] = control->record_lists[2];
  control->record_lists[2] = kEmptySlot;
}

Code Append(Runtime& rt, RecordList* list, std::uint32_t record) {
  // The count is 16 bits wide, so a list holds at most 65535 numbers; one more would wrap the
  // count to 0.
  if (list->count == 0xFFFF) return rc::kOutOfMemory;
  // The block is full exactly when the count is a multiple of 32. At count 0 the first 128 bytes
  // are allocated; at count 32 the block grows from 128 to 256 bytes. The pointer is replaced only
  // after success, so the list keeps its old one when growing fails.
  if (list->count % kRecordListGrowth == 0) {
    const std::uint32_t old_size = std::uint32_t{list->count} * 4;
    const std::uint32_t new_size = old_size + kRecordListGrowth * 4;
    void* grown = list->block
                      ? rt.blocks().Reallocate(kRecordListOwner, list->block, old_size, new_size)
                      : rt.blocks().Allocate(kRecordListOwner, new_size, 0);
    if (!grown) return rc::kOutOfMemory;
    list->block = static_cast<std::uint32_t*>(grown);
  }
  list->block[list->count++] = record;
  return rc::kOk;
}

}  // namespace

Code GatherRecordList(Runtime& rt, std::uint16_t f, std::uint16_t key, TextValue key_text,
                      std::uint16_t bound_mode, std::uint16_t max_count, TextValue condition,
                      TextValue bound) {
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return rc::kDataOutBound;
  if (key_text.missing()) return key_text.code();
  // This must come before the search for an unused list, so that lists of closed files do not use
  // up the eight numbers.
  CollectForgotten(rt);
  // Slots naming lists that are gone count as empty.
  for (std::uint16_t& s : control->record_lists)
    if (s != kEmptySlot && !ListOfSlot(rt, f, s)) s = kEmptySlot;
  if (control->record_lists[0] != kEmptySlot && control->record_lists[2] != kEmptySlot)
    return rc::kDataOutBound;
  // From here on the gather holds the top slot, also when it fails (the
  // slot is then left empty): the DropRecordList that pairs with it pops
  // that slot, and the list below comes back on top.
  if (control->record_lists[0] != kEmptySlot) {
    // The lower slot is filled first; the other order would overwrite the middle value before it
    // was copied down.
    control->record_lists[2] = control->record_lists[1];
    control->record_lists[1] = control->record_lists[0];
    control->record_lists[0] = kEmptySlot;
  }
  ScanStore& store = rt.store<ScanStore>();
  std::uint16_t n = 0;
  while (n < kRecordLists && store.lists[n].in_use) ++n;
  if (n == kRecordLists) return rc::kDataOutBound;

  ResultMark mark(rt.results());
  FileState before;
  // The state is saved after the stack has moved and before the new list is entered, so restoring
  // it keeps the deeper stack with an empty top.
  if (Code c = SaveFileState(rt, f, &before)) return mark.Release(c);
  TextValue search = rt.results().PushCopy(key_text);
  if (search.missing()) return mark.Release(search.code());
  // With key text "ABC" the search text becomes "ABD", and the find lands behind every key that
  // begins with "ABC". The change is made in the copy just pushed, which TopData reaches only
  // while nothing else lies on top of it.
  if (bound_mode == boundmode::kAfter && search.size() > 0) {
    char* last = rt.results().TopData() + search.size() - 1;
    *last = static_cast<char>(static_cast<unsigned char>(*last) + 1);
  }

  RecordList& list = store.lists[n];
  list = RecordList();
  list.in_use = true;
  list.file = f;
  control->record_lists[0] = static_cast<std::uint16_t>(n + 1);

  // Status 1 or 2 is no failure here. With status 1 the scan starts at the next greater key, and
  // with status 2 it decides itself that there is nothing to take.
  Code result = Find(rt, f, key, search, navflag::kReadNear);
  if (!IsError(result)) {
    result = rc::kOk;
    bool move = false;
    // A max_count of 0 gathers nothing and ends like an empty selection, with the file put back.
    while (list.count < max_count) {
      Code c = Scan(rt, f, navflag::kNext, condition, bound, nullptr, move);
      move = true;
      if (c != rc::kOk) {
        // Codes below kUserCanceled are the normal end of the scan and keep what was gathered;
        // higher ones replace the result and lose the list.
        if (c >= rc::kUserCanceled) result = c;
        break;
      }
      if (Code a = Append(rt, &list, CurrentRecordNumber(rt, f))) {
        result = a;
        break;
      }
    }
  }
  if (result == rc::kOk && list.count == 0) {
    // Nothing gathered: the file is put back as it was (its stack keeps
    // the empty top slot).
    (void)RestoreFileState(rt, f, before);
    (void)FreeList(rt, &list);
    control->record_lists[0] = kEmptySlot;
    return mark.Release(recstat::kEndOfFile);
  }
  // Unlike an empty selection, a failure does not put the file's state back: its position stays
  // where the find or scan left it.
  if (result != rc::kOk) {
    (void)FreeList(rt, &list);
    control->record_lists[0] = kEmptySlot;
    return mark.Release(result);
  }
  control->last_status = recstat::kPositioned;
  return mark.Release(result);
}

std::uint16_t RecordListCount(Runtime& rt, std::uint16_t f) {
  if (f == 0) f = CurrentFile(rt);
  RecordList* list = TopList(rt, f);
  return list ? list->count : 0;
}

std::uint32_t ListedRecord(Runtime& rt, std::uint16_t f, std::uint16_t index) {
  if (f == 0) f = CurrentFile(rt);
  RecordList* list = TopList(rt, f);
  if (!list || index == 0 || index > list->count) return kNoRecord;
  return list->block[index - 1];
}

Code GoToListedRecord(Runtime& rt, std::uint16_t f, std::uint16_t index, int into) {
  if (f == 0) f = CurrentFile(rt);
  std::uint32_t r = ListedRecord(rt, f, index);
  if (r == kNoRecord) return rc::kDataOutBound;
  OpenFiles::Slot* slot = FileSlot(rt, f);
  if (!slot) return rc::kDataOutBound;
  const bool current = into == half::kCurrent || into == half::kBoth;
  FileIndex& idx = slot->index;
  std::uint16_t k = slot->control.current_key;
  std::uint32_t place = 0xFFFFFFFF;
  // The place is looked up only with a loaded index and a valid current key. Otherwise it keeps
  // the marker 0xFFFFFFFF, and the record is read by number without moving the position.
  if (idx.loaded() && k >= 1 && k <= idx.key_count) {
    place = FindEntry(idx, k, idx.n, r);
    if (place == idx.n) {
      // Deleted since the list was gathered.
      if (current) {
        // A read into the saved half alone leaves the buffers and the last status as they were.
        if (Code c = ClearRecord(rt, f, half::kBoth)) return c;
        slot->control.last_status = recstat::kEndOfFile;
      }
      return recstat::kEndOfFile;
    }
  }
  if (Code c = ReadRecord(rt, f, r, into)) return c;
  if (current) {
    // The position moves only after the read succeeded. Saving and deleting take their record
    // number from it, so it has to match the record in the current half.
    if (place != 0xFFFFFFFF) idx.position = place;
    slot->control.last_status = recstat::kPositioned;
  }
  return rc::kOk;
}

Code DropRecordList(Runtime& rt, std::uint16_t f) {
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return rc::kDataOutBound;
  Code c = rc::kOk;
  if (RecordList* list = ListOfSlot(rt, f, control->record_lists[0])) c = FreeList(rt, list);
  // The stack is popped even when the slot was empty or the block could not be freed, which keeps
  // gathers and drops paired.
  Pop(control);
  return c;
}

Code ReleaseRecordLists(Runtime& rt) {
  if (!rt.has_store<ScanStore>()) return rc::kOk;
  Code first = rc::kOk;
  for (RecordList& list : rt.store<ScanStore>().lists) {
    if (!list.in_use) continue;
    // A failure does not stop the loop; the remaining lists are still freed and the first code is
    // reported. The stacks are not touched, but their slots read as empty once the lists are out
    // of use.
    if (Code c = FreeList(rt, &list); c && !first) first = c;
  }
  return first;
}

}  // namespace vendalo
