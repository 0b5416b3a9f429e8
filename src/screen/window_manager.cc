/*
 * Brings the window system's grid cell in line with the current font's cell, writing it only when
 * the two differ.
 */
#include "screen/window_manager.h"

#include "platform/window_system.h"
#include "screen/pixel_rules.h"

namespace vendalo {

void WindowManager::SyncGridCell() {
  WindowSystem* ws = windows();
  if (!ws) return;
  const CellSize cell = CurrentCellSize(rt_);
  std::int32_t w = 0, h = 0;
  ws->GetGridCell(w, h);
  if (w != cell.width || h != cell.height) ws->SetGridCell(cell.width, cell.height);
}

}  // namespace vendalo
