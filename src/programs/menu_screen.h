// The screen of a menu window: section `section` of the screen definition
// named after the menu (options "PPN", layout "PAN"), opened in the window
// on top, with its window record (the record carries the menu action
// handler).
#pragma once

#include "core/result_code.h"
#include "platform/window_types.h"
#include "programs/menu_command.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code OpenMenuScreen(Runtime& rt, const MenuCommand& menu);

}  // namespace vendalo
