#include "programs/maintenance_state.h"

#include "core/catalog.h"
#include "core/list_ops.h"
#include "data/dictionary.h"
#include "screen/screen_record.h"
#include "screen/window_records.h"

namespace vendalo {

TextValue ModeText(Runtime& rt, std::uint8_t mode) {
  const std::uint16_t element = (mode < 8 ? mode : 8) + 1;
  return ListField(CatalogMessage(rt, "0027"_tv), ',', element);
}

MaintenanceWindow* MaintenanceStore::Find(WindowHandle window, bool create) {
  if (window == kNoWindow) return nullptr;
  for (MaintenanceWindow& w : windows_)
    if (w.window == window) return &w;
  if (!create) return nullptr;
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
  out.file_field = fields[0];
  for (std::uint16_t n = 1; n <= s.field_count; ++n) {
    const FieldRecord* f = s.Field(n);
    if (f->file != s.file) continue;
    for (std::uint16_t i = 0; i < count; ++i) {
      if (f->field != fields[i]) continue;
      if (i == 0 && !out.first) out.first = n;
      if (!out.low || n < out.low) out.low = n;
      if (n > out.high) out.high = n;
    }
  }
  return out;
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
  rec.mode = mode;
  (void)WriteWindowRecord(rt, k, rec);
}

}  // namespace vendalo
