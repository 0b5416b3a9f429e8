/*
 * Keeps a bounded stack of font records and creates a real font only when the top one is asked
 * for. Records hold cell sizes, from which TopFont takes the spacing off again. PushFontFromText
 * adds a record from text and then lets the grid follow it.
 */
#include "screen/font_stack.h"

#include <algorithm>
#include <cstring>

#include "core/list_ops.h"
#include "core/text_ops.h"
#include "platform/window_system.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::int32_t kDisplayFontHeight = 21;
constexpr std::int32_t kDisplayFontWidth = 6;

}  // namespace

bool FontStack::Push(const WindowSystem* ws, std::uint16_t cell_height,
                     std::uint16_t cell_width, std::uint16_t weight, std::string_view face) {
  if (count_ >= kCapacity) return false;
  FontMetrics display{kDisplayFontHeight, kDisplayFontWidth};
  if (ws) display = ws->GetFontMetrics(kSystemFont);
  FontRecord r;
  // A display font of 21 by 6 gives a cell of 26 by 9; TopFont subtracts 5 and 3 and is back at 21
  // by 6.
  r.cell_height = cell_height == kFromDisplay ? display.height + 5 : cell_height;
  r.cell_width = cell_width == kFromDisplay ? display.average_width + 3 : cell_width;
  r.weight = weight == 0 ? 400 : weight == 1 ? 700 : weight;
  if (face.size() < sizeof r.face) std::memcpy(r.face, face.data(), face.size());
  records_[count_++] = r;
  return true;
}

FontHandle FontStack::TopFont(WindowSystem& ws) {
  if (!count_) return kNoFont;
  FontRecord& r = records_[count_ - 1];
  // A font is reused only on the window system that created it.
  if (r.font != kNoFont && r.created_on == &ws) return r.font;
  // A rounded 48th of the width, at least 3: a cell 200 wide loses 4.
  const std::int32_t shrink = std::max<std::int32_t>(3, (r.cell_width + 24) / 48);
  FontSpec spec;
  spec.height = std::max<std::int32_t>(0, r.cell_height - 5);
  spec.width = std::max<std::int32_t>(0, r.cell_width - shrink);
  spec.weight = r.weight;
  spec.face = r.face;
  r.font = ws.CreateFont(spec);
  r.created_on = &ws;
  return r.font;
}

Code PushFontFromText(Runtime& rt, TextValue text) {
  const TextValue first = ListField(text, ':', 1);
  const auto number = [&](std::uint16_t n) {
    const std::int32_t v = TextInteger(ListField(first, ';', n));
    // Clamping before the cast keeps 70000 from wrapping to 4464; it becomes 65535.
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(v, 0, 0xFFFF));
  };
  const bool bold = TextFind(ListField(first, ';', 3), "BOLD"_tv, Scan::kPlain) != kNone;
  const TextValue face = TextTrim(ListField(first, ';', 4));
  WindowManager& wm = rt.store<WindowManager>();
  if (!wm.fonts().Push(rt.platform().windows, number(1), number(2), bold ? 1 : 0, face.view()))
    return rc::kUndefWarning;
  wm.SyncGridCell();
  return rc::kOk;
}

}  // namespace vendalo
