// A notice painted in a window: the client area filled grey and the text
// drawn white, centred, on a transparent background.
#pragma once

#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

class Runtime;

// Lines are separated by carriage returns (a line feed after one is
// skipped) and are one cell high each; the block of lines is centred
// vertically, its top never above the client area's.
void PaintCenteredText(Runtime& rt, WindowHandle window, TextValue text);

}  // namespace vendalo
