// WindowLinks: what the window manager needs of the screens (their fields,
// options and values) and of the open-file table (record buffers).  The
// screens register their implementation with the window manager
// (WindowManager::set_links); until then, and in tests that give a screen
// directly, the defaults below stand in: a screen without fields, keymap
// row 0, no leave checks, values that store without complaint.
//
// Screens are named by their index in typed array 4, fields by their
// 1-based number.  Texts returned follow the lifetime rule of
// core/text_value.h (they may view the string area or a screen's block).
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// Edit orders: 0 is shown read-only, 81 is hidden (no control), 1 to 80 is
// the field's place in the order in which the cursor visits fields.
inline constexpr std::uint16_t kReadOnlyField = 0;
inline constexpr std::uint16_t kHiddenField = 81;
constexpr bool IsEditable(std::uint16_t edit_order) {
  return edit_order >= 1 && edit_order <= 80;
}

// The facts about one field that controls and focus moves need.
struct FieldFacts {
  std::uint16_t row = 0;
  std::uint16_t column = 0;
  std::uint16_t shown_width = 0;
  std::uint16_t edit_order = kReadOnlyField;
  char type = 'A';  // type letter (field types)
};

class WindowLinks {
 public:
  virtual ~WindowLinks() = default;

  // The screen of a window record became current (the window manager sets
  // _KEYMAP from KeymapRow itself).
  virtual void ScreenBecameCurrent(Runtime& /*rt*/, std::uint16_t /*screen*/) {}
  // The screen's KEYMAP% value.
  virtual std::int32_t KeymapRow(Runtime& /*rt*/, std::uint16_t /*screen*/) { return 0; }
  virtual std::uint16_t FieldCount(Runtime& /*rt*/, std::uint16_t /*screen*/) { return 0; }
  // False when the screen has no field n.
  virtual bool Field(Runtime& /*rt*/, std::uint16_t /*screen*/, std::uint16_t /*n*/,
                     FieldFacts* /*out*/) {
    return false;
  }
  // First and last field of the document line area; 0 and 0 when the
  // screen has none.
  virtual void LineArea(Runtime& /*rt*/, std::uint16_t /*screen*/, std::uint16_t* first,
                        std::uint16_t* last) {
    *first = *last = 0;
  }
  // Item n of the screen's ALARM$ option (empty: no leave check).
  virtual TextValue LeaveCheckItem(Runtime& /*rt*/, std::uint16_t /*screen*/,
                                   std::uint16_t /*n*/) {
    return TextValue();
  }
  // Stores what the user typed into field n of the current window record
  // (store rule 118).  A code of 128 or more is an error the user sees.
  [[nodiscard]] virtual Code StoreTyped(Runtime& /*rt*/, std::uint16_t /*n*/,
                                       TextValue /*text*/) {
    return rc::kOk;
  }
  // Copies the current record buffer of data file `file` into `saved`
  // (`size` bytes), when a window record stops being current.
  virtual void SaveRecordBuffer(Runtime& /*rt*/, std::uint8_t /*file*/, void* /*saved*/,
                                std::uint16_t /*size*/) {}
  // A window record of the screen was removed (its use ends).
  virtual void WindowRecordRemoved(Runtime& /*rt*/, std::uint16_t /*screen*/) {}
};

}  // namespace vendalo
