// Built-ins over data files: FN#FLEN, FILEFIND, FILEREL, FILELOCATE and
// FILESEL, and the combined record operation that FILELOCATE runs.
#include <cstdint>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/data_io.h"
#include "data/dictionary.h"
#include "data/open_file_snapshots.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "data/record_engine.h"
#include "data/relation_operation.h"
#include "data/relational_updates.h"
#include "data/save_phase.h"
#include "data/stream_table.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"

namespace vendalo {

// ORDER: kLocateWords.
const std::uint16_t kLocateOperations[18] = {
    0x0F01,  // NEW
    0x0F24,  // TOP
    0x0F16,  // PRV
    0x0000,  // RLD
    0x0F12,  // NXT
    0x0F20,  // BOT
    0x0040,  // FND
    0x0F00,  // SVE
    0x0D00,  // INS
    0x0642,  // DEL
    0x0042,  // LST
    kNoRecordOperation,  // NLS
    0x0046,  // BLS
    kNoRecordOperation,  // IMP
    kNoRecordOperation,  // MDE
    kNoRecordOperation,  // DDE
    kNoRecordOperation,  // PRN
    kNoRecordOperation,  // TSL
};

namespace {

constexpr std::uint16_t kNotAWord = 0xFFFF;
constexpr std::uint16_t kBrowseBits = 0x30;
constexpr std::int32_t kLastKeyPageDown = 29;

// Long spellings of three words.
struct Alias {
  TextValue word;
  TextValue stands_for;
};
constexpr Alias kAliases[] = {
    {"NEXT"_tv, "NXT"_tv}, {"PREVIOUS"_tv, "PRV"_tv}, {"BOTTOM"_tv, "BOT"_tv}};

// A status below 128 is the call's number; a code of 128 and above is the
// call's code.
Code StatusResult(BuiltinCall& call, Code c) {
  if (IsError(c)) return c;
  return call.ReturnInteger(c);
}

// Same, with the FILESEL boundary: up to 121 a number, above it the code.
Code SmallResult(BuiltinCall& call, std::uint32_t c) {
  if (c > 121) return static_cast<Code>(c > 0xFFFF ? rc::kUnstated : c);
  return call.ReturnInteger(c);
}

// The file of argument i: the number given, or the current file.
Code FileArgument(BuiltinCall& call, std::uint16_t i, std::uint16_t* f) {
  std::int32_t n = 0;
  if (Code r = call.Integer(i, 0, &n)) return r;
  if (n < 0 || n > 0xFFFF) return rc::kDataOutBound;
  // File 0 is the current file, as everywhere.
  *f = n == 0 ? CurrentFile(call.rt()) : static_cast<std::uint16_t>(n);
  return 0;
}

// Loads the file's relational updates on first use and leaves its default
// selection as one new temporary.
TextValue UpdatesOf(Runtime& rt, std::uint16_t f) {
  if (Code c = LoadUpdates(rt, f, TextValue())) return TextValue::Missing(c);
  return DefaultUpdateSelection(rt, f);
}

}  // namespace

std::uint16_t LocateOperation(TextValue word) {
  char upper[16];
  if (word.size() == 0 || word.size() >= sizeof upper) return kNotAWord;
  for (std::uint16_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  TextValue w(upper, word.size());
  for (const Alias& a : kAliases)
    if (w.view() == a.word.view()) w = a.stands_for;
  std::uint16_t n = ListFind(kLocateWords, w, ',');
  if (n == 0) return kNotAWord;
  return kLocateOperations[n - 1];
}

Code RunRecordOperation(Runtime& rt, std::uint16_t f, std::uint16_t operation) {
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return rc::kDataOutBound;
  ResultMark mark(rt.results());
  std::uint16_t op = operation;
  Code result = rc::kOk;
  if (op >= 0x0100) {
    const bool positioned = control->last_status <= recstat::kNotFound;
    if (!positioned && (op & savebit::kUndoUpdates)) {
      if (!(op & savebit::kApplyUpdates)) return mark.Release(recstat::kBadKey);
      op &= static_cast<std::uint16_t>(~savebit::kUndoUpdates);
    }
    // Without the 0x0200 bit a save (kind 7) is an insert (kind 5): a new
    // record typed after NEW is stored by the next move.
    const std::uint16_t kind = op & savebit::kKindMask;
    TextValue selection = UpdatesOf(rt, f);
    if (selection.missing()) return mark.Release(selection.code());
    result = SavePhase(rt, op, f, selection, TextValue());
    if (IsError(result)) return mark.Release(result);
    if ((kind == savebit::kInsert || kind == savebit::kSave) && result != recstat::kBadKey) {
      if (Code c = KeepRecord(rt, f)) return mark.Release(c);
      if (kind == savebit::kInsert) control->last_status = recstat::kPositioned;
    }
  }
  if (result < rc::kUserCanceled) {
    const std::uint16_t nav = op & 0x00FF;
    if (result >= recstat::kBadKey) {
      Code c = Navigate(rt, f, 0);
      if (IsError(c)) return mark.Release(c);
    } else if (op == 0) {
      result = control->last_status;
    } else if (nav) {
      result = Navigate(rt, f, nav);
      if (IsError(result)) return mark.Release(result);
      (void)SetStateWord(rt, sysvar::kIer, result);
    } else {
      (void)SetStateWord(rt, sysvar::kIer, 0);
    }
  }
  if (result >= 1 && result <= 4 && !(op & kBrowseBits)) result = rc::kOk;
  return mark.Release(result);
}

namespace builtins {

// FN#FLEN(name).
Code FileLength(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 1)) return r;
  Runtime& rt = call.rt();
  std::uint16_t f = 0;
  TextValue name;
  if (call.IsNumber(1)) {
    std::int32_t n = 0;
    if (Code r = call.Integer(1, 0, &n)) return r;
    if (n < 1 || n > FileCount(rt)) return SetErrorDetail(rt, rc::kDataOutBound, call.Raw(1));
    f = static_cast<std::uint16_t>(n);
  } else {
    if (Code r = call.Text(1, TextValue(), &name)) return r;
    // Only a name can be a dictionary file; anything else is a path.
    if (!name.empty() && name.at(0) > 64) f = FileNumberOfName(rt, name);
  }
  if (f != 0) {
    OpenFiles::Slot* slot = FileSlot(rt, f);
    if (!slot) return rc::kDataOutBound;
    if (slot->control.mode == 0) return rc::kFileNotInit;
    if (slot->control.mode & openmode::kNoIndex) {
      std::uint32_t size = 0;
      const std::uint32_t length = RecordLength(rt, f);
      if (!DataStreamSize(rt, slot->control.data_stream, &size) || length == 0)
        return call.ReturnInteger(0);
      return call.ReturnInteger((size + length / 2) / length);
    }
    // Every live record stands once in key 1's list: its length is what a
    // walk over the key from its first entry counts, without moving.
    return call.ReturnInteger(slot->index.loaded() ? slot->index.n : 0);
  }
  StreamTable& streams = rt.store<StreamTable>();
  // A file that cannot be opened (a missing one, the console) has no size.
  std::uint16_t s = streams.Open(name, open_flag::kReadOnly | open_flag::kQuiet);
  if (s >= StreamTable::kEntries || s <= StreamTable::kStdErr) return call.ReturnInteger(0);
  std::uint32_t size = streams.Size(s);
  (void)streams.Close(s);
  return call.ReturnInteger(size);
}

// FILEFIND(key text [; file] [; key [0]] [; flags [0]]).
Code FileFind(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 4)) return r;
  Runtime& rt = call.rt();
  TextValue text;
  std::uint16_t f = 0;
  std::int32_t k = 0, flags = 0;
  if (Code r = call.TextOrNumber(1, TextValue(), &text)) return r;
  if (Code r = FileArgument(call, 2, &f)) return r;
  if (Code r = call.Integer(3, 0, &k)) return r;
  if (Code r = call.Integer(4, 0, &flags)) return r;
  if (k < 0 || k > 0xFFFF) return rc::kDataOutBound;
  std::uint16_t key = k == 0 ? CurrentKey(rt, f) : static_cast<std::uint16_t>(k);
  if (flags & 8) {
    Code c = Navigate(rt, f, navflag::kTop);
    if (!IsError(c)) c = Navigate(rt, f, navflag::kNext);
    return StatusResult(call, c);
  }
  Code c = Find(rt, f, key, text, static_cast<std::uint16_t>(flags & 0x03));
  if ((flags & 4) && c == recstat::kEndOfFile && !text.empty()) {
    if (Code s = ClearRecord(rt, f, half::kBoth)) return s;
    if (Code s = SetKeyFields(rt, f, key, text)) return s;
    c = InsertRecord(rt, f);
    if (!IsError(c)) {
      if (Code s = KeepRecord(rt, f)) return s;
      if (ControlRecord* control = FileControl(rt, f)) control->last_status = recstat::kPositioned;
    }
  }
  return StatusResult(call, c);
}

