/*
 * Loads update definitions from a text file, selects those that apply to a record and evaluates
 * them, either to apply or to undo them. LoadUpdates appends one file's definitions as a block to
 * a string list shared by all files; the control record holds the block's base and the scan store
 * its length. CollectUpdates reads through these two and joins the chosen texts, which
 * ApplyUpdates and UndoUpdates then run. Because the blocks lie one behind the other, a mark from
 * UpdateMark taken before loading lets UnloadUpdates remove whatever was added since.
 */
#include "data/relational_updates.h"

#include <memory>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/line_reader.h"
#include "data/open_files.h"
#include "data/paths.h"
#include "data/record_buffer.h"
#include "data/save_phase.h"
#include "data/scans.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "shell/environment.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kUpdateList = datalist::kUpdateDefinitions;
// Line filter: the number in columns 1 and 2, the part from column 3.
constexpr std::uint16_t kFileFilter = 4;

// File numbers start at 1, so a caller has to replace file 0 by the current file before it comes
// here.
std::uint16_t& OwnedStrings(Runtime& rt, std::uint16_t f) {
  return rt.store<ScanStore>().update_strings[f - 1];
}

// Appends `text` to string i of list 7 (joined with ";" to what is there).
Code AddToUpdate(Runtime& rt, std::uint16_t i, TextValue text) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  TextValue joined = text;
  // Several lines may carry the same update number: "A" followed by "B" gives "A;B". A string that
  // is not there yet or is empty takes the text alone, without a separator.
  if (i < sa.Count(kUpdateList)) {
    TextValue have = sa.Get(kUpdateList, i);
    if (!have.empty()) joined = TextJoin(rt, have, ";"_tv, text);
    if (joined.missing()) return mark.Release(joined.code());
  }
  return mark.Release(sa.Set(kUpdateList, i, joined));
}

// Takes the lines that ReadLines queued from `first` on into list 7 from
// `base`, and removes them from the queue.
Code TakeLines(Runtime& rt, std::uint16_t first, std::uint16_t base) {
  StringArea& sa = rt.strings();
  Code result = rc::kOk;
  // The deletion below moves the next line to the same index, so `first` never advances. After an
  // error the loop goes on deleting without taking, which leaves the queue with only the lines it
  // held before.
  while (sa.Count(strlist::kLineQueue) > first) {
    if (result == rc::kOk) {
      ResultMark mark(rt.results());
      // Every change of the string area moves the queued line.
      TextValue line = rt.results().PushCopy(sa.Get(strlist::kLineQueue, first));
      if (line.missing()) {
        result = line.code();
      } else {
        // The queued part starts at the update number (two columns), the
        // same split as the file number and the rest of the line.
        std::int32_t u = LineFilterNumber(line, kFileFilter);
        TextValue text = TextTrimSet(LineFilterPart(line, kFileFilter), " \t"_tv, 1);
        // With base 10, update 1 goes to string 11. A line with a negative number or one beyond
        // the string limit is dropped without an error. The sum is tested in 32 bits, before it is
        // narrowed.
        if (u >= 0 && std::int32_t{base} + u < StringArea::kStrings)
          result = AddToUpdate(rt, static_cast<std::uint16_t>(base + u), text);
      }
    }
    if (Code c = sa.Delete(strlist::kLineQueue, first); c && !result) result = c;
  }
  return result;
}

// Holds no state of its own and passes its calls on to the functions of this namespace, so one
// instance serves all files.
class DictionaryUpdates final : public RelationalUpdates {
 public:
  TextValue Collect(Runtime& rt, std::uint16_t f, TextValue selection) override {
    return CollectUpdates(rt, f, selection);
  }
  Code Apply(Runtime& rt, std::uint16_t f, TextValue text) override {
    return ApplyUpdates(rt, f, text);
  }
  Code Undo(Runtime& rt, std::uint16_t f, TextValue text) override {
    return UndoUpdates(rt, f, text);
  }
  TextValue Evaluate(Runtime& rt, std::uint16_t, TextValue expression) override {
    return EvaluateAsText(rt, expression);
  }
};

