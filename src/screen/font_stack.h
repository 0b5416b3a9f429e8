// The font stack: up to seven font records, filled at start-up and never
// popped.  The top record's font is "the current font": it gives the cell
// size of the grid (screen/pixel_rules.h) and the font of controls that
// ask for it (SetControlFont mode 2).
//
// A record holds the cell size it was asked for; its font is created
// lazily, on the first window system that asks for it, with character
// height = cell height - 5 and character width = cell width - max(3, cell
// width / 48 rounded), so that the font's own cell (average width + 3,
// height + 5) is the record's cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/result_code.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;
class WindowSystem;

struct FontRecord {
  std::int32_t cell_height = 0;
  std::int32_t cell_width = 0;
  std::int32_t weight = 400;
  char face[32] = {};  // NUL-terminated; empty when the name was too long
  FontHandle font = kNoFont;
  const WindowSystem* created_on = nullptr;  // where `font` lives
};

class FontStack {
 public:
  static constexpr int kCapacity = 7;
  static constexpr std::uint16_t kFromDisplay = 0xFFFF;

  // Pushes a record.  cell_height 65535: the display font's character
  // height + 5; cell_width 65535: its average width + 3 (`ws` may be null:
  // then 21 and 6 are the display font's).  weight 0 gives 400, 1 gives
  // 700, anything else is used as given.  The face is taken only when it
  // is shorter than 32 characters.  False (nothing changes) when the stack
  // holds seven records already.
  bool Push(const WindowSystem* ws, std::uint16_t cell_height, std::uint16_t cell_width,
            std::uint16_t weight, std::string_view face);
  int count() const { return count_; }
  const FontRecord* top() const { return count_ ? &records_[count_ - 1] : nullptr; }
  const FontRecord& at(int i) const { return records_[i]; }
  // The top record's font on `ws`, created on first use; kNoFont when the
  // stack is empty or the font cannot be created.
  FontHandle TopFont(WindowSystem& ws);

 private:
  FontRecord records_[kCapacity];
  int count_ = 0;
};

// Pushes the font record of a font file's text: the text up to its first
// colon, split at ";": 1 cell height, 2 cell width (integers), 3 style
// (bold when it contains "BOLD"), 4 face name (blanks trimmed at both
// ends).  0; 124 when the stack is full (nothing pushed).
[[nodiscard]] Code PushFontFromText(Runtime& rt, TextValue text);

}  // namespace vendalo