// FILEREL(file; target; relation [; flags [0]]; update text...).
Code FileRelation(BuiltinCall& call) {
  Runtime& rt = call.rt();
  if (call.count() < 3) return rc::kSyntaxError;
  for (std::uint16_t i = 1; i <= 4 && i <= call.count(); ++i)
    if (call.IsText(i)) return rc::kSyntaxError;
  std::int32_t f = 0, target = 0, relation = 0, flags = 0;
  if (Code r = call.Integer(1, 0, &f)) return r;
  if (Code r = call.Integer(2, 0, &target)) return r;
  if (Code r = call.Integer(3, 0, &relation)) return r;
  if (Code r = call.Integer(4, 0, &flags)) return r;
  if (f < 0 || f > 0xFFFF || target < 0 || target > 0xFFFF || relation < 0 || relation > 0xFFFF)
    return rc::kDataOutBound;
  TextValue text = call.count() >= 5 ? call.RawFrom(5) : TextValue();
  std::uint16_t fl = static_cast<std::uint16_t>(flags) | relflag::kNew;
  const std::int32_t last_key = GetStateWord(rt, sysvar::kLastKey);
  if (!(fl & relflag::kAnyKey) && last_key != kLastKeyPageUp && last_key != kLastKeyPageDown)
    fl &= static_cast<std::uint16_t>(~relflag::kReadNear);
  Code c;
  auto hook = rt.hooks().GetAs<RelationCreateFn>(hook::kRelationCreate);
  if ((fl & relflag::kCreate) && hook && TestStateBits(rt, sysvar::kUpStat, kUpStatRelationHook)) {
    c = hook(rt, static_cast<std::uint16_t>(f), static_cast<std::uint16_t>(target),
             static_cast<std::uint16_t>(relation), fl, text);
  } else {
    c = RelationOperation(rt, static_cast<std::uint16_t>(f), static_cast<std::uint16_t>(target),
                          static_cast<std::uint16_t>(relation), fl, text);
  }
  return StatusResult(call, c);
}