Code Run(Runtime& rt, std::uint16_t f, TextValue text, bool undo) {
  // With updates switched off the call succeeds without looking at the text, even when that text
  // is missing.
  if (!TestStateBits(rt, sysvar::kUpStat, updbit::kUpOn)) return rc::kOk;
  if (text.missing()) return text.code();
  if (text.empty()) return rc::kOk;
  if (f == 0) f = CurrentFile(rt);
  ResultMark mark(rt.results());
  // The text may lie in the string area, which evaluation can move, so a copy is evaluated.
  TextValue expression = rt.results().PushCopy(text);
  if (expression.missing()) return mark.Release(expression.code());
  TextValue kept;
  if (undo) {
    // An undo evaluates the text on the record as UndoRecord leaves it. The current half is copied
    // first, because that call changes it and the user's values must come back afterwards.
    kept = rt.results().PushCopy(RecordView(rt, f, half::kCurrent));
    if (kept.missing()) return mark.Release(kept.code());
    if (Code c = UndoRecord(rt, f)) return mark.Release(c);
  }
  // The SQL setting is copied into _UPSTAT for the length of the evaluation; RelationOperation
  // tests that bit to choose update matching.
  const bool sql = TestStateBits(rt, sysvar::kAuxStat, updbit::kAuxSql);
  (void)ChangeStateBits(rt, sysvar::kUpStat, updbit::kUpSql, sql);
  (void)SetStateWord(rt, sysvar::kSgn, undo ? -1 : 1);
  // The sign word is 1 when applying and -1 when undoing: a text that adds the sign times an
  // amount of 5 adds 5 the first way and takes 5 off the other. The sign and the SQL bit are reset
  // before the code is looked at, so a failed evaluation does not leave them set.
  Code c = EvaluateForEffect(rt, expression);
  (void)SetStateWord(rt, sysvar::kSgn, 0);
  (void)ChangeStateBits(rt, sysvar::kUpStat, updbit::kUpSql, false);
  if (undo) {
    // The record is put back after a failed evaluation as well, and the evaluation's code takes
    // precedence over one from here.
    if (Code back = SetRecord(rt, f, half::kCurrent, kept); back && !c) c = back;
  }
  return mark.Release(c);
}

}  // namespace

TextValue UpdateFileName(Runtime& rt) {
  ResultMark mark(rt.results());
  TextValue prefix = rt.results().PushCopy(ApplicationPrefix(rt));
  if (prefix.missing()) return mark.Return(prefix);
  const bool sql = TestStateBits(rt, sysvar::kAuxStat, updbit::kAuxSql);
  // With the prefix "AB" the name is "ABRELUP.DAT", or "ABRELUPSQL.DAT" in SQL mode.
  return mark.Return(TextFormat(rt, 64, "%vRELUP%s.DAT", &prefix, sql ? "SQL" : ""));
}

std::uint16_t UpdateMark(Runtime& rt) { return rt.strings().Count(kUpdateList); }

Code LoadUpdates(Runtime& rt, std::uint16_t f, TextValue selection) {
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return rc::kDataOutBound;
  if (selection.Is(kNoUpdatesSelection.view())) return rc::kOk;
  // A file that already has a block keeps it, so loading twice neither doubles the definitions nor
  // moves the base.
  if (control->update_base != kNoUpdateBase) return rc::kOk;
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t base = sa.Count(kUpdateList);
  TextValue name = UpdateFileName(rt);
  if (name.missing()) return mark.Release(name.code());
  TextValue found = SearchPath(rt, EnvironmentElement(rt, env::kDocPath), name);
  if (found.missing()) return mark.Release(found.code());
  Code c = rc::kOk;
  // A definition file that is not found is no error: the file gets a base with 0 strings and
  // counts as loaded.
  if (!found.empty()) {
    const std::uint16_t first = sa.Count(strlist::kLineQueue);
    std::uint16_t lines = ReadLines(rt, found, kFileFilter, f);
    // The lines are taken before a failed read is reported, so those queued up to the failure do
    // not stay in the queue.
    c = TakeLines(rt, first, base);
    if (lines == 0xFFFF && !c) c = rc::kLoadStrError;
  }
  if (c) {
    (void)sa.Truncate(kUpdateList, base);
    return mark.Release(c);
  }
  // Set only once the whole block is in place; after a failure the list is cut back and the file
  // still counts as not loaded.
  control->update_base = base;
  OwnedStrings(rt, f) = static_cast<std::uint16_t>(sa.Count(kUpdateList) - base);
  return mark.Release(rc::kOk);
}

Code UnloadUpdates(Runtime& rt, std::uint16_t mark) {
  const std::uint16_t files = FileCount(rt);
  for (std::uint16_t f = 1; f <= files; ++f) {
    OpenFiles::Slot* slot = rt.store<OpenFiles>().slot(f);
    // With bases 0, 3 and 5 and mark 3, the last two files lose their blocks. Their bases are
    // cleared before the list is cut, so that none points at removed strings. The marker for no
    // base needs its own test, as it must not be compared as a position.
    if (slot->control.update_base != kNoUpdateBase && slot->control.update_base >= mark) {
      slot->control.update_base = kNoUpdateBase;
      OwnedStrings(rt, f) = 0;
    }
  }
  return rt.strings().Truncate(kUpdateList, mark);
}

