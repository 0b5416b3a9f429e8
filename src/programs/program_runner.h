// The program runner: the one routine that runs every typed command, and
// the table of programs that carry out the program types.
//
// The application registers its own runner (shell/application_entry.h);
// when none is registered the dispatcher (programs/dispatcher.h) becomes
// the runner on the first typed command.  Programs that live outside the
// dispatcher's own code (file maintenance, documents, reports, maintenance
// tasks, help, accept forms) plug in with RegisterProgram; a type whose
// program is not registered answers 163 with "Process not defined" and the
// type's name as the error detail.
#pragma once

#include <cstdint>
#include <string>

#include "core/result_code.h"
#include "core/runtime.h"
#include "core/text_value.h"
#include "platform/window_types.h"

namespace vendalo {

// Runs a command: `command_code` is CommandCode(type, parse result)
// (programs/program_types.h), `arguments` the argument text.
using ProgramRunner = Code (*)(Runtime& rt, std::uint32_t command_code, TextValue arguments);

// A program of one type: the arguments and the mode its caller asks for
// (the maintenance modes 86 and 102, the accept modes 82 and 106; 0 where
// a type has none).
using Program = Code (*)(Runtime& rt, TextValue arguments, std::uint16_t mode);

// Modes the callers hand to programs.
namespace program_mode {
inline constexpr std::uint16_t kMaintenanceFromMenu = 86;
inline constexpr std::uint16_t kMaintenanceFromField = 102;
inline constexpr std::uint16_t kAcceptRun = 82;
inline constexpr std::uint16_t kAcceptFromField = 106;
}  // namespace program_mode

// A menu window that is open, with the base of its entry commands in
// string list 5 (programs/menu_entries.h).
struct OpenMenu {
  WindowHandle window = kNoWindow;
  std::uint16_t base = 0;
  std::uint16_t chosen = 0;  // the item chosen last, which gets the focus back
  std::string file;          // the menu file ("ORVIK-I.PMT"), for error messages
};

// The programs' state: the runner, the registered programs and the open
// menu windows (oldest first).
class ProgramTable final : public RuntimeStore {
 public:
  static constexpr StoreId kStoreId = StoreId::kPrograms;
  static constexpr std::uint16_t kMaxMenus = 32;  // as many as the window stack holds
  explicit ProgramTable(Runtime&) {}

  ProgramRunner runner = nullptr;
  Program programs[20] = {};  // by program type; [0] unused
  OpenMenu menus[kMaxMenus];
  std::uint16_t menu_count = 0;
  // Where the command being run is written ("ORVIK-I.PMT, line 5: CMD"),
  // while a menu runs one of its entries; empty otherwise.
  std::string command_source;
};

// Shutdown: the open menus are forgotten (their windows and string list 5
// go with the window system and the string area).  The runner and the
// registered programs stay for a later run on the same runtime.
void ForgetOpenMenus(Runtime& rt);

void RegisterProgramRunner(Runtime& rt, ProgramRunner runner);
// The registered runner, or null.
ProgramRunner RegisteredProgramRunner(Runtime& rt);

// Registers the program of a type (1 to 19); null removes it.
void RegisterProgram(Runtime& rt, std::uint16_t type, Program program);
Program RegisteredProgram(Runtime& rt, std::uint16_t type);

// Runs the registered program of `type`; without one, 163 with the detail
// "Process not defined (NAME)".
[[nodiscard]] Code RunProgram(Runtime& rt, std::uint16_t type, TextValue arguments,
                              std::uint16_t mode);

// 163 with message 0031 ("Process not defined") as the error detail,
// followed by " (NAME)" when `type` is a known type (a type without a
// program here), or, for a command of no known type that a menu runs,
// by " (FILE, line N: COMMAND)" from ProgramTable::command_source.
[[nodiscard]] Code ProcessNotDefined(Runtime& rt, std::uint16_t type);

// Parses `text` (ParseTypedCommand) and calls the registered runner with
// the command code and the arguments; registers the dispatcher first when
// no runner is registered.  The runner's result.
[[nodiscard]] Code RunTypedCommand(Runtime& rt, TextValue text);

}  // namespace vendalo
