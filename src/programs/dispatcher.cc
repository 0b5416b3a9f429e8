#include "programs/dispatcher.h"

#include "core/list_ops.h"
#include "core/runtime.h"
#include "programs/menu_program.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"

namespace vendalo {

Code RunAcceptRun(Runtime& rt, TextValue arguments, std::uint16_t default_mode) {
  std::int32_t mode = ListFieldInteger(rt, arguments, ',', 7);
  if (mode <= 0 || mode > 0xFFFF) mode = default_mode;
  return RunProgram(rt, program_type::kAcceptRun, arguments, static_cast<std::uint16_t>(mode));
}

Code Dispatch(Runtime& rt, std::uint32_t command_code, TextValue arguments) {
  if (CodeOfCommand(command_code)) return ProcessNotDefined(rt, program_type::kNone);
  const std::uint16_t type = TypeOfCommand(command_code);
  switch (type) {
    case program_type::kMenu:
      return RunMenu(rt, arguments);
    case program_type::kAcceptRun:
      return RunAcceptRun(rt, arguments, program_mode::kAcceptRun);
    case program_type::kMantMain:
      return RunProgram(rt, type, arguments, program_mode::kMaintenanceFromMenu);
    case program_type::kMantMovs:
    case program_type::kReport:
    case program_type::kReorg:
      return RunProgram(rt, type, arguments, 0);
    case program_type::kPrcExec:
    case program_type::kCopy:
    case program_type::kFileTrans:
    case program_type::kFontSet:
      return rc::kOk;
    case program_type::kHelp: {
      if (!RegisteredProgram(rt, type)) return ProcessNotDefined(rt, type);
      (void)RunProgram(rt, type, arguments, 0);
      return rc::kOk;
    }
    default:
      return ProcessNotDefined(rt, program_type::kNone);
  }
}

}  // namespace vendalo
