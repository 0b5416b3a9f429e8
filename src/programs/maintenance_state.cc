/*
 * Holds what a maintenance window must remember between calls and answers questions about the
 * current window's mode, flags and key fields. Entries live in a fixed table searched by window
 * handle. SaveOpenState pushes an open-file snapshot and marks the entry, RestoreOpenState acts
 * only on that mark, and EndMaintenanceWindow must therefore restore before it frees the entry.
 */
#include "programs/maintenance_state.h"

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/open_file_snapshots.h"
#include "lang/system_variables.h"
#include "screen/option_keywords.h"
#include "screen/screen_record.h"
#include "screen/window_records.h"

namespace vendalo {

TextValue ModeText(Runtime& rt, std::uint8_t mode) {
  // List elements count from 1: mode 3 takes element 4, while 8 and 255 both take element 9.
  const std::uint16_t element = (mode < 8 ? mode : 8) + 1;
  return ListField(CatalogMessage(rt, "0027"_tv), ',', element);
}

MaintenanceWindow* MaintenanceStore::Find(WindowHandle window, bool create) {
  // Free entries carry kNoWindow, so looking it up would match one of them.
  if (window == kNoWindow) return nullptr;
  for (MaintenanceWindow& w : windows_)
    if (w.window == window) return &w;
  if (!create) return nullptr;
  // Reached only after the whole table was searched, so a window cannot get two entries.
  for (MaintenanceWindow& w : windows_) {
    if (w.window == kNoWindow) {
      w = MaintenanceWindow();
      w.window = window;
      return &w;
    }
  }
  return nullptr;
}

void MaintenanceStore::Forget(WindowHandle window) {
  if (MaintenanceWindow* w = Find(window)) *w = MaintenanceWindow();
}

KeyFieldRange KeyFieldsOnScreen(Runtime& rt, std::uint16_t key) {
  KeyFieldRange out;
  ScreenRecord s;
  if (!ReadScreen(rt, CurrentWindowScreen(rt), &s) || !s.file) return out;
  std::uint16_t fields[kMaxKeySegments] = {};
  std::uint16_t count = 0;
  if (KeyFields(rt, s.file, key, fields, &count) || count == 0) return out;
  // Set even when no screen field shows this file field, so first can be 0 while file_field is
  // not.
  out.file_field = fields[0];
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    const FieldRecord* f = s.Field(n);
    if (f->file != s.file) continue;
    for (std::uint16_t i = 0; i < count; ++i) {
      if (f->field != fields[i]) continue;
      // Key segments on file fields 7 and 3, shown in screen fields 4 and 2, give first 4, low 2
      // and high 4. If a field appears twice, the lower screen number stays as first.
      if (i == 0 && !out.first) out.first = n;
      if (!out.low || n < out.low) out.low = n;
      if (n > out.high) out.high = n;
    }
  }
  return out;
}

Code SaveOpenState(Runtime& rt, WindowHandle window, TextValue options, std::uint16_t file) {
  ResultMark mark(rt.results());
  TextValue open = rt.results().PushCopy(TextTrim(OptionValue(rt, options, kw::kOpen)));
  if (open.missing()) return mark.Release(open.code());
  if (file) {
    // Only the last name is compared, its part before the semicolon. File 5 named CUST turns
    // CUST,ITEM into CUST,ITEM,5, and an empty list into 5.
    const TextValue item = open.empty() ? TextValue() : ListField(open, ',', ListCount(open, ','));
    const TextValue last = TextTrim(ListField(item, ';', 1));
    if (last.empty() || FileNumberOfName(rt, last) != file) {
      TextValue number = TextFormat(rt, 0xFFFF, "%u", static_cast<unsigned>(file));
      open = open.empty() ? number : TextJoin(rt, open, ","_tv, number);
      if (open.missing()) return mark.Release(open.code());
    }
  }
  if (open.empty()) return mark.Release(rc::kOk);
  // The entry is taken before the snapshot is pushed, since without one nothing would record that
  // it has to be put back.
  MaintenanceWindow* w = rt.store<MaintenanceStore>().Find(window, true);
  if (!w) return mark.Release(rc::kWindowsControlError);
  const std::uint16_t depth = SnapshotDepth(rt);
  const Code r = OpenFileSnapshot(rt, open);
  (void)SetStateWord(rt, sysvar::kIer, r);
  // The depth, not the result code, tells whether a snapshot was pushed. The mark must be set
  // before the error test, because RestoreOpenState does nothing without it.
  if (SnapshotDepth(rt) > depth) w->open_state_saved = true;
  if (r >= 128) {
    (void)RestoreOpenState(rt, window);
    return mark.Release(r);
  }
  return mark.Release(rc::kOk);
}

Code RestoreOpenState(Runtime& rt, WindowHandle window) {
  MaintenanceWindow* w = rt.store<MaintenanceStore>().Find(window);
  if (!w || !w->open_state_saved) return rc::kOk;
  // Cleared first, so a second call cannot take back a snapshot this window did not push.
  w->open_state_saved = false;
  return OpenFileSnapshot(rt, "RESTORE"_tv);
}

Code EndMaintenanceWindow(Runtime& rt, WindowHandle window) {
  const Code c = RestoreOpenState(rt, window);
  rt.store<MaintenanceStore>().Forget(window);
  return c;
}

std::uint16_t MaintenanceFlags(Runtime& rt) {
  ScreenRecord s;
  return ReadScreen(rt, CurrentWindowScreen(rt), &s) ? s.creation_flags : 0;
}

std::uint8_t CurrentMode(Runtime& rt) {
  WindowRecord rec;
  return ReadCurrentWindowRecord(rt, &rec) ? rec.mode : 0;
}

void SetCurrentMode(Runtime& rt, std::uint8_t mode) {
  WindowRecord rec;
  const std::uint16_t k = CurrentWindowRecord(rt);
  if (!ReadWindowRecord(rt, k, &rec)) return;
  // The record is read, changed and written back whole, which keeps its other members; without a
  // current record the call has no effect.
  rec.mode = mode;
  (void)WriteWindowRecord(rt, k, rec);
}

}  // namespace vendalo
