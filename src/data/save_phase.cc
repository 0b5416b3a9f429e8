#include "data/save_phase.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "lang/system_variables.h"

namespace vendalo {

namespace {

// The size test keeps memcmp from being handed null pointers when both texts are empty.
bool Same(TextValue a, TextValue b) {
  return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

void SetRelationalUpdates(Runtime& rt, RelationalUpdates* updates) {
  rt.store<OpenFiles>().set_updates(updates);
}

Code IsBlankRecord(Runtime& rt, std::uint16_t f, TextValue blank_test, bool* blank) {
  *blank = false;
  ResultMark mark(rt.results());
  TextValue key1 = CurrentKeyValue(rt, f, 1);
  if (key1.missing()) return mark.Release(key1.code());
  if (TextTrim(key1, 1).empty()) {
    *blank = true;
    return mark.Release(rc::kOk);
  }
  RelationalUpdates* updates = GetRelationalUpdates(rt);
  if (blank_test.empty() || !updates) return mark.Release(rc::kOk);
  TextValue saved = rt.results().PushCopy(RecordView(rt, f, half::kCurrent));
  if (saved.missing()) return mark.Release(saved.code());
  TextValue value = updates->Evaluate(rt, f, blank_test);
  if (value.missing()) return mark.Release(value.code());
  TextValue spaces = rt.results().PushBytes(saved.size(), ' ');
  if (spaces.missing()) return mark.Release(spaces.code());
  if (Code c = SetRecord(rt, f, half::kCurrent, spaces)) return mark.Release(c);
  TextValue empty_value = updates->Evaluate(rt, f, blank_test);
  Code back = SetRecord(rt, f, half::kCurrent, saved);
  if (empty_value.missing()) return mark.Release(empty_value.code());
  if (back) return mark.Release(back);
  *blank = Same(value, empty_value);
  return mark.Release(rc::kOk);
}

RelationalUpdates* GetRelationalUpdates(Runtime& rt) { return rt.store<OpenFiles>().updates(); }

Code SavePhase(Runtime& rt, std::uint16_t operation, std::uint16_t f, TextValue update_numbers,
               TextValue blank_test) {
  if (f == 0) f = CurrentFile(rt);
  if (!FileControl(rt, f)) return rc::kDataOutBound;
  const std::uint16_t kind = operation & savebit::kKindMask;
  const bool updates_on = !(operation & savebit::kNoUpdates);
  ResultMark mark(rt.results());

  bool blank = false;
  if (operation & savebit::kBlankCheck) {
    if (Code c = IsBlankRecord(rt, f, blank_test, &blank)) return mark.Release(c);
    bool insert = (operation & savebit::kApplyUpdates) && !(operation & savebit::kUndoUpdates);
    if (insert && !blank && !TestStateBits(rt, sysvar::kUpStat, databit::kUpNoKeyCheck)) {
      TextValue key1 = CurrentKeyValue(rt, f, 1);
      if (key1.missing()) return mark.Release(key1.code());
      // The search must not move the file: its position belongs to the
      // current key, which need not be key 1.
      OpenFiles::Slot* slot = FileSlot(rt, f);
      std::uint32_t position = slot ? slot->index.position : 0;
      SearchResult s = Search(rt, f, 1, key1, Equal::kFirst);
      if (slot) slot->index.position = position;
      if (s.code) return mark.Release(s.code);
      if (s.status == recstat::kPositioned) {
        if (ControlRecord* control = FileControl(rt, f)) control->last_status = recstat::kBadKey;
        return mark.Release(recstat::kBadKey);
      }
    }
  }

  Code result = rc::kOk;
  if (!blank) {
    Code c = rc::kOk;
    if (kind == savebit::kInsert) c = InsertRecord(rt, f);
    if (kind == savebit::kSave) c = SaveRecordChanges(rt, f);
    // Another program's change stands: nothing of this record's updates
    // may follow either.
    if (IsError(c) || c == recstat::kConcurrentChange) return mark.Release(c);
    if (c == recstat::kRepeatedKey) result = c;
  }

  RelationalUpdates* updates = GetRelationalUpdates(rt);
  TextValue text;
  if (updates_on && updates) {
    text = updates->Collect(rt, f, update_numbers);
    if (text.missing()) return mark.Release(text.code());
  }
  if (kind == savebit::kDelete) {
    Code c = DeleteRecord(rt, f, 0);
    if (IsError(c) || c == recstat::kConcurrentChange) return mark.Release(c);
  }
  if ((operation & savebit::kUndoUpdates) && updates_on && updates) {
    if (Code c = updates->Undo(rt, f, text); IsError(c)) return mark.Release(c);
  }
  if ((operation & savebit::kApplyUpdates) && updates_on && updates && !blank) {
    if (Code c = updates->Apply(rt, f, text); IsError(c)) return mark.Release(c);
  }
  return mark.Release(result);
}

}  // namespace vendalo
