// The state of a file maintenance window: its modes, its mode flags, the
// typed key prefix of browsing, and the facts about the screen's key fields
// that the mode rules and the record operations need.
//
// The mode, the index number and the current field live in the window
// record (screen/window_records.h); the mode flags in the screen record's
// creation flags (CreateScreenControls).  What neither record has room for
// (the typed prefix) lives in the MaintenanceStore, one entry per open
// maintenance window, found by its window handle.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

namespace maint_mode {
inline constexpr std::uint8_t kIndexSearch = 2;  // only the current key's fields take input
inline constexpr std::uint8_t kEditing = 3;      // the fields outside the key take input
inline constexpr std::uint8_t kSummary = 5;      // past the last field (documents)
inline constexpr std::uint8_t kSaved = 6;        // past the last field: save
inline constexpr std::uint8_t kNewRecord = 8;    // every field takes input
inline constexpr std::uint8_t kDerive = 255;     // let the mode rules decide
}  // namespace maint_mode

namespace maint_flag {
inline constexpr std::uint16_t kFileMaintenance = 0x04;  // title and field enabling
inline constexpr std::uint16_t kDeletePan = 0x08;
inline constexpr std::uint16_t kSaveOpenState = 0x10;
inline constexpr std::uint16_t kStartEditing = 0x20;
inline constexpr std::uint16_t kAlwaysAsk = 0x80;
}  // namespace maint_flag

// The status-line text of a mode: element min(mode, 8) + 1 of message 0027
// (a view of the catalog).
TextValue ModeText(Runtime& rt, std::uint8_t mode);

// One open maintenance window.
struct MaintenanceWindow {
  WindowHandle window = kNoWindow;  // kNoWindow: a free entry
  std::uint16_t prefix_length = 0;
  char prefix[64] = {};  // what the user typed into the first key field
  bool open_state_saved = false;  // the window pushed an open-file snapshot (flag 0x10)
  TextValue typed_prefix() const { return TextValue(prefix, prefix_length); }
};

class MaintenanceStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kMaintenance;
  static constexpr std::uint16_t kMaxWindows = 32;  // as many as the window stack holds
  explicit MaintenanceStore(Runtime&) {}
  // The entry of `window`; with `create` a free entry is taken for it.
  // Null when there is none (or no room).
  MaintenanceWindow* Find(WindowHandle window, bool create = false);
  void Forget(WindowHandle window);

 private:
  MaintenanceWindow windows_[kMaxWindows];
};

// Where the fields of a key stand on the current window record's screen:
// the screen fields bound to the screen file's fields that start the key's
// segments.  `first` is the screen field of the first segment (0: none);
// `low` and `high` bound the range of all of them.
struct KeyFieldRange {
  std::uint16_t first = 0;
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  std::uint16_t file_field = 0;  // the file field of the first segment
  bool Contains(std::uint16_t n) const { return n && n >= low && n <= high; }
};
KeyFieldRange KeyFieldsOnScreen(Runtime& rt, std::uint16_t key);

// Mode flag 0x10 when a window opens: the open-file snapshot of the
// screen's OPEN$ (completed with the file `file` when that is not the last
// file it names) is pushed and applied, its result in _IER; a result of 128
// or more puts the previous snapshot back and is the result.  An OPEN$
// that stays empty pushes nothing, so that the files of the caller stay as
// they are.  The window remembers a snapshot it pushed.
[[nodiscard]] Code SaveOpenState(Runtime& rt, WindowHandle window, TextValue options,
                                 std::uint16_t file);
// Puts back the snapshot before the one `window` pushed ("RESTORE"); 0
// when it pushed none.
[[nodiscard]] Code RestoreOpenState(Runtime& rt, WindowHandle window);
// The end of a maintenance window's state: its open files put back
// (RestoreOpenState), then its entry freed, in that order (the entry holds
// whether there is a snapshot to put back).  The restore's code.
[[nodiscard]] Code EndMaintenanceWindow(Runtime& rt, WindowHandle window);

// The mode flags of the current window record's screen.
std::uint16_t MaintenanceFlags(Runtime& rt);

// The mode of the current window record (0 without one) and setting it.
std::uint8_t CurrentMode(Runtime& rt);
void SetCurrentMode(Runtime& rt, std::uint8_t mode);

}  // namespace vendalo
