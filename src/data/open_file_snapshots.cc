/*
 * Converts a list of files into a byte per dictionary file, and drives OpenDataFile and
 * CloseDataFile from those bytes. OpenFileSnapshot is the entry point: new text goes through
 * BuildSnapshot, is pushed and then applied, while a restore pops and applies what lies below. The
 * stack in string list 33 is the state shared by the restore paths, which meet in ApplyTop.
 */
#include "data/open_file_snapshots.h"

#include <cstring>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_buffer.h"
#include "script/script_store.h"

namespace vendalo {

namespace {

constexpr TextValue kRestore = "RESTORE"_tv;

// Whether f is a declared file whose record buffer can be used.
bool Usable(Runtime& rt, std::uint16_t f) {
  if (f == 0 || f > FileCount(rt)) return false;
  // Drops whatever RecordView leaves on the result stack, so that the test has no lasting effect
  // there.
  ResultMark mark(rt.results());
  return RecordView(rt, f, half::kBoth).present();
}

Code Unusable(Runtime& rt, TextValue name) {
  (void)RecordError(rt, 1, module::kDataFile, rc::kFileOpening, rc::kFileOpening);
  return SetErrorDetail(rt, rc::kFileOpening, name);
}

// The all-closed snapshot as one new temporary.
TextValue ClosedSnapshot(Runtime& rt) { return rt.results().PushBytes(FileCount(rt), 0); }

// Applies the top of the stack, or the all-closed snapshot when it is empty.
Code ApplyTop(Runtime& rt) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  // Applying works on a copy, because a file that fails to open can set an error detail and so
  // move the string area under a view.
  TextValue top = sa.Count(kSnapshotList) ? rt.results().PushCopy(sa.Top(kSnapshotList))
                                          : ClosedSnapshot(rt);
  if (top.missing()) return mark.Release(top.code());
  return mark.Release(ApplySnapshot(rt, top));
}

}  // namespace

// With four files, CUST being 1 and ITEM being 3, "CUST,ITEM;2" gives the bytes 1, 0, 10, 0: read
// only for CUST, and 2 plus bit 8 for ITEM.
Code BuildSnapshot(Runtime& rt, TextValue text, TextValue* out) {
  if (text.missing()) return text.code();
  ResultMark mark(rt.results());
  const std::uint16_t files = FileCount(rt);
  // The text may live in the string area; the lookups below only read it,
  // but the error detail would move it.
  TextValue list = rt.results().PushCopy(text);
  if (list.missing()) return mark.Release(list.code());
  TextValue snap = rt.results().PushBytes(files, 0);
  if (snap.missing()) return mark.Release(snap.code());
  // Must be fetched while snap is still the top temporary, before the list and name lookups can
  // push others.
  char* bytes = rt.results().TopData();
  const std::uint16_t items = ListCount(list, ',');
  for (std::uint16_t i = 1; i <= items; ++i) {
    TextValue item = ListField(list, ',', i);
    TextValue name = TextTrim(ListField(item, ';', 1));
    const bool last = i == items;
    std::int32_t mode = last ? 0 : openmode::kReadOnly;
    if (ListCount(item, ';') >= 2) mode = TextInteger(TextTrim(ListField(item, ';', 2)));
    std::uint16_t f = FileNumberOfName(rt, name);
    if (!Usable(rt, f)) return mark.Release(Unusable(rt, name));
    // The low eight bits of the number are kept, so 257 is stored as 1.
    std::uint8_t byte = static_cast<std::uint8_t>(mode);
    if (last) byte |= openmode::kMakeCurrent;
    // Usable has ensured that f is from 1 to the file count. A file listed twice keeps the byte of
    // its later item.
    bytes[f - 1] = static_cast<char>(byte);
  }
  *out = rt.results().ReturnText(mark.mark(), snap);
  // The snapshot now lies at the mark, and disarming keeps the mark's destructor from releasing
  // it.
  mark.Disarm();
  if (out->missing()) return out->code();
  return rc::kOk;
}

Code ApplySnapshot(Runtime& rt, TextValue snapshot) {
  if (snapshot.missing()) return snapshot.code();
  Code result = rc::kOk;
  // When an error stops the loop, the files above f have already been changed and those below it
  // are untouched; nothing is rolled back.
  for (std::uint16_t f = FileCount(rt); f >= 1; --f) {
    std::uint8_t mode = f <= snapshot.len ? snapshot.at(static_cast<std::uint16_t>(f - 1)) : 0;
    if (mode == 0) {
      if (Code c = CloseDataFile(rt, f); IsError(c)) return c;
      continue;
    }
    Code c = OpenDataFile(rt, f, mode);
    if (IsError(c)) return c;
    if (mode & openmode::kMakeCurrent) result = c;
  }
  return result;
}

namespace {

Code RestoreOne(Runtime& rt) {
  Code c = OpenFileSnapshot(rt, kRestore);
  return IsError(c) ? c : rc::kOk;
}

}  // namespace

Code OpenFileSnapshot(Runtime& rt, TextValue text) {
  if (text.missing()) return text.code();
  StringArea& sa = rt.strings();
  if (text.Is(kRestore.view())) {
    if (sa.Count(kSnapshotList) == 0) return SetErrorDetail(rt, rc::kInternalError, text);
    // The pop is not undone when applying the new top fails.
    if (Code c = sa.Pop(kSnapshotList)) return c;
    return ApplyTop(rt);
  }
  ResultMark mark(rt.results());
  TextValue snap;
  if (Code c = BuildSnapshot(rt, text, &snap)) return mark.Release(c);
  // The push comes before the apply, so a snapshot that was only partly applied is on the stack
  // and can still be undone by "RESTORE".
  if (Code c = sa.Append(kSnapshotList, snap)) return mark.Release(c);
  return mark.Release(ApplySnapshot(rt, snap));
}

std::uint16_t SnapshotDepth(Runtime& rt) { return rt.strings().Count(kSnapshotList); }

void LinkSnapshotsToScripts(Runtime& rt) {
  ScriptDataLink& link = rt.store<ScriptStore>().data_link;
  link.snapshot_depth = SnapshotDepth;
  link.restore_snapshot = RestoreOne;
  link.dictionary_files = FileCount;
}

Code RestoreSnapshotsTo(Runtime& rt, std::uint16_t depth) {
  StringArea& sa = rt.strings();
  if (sa.Count(kSnapshotList) <= depth) return rc::kOk;
  // All surplus snapshots go at once: from depth 5 to 2, only the second is applied, without
  // opening files for the ones between.
  if (Code c = sa.Truncate(kSnapshotList, depth)) return c;
  return ApplyTop(rt);
}

}  // namespace vendalo
