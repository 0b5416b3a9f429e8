/*
 * Follows a relation from one file to a record of another and reads, changes, creates or deletes
 * that record. RelationOperation evaluates the relation's expression to a key value, then either
 * passes it to UpdateMatching in SQL mode or does one Find and acts on its status. The target's
 * record buffer carries the data between the steps: the find fills it, the evaluated text changes
 * it, an insert or save writes it, and KeepRecord makes both halves equal. RelationOperation
 * leaves the target at the record it ended on, while UpdateMatching puts the file's state back.
 */
#include "data/relation_operation.h"

#include <cstring>

#include "core/error_record.h"
#include "core/option_params.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/relational_updates.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"

namespace vendalo {

namespace {

void SetRelRes(Runtime& rt, std::int32_t v) { (void)SetStateWord(rt, sysvar::kRelRes, v); }

// Whether the current record's value of key k starts with `text` (cut to
// the key's length, as a search cuts it).
bool KeyStartsWith(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text) {
  ResultMark mark(rt.results());
  TextValue value = CurrentKeyValue(rt, f, k);
  if (value.missing()) return false;
  // The shorter length decides: text "AB" against value "ABCD" compares two characters and
  // matches. An empty text compares none and so matches any key value.
  std::uint16_t n = text.size() < value.size() ? text.size() : value.size();
  return std::memcmp(value.data(), text.data(), n) == 0;
}

// A fresh record holding `key_text` in the fields of key k.
Code StartRecord(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue key_text) {
  // The clearing has to come first, since it would also blank the key fields.
  if (Code c = ClearRecord(rt, f, half::kBoth)) return c;
  return SetKeyFields(rt, f, k, key_text);
}

// Inserts the current record and makes it the saved record too.
Code Insert(Runtime& rt, std::uint16_t f) {
  Code c = InsertRecord(rt, f);
  // A repeated key (6) is not an error: the record is stored, so it is kept and the code goes back
  // to the caller, while the file's last status still becomes 0.
  if (IsError(c)) return c;
  if (Code k = KeepRecord(rt, f)) return k;
  if (ControlRecord* control = FileControl(rt, f)) control->last_status = recstat::kPositioned;
  return c;
}

Code SaveChanges(Runtime& rt, std::uint16_t f) {
  Code c = SaveRecordChanges(rt, f);
  // Status 2, no record positioned, also returns here, before KeepRecord, so the unsaved
  // difference between the halves stays visible.
  if (c) return c;
  return KeepRecord(rt, f);
}

// Field paging: one step, and with flag 8 more while the text is false.
Code Walk(Runtime& rt, std::uint16_t target, std::uint16_t flags, TextValue text) {
  const bool back = GetStateWord(rt, sysvar::kLastKey) == kLastKeyPageUp;
  const std::uint16_t move = back ? navflag::kPrevious : navflag::kNext;
  Code c = Navigate(rt, target, move);
  // The guard limits the extra steps to the number of records, so a condition that never becomes
  // true cannot keep the walk going.
  std::uint32_t guard = DataRecordCount(rt, target);
  while ((flags & relflag::kCondition) && c <= recstat::kNotFound && guard-- > 0) {
    Code t = ConditionTest(rt, text);
    // An evaluation code leaves at once, with _RELRES still 0 and the paging bit still set.
    if (t >= rc::kUserCanceled) return t;
    if (t == 1) break;
    c = Navigate(rt, target, move);
  }
  if (IsError(c)) return c;
  SetRelRes(rt, 2);
  (void)ChangeStateBits(rt, sysvar::kScrStat, kScrStatPaging, false);
  return c;
}

}  // namespace

Code RelationOperation(Runtime& rt, std::uint16_t f, std::uint16_t target,
                       std::uint16_t relation, std::uint16_t flags, TextValue text) {
  // Cleared before any check, so that a call that fails early does not leave the value of an
  // earlier operation behind.
  SetRelRes(rt, 0);
  if (text.missing()) return text.code();
  if (f == 0) f = CurrentFile(rt);
  if (target == 0) target = CurrentFile(rt);
  if (Code c = CheckFileField(rt, f, kNoField)) return c;
  if (Code c = CheckFileField(rt, target, kNoField)) return c;
  ResultMark mark(rt.results());
  // Texts that may live in the string area are copied: evaluation moves it.
  TextValue update = rt.results().PushCopy(text);
  if (update.missing()) return mark.Release(update.code());

  const std::uint16_t k = RelationNumber(rt, f, target, relation);
  TextValue key = TextFormat(rt, 32, "%uR%uK%u", static_cast<unsigned>(target),
                             static_cast<unsigned>(relation), static_cast<unsigned>(k));
  if (key.missing()) return mark.Release(key.code());
  if (k == 0) {
    // With target 2 and relation 1 the key text is "2R1K0" when no key was found; cutting the last
    // character leaves "2R1K" as the error detail.
    TextValue shown = TextSub(key, 0, static_cast<std::uint16_t>(key.size() - 1));
    return mark.Release(SetErrorDetail(rt, rc::kBadInputData, shown));
  }
  TextValue expression = rt.results().PushCopy(ParamValue(rt, RelationText(rt, f), key, 0));
  if (expression.missing()) return mark.Release(expression.code());
  TextValue key_value = EvaluateAsText(rt, expression);
  if (key_value.missing()) return mark.Release(key_value.code());
  // Only a value without characters ends here. One made of blanks goes on to the find, where the
  // tests with TextTrim handle it.
  if (key_value.empty()) return mark.Release(rc::kOk);

  // Both bits are needed: flag 8 alone gives 8, not 12, and is no delete.
  const bool del = (flags & relflag::kDelete) == relflag::kDelete;
  if (TestStateBits(rt, sysvar::kUpStat, updbit::kUpSql) && !del) {
    if (update.empty()) return mark.Release(rc::kOk);
    return mark.Release(UpdateMatching(rt, target, k, key_value, flags, update));
  }

  const bool paging = TestStateBits(rt, sysvar::kScrStat, kScrStatPaging);
  std::uint16_t find_flags = flags & (relflag::kNew | relflag::kReadNear);
  // A near read on a blank key value would bring in whatever record comes next in key order, which
  // is wanted only while paging.
  if (TextTrim(key_value).empty() && !paging) find_flags &= ~relflag::kReadNear;
  Code st = Find(rt, target, k, key_value, find_flags);
  if (IsError(st)) return mark.Release(st);
  Code result = st;

  if (del) {
    if (st == recstat::kPositioned) {
      Code c = DeleteRecord(rt, target, 0);
      if (IsError(c)) return mark.Release(c);
      SetRelRes(rt, 12);
    }
  } else if (!(flags & relflag::kCondition)) {
    const bool found = st == recstat::kPositioned;
    // A record is never made with a blank key.
    const bool create = !found && st <= recstat::kEndOfFile && (flags & relflag::kCreate) &&
                        !TextTrim(key_value).empty();
    if ((found && !update.empty()) || create) {
      // A record read near (status 1 with flag 2) is another record: a new
      // one starts from the key value alone.
      if (create) {
        if (Code c = StartRecord(rt, target, k, key_value)) return mark.Release(c);
      }
      // The key fields of a new record are set by now, so the text can use them and its own
      // assignments come last.
      if (Code c = EvaluateForEffect(rt, update)) return mark.Release(c);
      Code c = found ? SaveChanges(rt, target) : Insert(rt, target);
      if (IsError(c)) return mark.Release(c);
      if (create) {
        SetRelRes(rt, 4);
        // Only a created record changes the result, to 0 or to 6 for a repeated key. A 6 also
        // keeps the walk below from starting, as that needs 2 or less.
        result = c;
      }
    }
  }

  if ((find_flags & relflag::kReadNear) && paging && result <= recstat::kEndOfFile)
    result = Walk(rt, target, flags, update);
  return mark.Release(result);
}

Code UpdateMatching(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue key_text,
                    std::uint16_t flags, TextValue text) {
  if (f == 0) f = CurrentFile(rt);
  if (key_text.missing()) return key_text.code();
  if (text.missing()) return text.code();
  ResultMark mark(rt.results());
  FileState state;
  if (Code c = SaveFileState(rt, f, &state)) return mark.Release(c);
  TextValue key = rt.results().PushCopy(key_text);
  TextValue update = rt.results().PushCopy(text);
  // From here on failures are kept in the result instead of returned, so that every path reaches
  // RestoreFileState.
  Code result = key.missing() ? key.code() : update.missing() ? update.code() : rc::kOk;

  Code st = result ? result : Find(rt, f, k, key, 0);
  if (IsError(st)) result = st;
  if (!result && st != recstat::kPositioned && (flags & relflag::kCreate) &&
      !TextTrim(key).empty()) {
    Code c = StartRecord(rt, f, k, key);
    if (!c) c = Insert(rt, f);
    if (IsError(c)) {
      result = c;
    } else {
      SetRelRes(rt, 4);
      // Marked as positioned so that the loop below evaluates the text for the new record too.
      // Here the text runs after the insert, not before it as in RelationOperation.
      st = recstat::kPositioned;
    }
  }
  // Counted after a possible insert, so the new record is included in the limit.
  std::uint32_t guard = DataRecordCount(rt, f);
  while (!result && st == recstat::kPositioned && guard-- > 0 && KeyStartsWith(rt, f, k, key)) {
    if (Code c = EvaluateForEffect(rt, update)) {
      result = c;
      break;
    }
    // The text may leave this record as it was, for example when it changes only another file;
    // then nothing is written.
    if (RecordChanged(rt, f)) {
      Code c = SaveChanges(rt, f);
      if (IsError(c)) {
        result = c;
        break;
      }
    }
    st = Navigate(rt, f, navflag::kNext);
    if (IsError(st)) result = st;
  }
  Code back = RestoreFileState(rt, f, state);
  // A failed restore is reported only when nothing failed earlier.
  if (!result && back) result = back;
  return mark.Release(result);
}

}  // namespace vendalo
