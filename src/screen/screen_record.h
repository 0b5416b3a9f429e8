// Screens: the runtime's description of one form, kept as one element of
// typed array 4 (the screen record) and one memory block of owner 20
// holding the field records, the name and the option text.
//
// A screen is built once per name (and section) and kept while window
// records use it (use count); when the last window record of a screen is
// removed its block is freed and its element becomes free for the next
// screen (elements are never moved, so window records keep naming the
// right screen by index).  Pointers returned into a screen's block stay
// valid until the screen is released.
#pragma once

#include <cstdint>
#include <memory>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "platform/window_types.h"
#include "screen/window_links.h"

namespace vendalo {

// Per-field option lists, in the order of FieldRecord::items.
namespace item {
inline constexpr int kFd = 0;
inline constexpr int kAssign = 1;
inline constexpr int kAlarm = 2;
inline constexpr int kPerform = 3;
inline constexpr int kUpdFields = 4;
inline constexpr int kWindows = 5;
inline constexpr int kCount = 6;
}  // namespace item

// Field flags.
namespace field_flag {
inline constexpr std::uint16_t kClearable = 1;
inline constexpr std::uint16_t kFileBound = 2;
inline constexpr std::uint16_t kAssigned = 4;
inline constexpr std::uint16_t kOwnFile = 16;
inline constexpr std::uint16_t kPerform = 32;
inline constexpr std::uint16_t kUpdFields = 64;
inline constexpr std::uint16_t kLinked = 256;
inline constexpr std::uint16_t kInput = 512;
inline constexpr std::uint16_t kLeaveCheck = 1024;
}  // namespace field_flag

// Load flags: the low bits of _SCRSTAT when the screen was loaded.
namespace load_flag {
inline constexpr std::uint8_t kCollectLabels = 1;  // labels go onto string list 38
inline constexpr std::uint8_t kFieldWarning = 2;   // a bad field number is 124
inline constexpr std::uint8_t kBindByName = 4;     // fields bound to file fields by name
}  // namespace load_flag

struct ItemSpan {
  std::uint16_t start = 0;  // in the screen's option text
  std::uint16_t length = 0;
};

struct FieldRecord {
  Code error = 0;  // of its definition (0 = good)
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  std::uint16_t stored_width = 0;
  std::uint16_t shown_width = 0;
  std::uint16_t edit_width = 0;
  std::uint16_t edit_order = 0;  // 0 read-only, 81 hidden, 1-80 place in edit order
  std::uint8_t file = 0;         // bound data-file field (0 = none)
  std::uint16_t field = 0;
  std::uint16_t flags = 0;  // field_flag
  ItemSpan items[item::kCount];
  std::uint16_t values_offset = 0;  // in the window's values buffers
  std::uint16_t default_position = 0;
  char type = 'A';
  WindowHandle control = kNoWindow;  // the field control last created
};

struct ScreenRecord {
  std::uint16_t use_count = 0;
  std::uint16_t field_count = 0;
  std::uint16_t line_first = 0;  // line area (BOUNDS$); 0 = none
  std::uint16_t line_last = 0;
  std::uint16_t editing_start = 0;  // max(0, BEGINFLD% - 1)
  std::uint16_t string_count = 0;   // strings of list 7 when built
  std::uint16_t values_size = 0;
  std::uint8_t file = 0;
  std::uint8_t index_flags = 0;  // 1 UNICNDX%, 2 AUTONDX%
  std::uint8_t load_flags = 0;
  std::uint8_t creation_flags = 0;
  std::uint8_t keymap_row = 0;
  std::uint8_t in_use = 0;  // 0: a free element
  std::uint16_t section = 0;
  unsigned char* block = nullptr;  // owner 20
  std::uint16_t name_offset = 0, name_length = 0;
  std::uint16_t options_offset = 0, options_length = 0;
  std::uint16_t set_position = 0xFFFF;  // SET$, IK$(1), RELOPT% values in the options
  std::uint16_t ik_position = 0xFFFF;
  std::uint16_t relopt_position = 0xFFFF;
  std::uint16_t attribute_count = 0;
  std::uint16_t attribute_offset = 0;

  FieldRecord* fields() const { return reinterpret_cast<FieldRecord*>(block); }
  TextValue name() const {
    return TextValue(reinterpret_cast<const char*>(block) + name_offset, name_length);
  }
  TextValue options() const {
    return block ? TextValue(reinterpret_cast<const char*>(block) + options_offset,
                             options_length)
                 : TextValue();
  }
  // Item `which` of field n (1-based) in the option text; empty when none.
  TextValue Item(std::uint16_t n, int which) const;
  // Field n (1-based) or null.
  FieldRecord* Field(std::uint16_t n) const {
    return block && n >= 1 && n <= field_count ? fields() + (n - 1) : nullptr;
  }
};

// The screens' store: the screen being built or shown (the screen set).
class ScreenStore final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kScreens;
  explicit ScreenStore(Runtime&) {}
  std::uint16_t current = 0xFFFF;  // element of typed array 4
  std::uint16_t live = 0;          // screens in use
  std::unique_ptr<WindowLinks> links;  // the screens' answers to the window manager
  // Shows a help section for the field windows (screen/field_windows.h).
  Code (*help_section)(Runtime& rt, TextValue command) = nullptr;
};

inline constexpr std::uint16_t kNoScreenRecord = 0xFFFF;

// Copies screen k out; false when there is no screen k in use.
bool ReadScreen(Runtime& rt, std::uint16_t k, ScreenRecord* out);
// Copies screen k back in; 168 when there is no element k.
[[nodiscard]] Code WriteScreen(Runtime& rt, std::uint16_t k, const ScreenRecord& screen);
// The screen of that name and section, or kNoScreenRecord.
std::uint16_t FindScreen(Runtime& rt, TextValue name, std::uint16_t section);
// The screen set (the screen being built or shown), or kNoScreenRecord.
std::uint16_t CurrentScreen(Runtime& rt);
void SetCurrentScreen(Runtime& rt, std::uint16_t k);
// Field n of screen k (a view of its block), or null.
FieldRecord* ScreenField(Runtime& rt, std::uint16_t k, std::uint16_t n);
// The screen of the current window record, or kNoScreenRecord.
std::uint16_t CurrentWindowScreen(Runtime& rt);

// Registers a screen record (its block already made) in the first free
// element; its index through *k.  176 when the registry cannot take it.
[[nodiscard]] Code RegisterScreen(Runtime& rt, const ScreenRecord& screen, std::uint16_t* k);
// Lowers the use count of screen k; at 0 its block is freed and the
// element becomes free.  0 or the free's code.
[[nodiscard]] Code ReleaseScreenUse(Runtime& rt, std::uint16_t k);
// Frees every screen (shutdown).  0 or the first failing free's code.
[[nodiscard]] Code ReleaseScreens(Runtime& rt);

}  // namespace vendalo
