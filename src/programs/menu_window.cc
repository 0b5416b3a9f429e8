#include "programs/menu_window.h"

#include <algorithm>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "platform/window_system.h"
#include "screen/action_codes.h"
#include "screen/action_dispatch.h"
#include "screen/controls.h"
#include "screen/open_window.h"
#include "screen/pixel_rules.h"
#include "screen/window_kinds.h"
#include "screen/window_manager.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kItemColumn = 3;

// Moves the focus from item `id` by `step` items (wrapping), or to the
// first (step -1000) or last (+1000) item.
void MoveAmongItems(WindowSystem& ws, WindowHandle window, std::uint16_t id, int step) {
  std::uint16_t count = 0;
  while (count < kMaxMenuItems && ws.GetControl(window, kFirstMenuItem + count)) ++count;
  if (!count) return;
  int i = id - kFirstMenuItem;
  if (step <= -1000) i = 0;
  else if (step >= 1000) i = count - 1;
  else i = ((i + step) % count + count) % count;
  ws.SetFocus(ws.GetControl(window, static_cast<std::uint16_t>(kFirstMenuItem + i)));
}

WindowProc ItemProcedure(Runtime& rt, WindowSystem& ws, WindowHandle item, WindowProc button) {
  return [&rt, &ws, item, button](const Message& m) -> std::uint32_t {
    if (m.code == kMsgKeyDown) {
      const WindowHandle window = ws.GetParent(item);
      const std::uint16_t id = ws.GetControlId(item);
      switch (static_cast<Key>(m.param1)) {
        case Key::kUp: MoveAmongItems(ws, window, id, -1); return 0;
        case Key::kDown: MoveAmongItems(ws, window, id, 1); return 0;
        case Key::kHome: MoveAmongItems(ws, window, id, -1000); return 0;
        case Key::kEnd: MoveAmongItems(ws, window, id, 1000); return 0;
        case Key::kEsc: ws.SendClose(window); return 0;
        case Key::kF1: (void)DispatchAction(rt, window, MakeAction(action::kHelp)); return 0;
        default: break;
      }
    }
    return button ? button(m) : 0;
  };
}

}  // namespace

WindowHandle OpenMenuWindow(Runtime& rt, TextValue title, std::uint16_t columns,
                            std::uint16_t rows) {
  OpenWindowArgs args;
  args.kind = window_kind::kMenu;
  args.title = title;
  args.role = WindowRole::kMenu;
  const GridGeometry& g = ActiveGeometry(rt);
  args.columns = columns ? columns : std::min(kDefaultMenuColumns, g.columns);
  args.rows = rows ? rows : std::min(kDefaultMenuRows, g.rows);
  return OpenWindow(rt, args);
}

std::uint16_t CreateMenuItems(Runtime& rt, WindowHandle window, TextValue labels) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws || !window) return 0;
  ResultMark mark(rt.results());
  const std::uint16_t count = std::min<std::uint16_t>(ListCount(labels, ','), kMaxMenuItems);
  std::uint16_t widest = 1;
  for (std::uint16_t i = 1; i <= count; ++i)
    widest = std::max(widest, TextUnquote(TextTrim(ListField(labels, ',', i))).size());
  const GridGeometry& g = ActiveGeometry(rt);
  const CellSize cell = CurrentCellSize(rt);
  std::uint16_t made = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const TextValue label = TextUnquote(TextTrim(ListField(labels, ',', i + 1)));
    WindowSpec spec;
    spec.class_name = "BUTTON";
    spec.text = label.view();
    spec.style = style::kChild | style::kVisible | style::kTabStop;
    spec.x = ColumnX(g, cell, kItemColumn);
    spec.y = RowY(g, cell, static_cast<std::uint16_t>(i + 1));
    spec.width = ColumnsWidth(g, cell, static_cast<std::uint16_t>(widest + 4));
    spec.height = RowsHeight(g, cell, 1);
    spec.parent = window;
    spec.id = static_cast<std::uint16_t>(kFirstMenuItem + i);
    const WindowHandle item = ws->Create(spec);
    if (!item) break;
    (void)SetControlFont(rt, item, font_mode::kCurrent);
    WindowProc button = ws->ReplaceProcedure(item, nullptr);
    ws->ReplaceProcedure(item, ItemProcedure(rt, *ws, item, std::move(button)));
    ++made;
  }
  return made;
}

void FocusMenuItem(Runtime& rt, WindowHandle window, std::uint16_t item) {
  WindowSystem* ws = rt.store<WindowManager>().windows();
  if (!ws || ws->GetParent(ws->GetFocus()) == window) return;
  WindowHandle control = ws->GetControl(window, static_cast<std::uint16_t>(kFirstMenuItem + item));
  if (!control) control = ws->GetControl(window, kFirstMenuItem);
  if (control) ws->SetFocus(control);
}

}  // namespace vendalo
