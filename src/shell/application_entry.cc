#include "shell/application_entry.h"

#include <string>

#include "core/runtime.h"
#include "platform/process.h"
#include "screen/window_manager.h"
#include "shell/entry_state.h"
#include "shell/runtime_entry.h"

namespace vendalo {

Code ApplicationEntry(Runtime& rt, const Process& process) {
  // 512 temporaries of the result stack; the table's capacity stays.
  rt.blocks().Configure(0xFFFF, kApplicationResultSlots);
  // The first font of the font stack: cell height 26, width 9, bold,
  // "System".  Still to come: the window manager's default layout pair
  // (26, 8) with its adjustable values at 0; with the program dispatcher,
  // registering the application's program runner (MantMain and MantMovs
  // itself, every other type to the dispatcher).
  (void)rt.store<WindowManager>().fonts().Push(rt.platform().windows, 26, 9, 1, "System");
  const std::u16string command_line = process.CommandLine();
  const std::string language = process.Language();
  RuntimeEntryArgs args;
  args.instance = process.instance();
  args.command_line = command_line;
  args.application_code = kApplicationCode;
  args.description = kApplicationDescription;
  args.first_command = kApplicationFirstCommand;
  args.start_flags = kApplicationStartFlags;
  args.event_handler = &ApplicationEventHandler;
  args.language = language;
  return RuntimeEntry(rt, args);
}

Code ApplicationEventHandler(Runtime& rt, int event) {
  if (EventKind(event) != 2) return rc::kOk;
  return RunReadyCalculations(rt);
}

Code RunReadyCalculations(Runtime& rt) { return rc::kOk; }

}  // namespace vendalo