TextValue ResolveUpdateSelection(Runtime& rt, std::uint16_t f, TextValue selection,
                                 std::uint16_t mark) {
  if (selection.missing()) return selection;
  if (!selection.empty()) return rt.results().PushCopy(selection);
  if (f == 0) f = CurrentFile(rt);
  const std::uint16_t count = rt.strings().Count(kUpdateList);
  const std::uint16_t added = count > mark ? static_cast<std::uint16_t>(count - mark) : 0;
  if (added == 0) return rt.results().PushCopy(TextValue());
  // One or two strings are updates 0 and 1. Update 0 is always taken by CollectUpdates, so the
  // selection only has to name 1.
  if (added <= 2) return rt.results().PushCopy("1"_tv);
  if (LineField(rt, f) == kNoField) return rt.results().PushCopy(TextValue());
  // With three or more strings the record decides: a line number above 0 selects update 2,
  // otherwise update 1. A file without the line field gets an empty selection and so update 0
  // alone.
  return TextFormat(rt, 64, "1+(N_LINE{%u}>0)", static_cast<unsigned>(f));
}

TextValue DefaultUpdateSelection(Runtime& rt, std::uint16_t f) {
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  // Without a loaded block there is nothing to select from. Otherwise the choice follows the same
  // steps as ResolveUpdateSelection, but needs no mark.
  if (!control || control->update_base == kNoUpdateBase) return rt.results().PushCopy(TextValue());
  // The strings the file owns, as if nothing else stood in list 7 after them.
  const std::uint16_t owned = OwnedStrings(rt, f);
  if (owned == 0) return rt.results().PushCopy(TextValue());
  if (owned <= 2) return rt.results().PushCopy("1"_tv);
  if (LineField(rt, f) == kNoField) return rt.results().PushCopy(TextValue());
  return TextFormat(rt, 64, "1+(N_LINE{%u}>0)", static_cast<unsigned>(f));
}

TextValue CollectUpdates(Runtime& rt, std::uint16_t f, TextValue selection) {
  if (selection.missing()) return selection;
  if (f == 0) f = CurrentFile(rt);
  ControlRecord* control = FileControl(rt, f);
  if (!control) return TextValue::Missing(rc::kDataOutBound);
  ResultMark mark(rt.results());
  const std::uint16_t base = control->update_base;
  if (base == kNoUpdateBase || selection.Is(kNoUpdatesSelection.view()))
    return mark.Return(TextValue());
  std::uint16_t numbers[2] = {0, 0};
  std::uint16_t count = 1;
  if (!selection.empty()) {
    TextValue value = EvaluateAsText(rt, selection);
    if (value.missing()) return mark.Return(value);
    // A selection that evaluates to "2" gives the numbers 0 and 2, so the texts "A" and "C" in
    // those places become "A;C". A blank, zero, negative or too large value adds no second number.
    std::int32_t u = TextInteger(TextTrim(value));
    // Update 0 is taken once, whatever the selection gives.
    if (!TextTrim(value).empty() && u > 0 && u < StringArea::kStrings)
      numbers[count++] = static_cast<std::uint16_t>(u);
  }
  const std::uint16_t owned = OwnedStrings(rt, f);
  TextValue joined = rt.results().PushCopy(TextValue());
  for (std::uint16_t i = 0; i < count && joined.present(); ++i) {
    // Stops a number from reaching into the next file's block: with base 4 and two owned strings,
    // number 2 would read string 6, which is not this file's.
    if (numbers[i] >= owned) continue;
    TextValue one = rt.strings().Get(kUpdateList, static_cast<std::uint16_t>(base + numbers[i]));
    if (one.empty()) continue;
    joined = TextJoin(rt, joined, ";"_tv, one);
  }
  return mark.Return(joined);
}

Code ApplyUpdates(Runtime& rt, std::uint16_t f, TextValue text) { return Run(rt, f, text, false); }

Code UndoUpdates(Runtime& rt, std::uint16_t f, TextValue text) { return Run(rt, f, text, true); }

void InstallRelationalUpdates(Runtime& rt) {
  ScanStore& store = rt.store<ScanStore>();
  // Created once and owned by the scan store; a repeated call registers the same object again.
  // Only a plain pointer is handed over, so the store has to outlive its use.
  if (!store.updates) store.updates = std::make_unique<DictionaryUpdates>();
  SetRelationalUpdates(rt, store.updates.get());
}

}  // namespace vendalo