// FILELOCATE(action ["NXT"] [; file]).  A number as the action is an
// operation code itself.
Code FileLocate(BuiltinCall& call) {
  if (Code r = call.ExpectCount(0, 2)) return r;
  Runtime& rt = call.rt();
  std::uint16_t f = 0;
  if (Code r = FileArgument(call, 2, &f)) return r;
  std::uint16_t op = 0;
  if (call.IsNumber(1)) {
    std::int32_t n = 0;
    if (Code r = call.Integer(1, 0, &n)) return r;
    if (n < 0 || n > 0xFFFF) return SetErrorDetail(rt, rc::kSyntaxError, call.Raw(1));
    op = static_cast<std::uint16_t>(n);
  } else {
    TextValue word;
    if (Code r = call.Text(1, "NXT"_tv, &word)) return r;
    if (word.empty()) word = "NXT"_tv;
    op = LocateOperation(TextTrim(word));
    if (op == kNotAWord || op == kNoRecordOperation)
      return SetErrorDetail(rt, rc::kSyntaxError, word);
  }
  return StatusResult(call, RunRecordOperation(rt, f, op));
}

// FILESEL(name or number [; flags [1]]).
Code FileSelect(BuiltinCall& call) {
  if (Code r = call.ExpectCount(1, 2)) return r;
  Runtime& rt = call.rt();
  if (call.count() == 2) {
    TextValue name;
    std::int32_t flags = 1;
    if (Code r = call.TextOrNumber(1, TextValue(), &name)) return r;
    if (Code r = call.Integer(2, 1, &flags)) return r;
    std::uint16_t s = rt.store<StreamTable>().Open(name, static_cast<std::uint16_t>(flags));
    return SmallResult(call, s);
  }
  if (call.IsText(1)) {
    TextValue text;
    if (Code r = call.Text(1, TextValue(), &text)) return r;
    return SmallResult(call, OpenFileSnapshot(rt, TextTrim(text)));
  }
  if (!call.IsNumber(1)) return rc::kSyntaxError;
  std::int32_t s = 0;
  if (Code r = call.Integer(1, 0, &s)) return r;
  if (s < 0 || s > 0xFFFF) return call.ReturnInteger(0);
  return SmallResult(call, rt.store<StreamTable>().Close(static_cast<std::uint16_t>(s)));
}

}  // namespace builtins

}  // namespace vendalo
