/*
 * Starts the application and supplies the callbacks that drive it. ApplicationEntry registers the
 * program runner and the programs, then gives RuntimeEntry the event handler and start values as
 * its last step. Configure sends events to ApplicationEventHandler, whose ready branch runs the
 * calculation files, so their result can decide the outcome of start-up, while failures of started
 * programs stop at ApplicationProgramRunner.
 */
#include "shell/application_entry.h"

#include <string>

#include "core/runtime.h"
#include "core/error_messages.h"
#include "lang/calculation_file.h"
#include "lang/evaluator.h"
#include "platform/process.h"
#include "programs/dispatcher.h"
#include "programs/document_program.h"
#include "programs/maintenance_accept_with_file.h"
#include "programs/maintenance_main.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/window_manager.h"
#include "shell/entry_state.h"
#include "shell/runtime_entry.h"

namespace vendalo {

Code ApplicationEntry(Runtime& rt, const Process& process) {
  // 512 temporaries of the result stack; the table's capacity stays.
  rt.blocks().Configure(0xFFFF, kApplicationResultSlots);
  // The first font of the font stack: cell height 26, width 9, bold,
  // "System".
  (void)rt.store<WindowManager>().fonts().Push(rt.platform().windows, 26, 9, 1, "System");
  RegisterProgramRunner(rt, &ApplicationProgramRunner);
  RegisterProgram(rt, program_type::kMantMain, &MaintenanceMain);
  RegisterProgram(rt, program_type::kAcceptRun, &AcceptWithFileProgram);
  RegisterDocumentProgram(rt);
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
  // With the start flags used here, 2, the start event is 2 * 16 + 1 = 33 and the ready event 34.
  // Their low four bits are 1 and 2, so the first is answered here and the second goes on.
  if (EventKind(event) != 2) return rc::kOk;
  return RunReadyCalculations(rt);
}

Code RunReadyCalculations(Runtime& rt) {
  Code r = RunCalculationFile(rt, "%APNAME%CLCUSR.DAT"_tv, false);
  // A non-zero answer from the first file skips this one and travels through the event handler to
  // become the result of Configure.
  if (r == rc::kOk) r = RunCalculationFile(rt, "%APNAME%CLCFIX.DAT"_tv, false);
  (void)EvaluateForEffect(rt, "PRN$='CON'"_tv);
  return r;
}

Code ApplicationProgramRunner(Runtime& rt, std::uint32_t command_code, TextValue arguments) {
  const std::uint16_t type = TypeOfCommand(command_code);
  Code r;
  // The type counts only when the command code carries no error; otherwise the command goes to
  // Dispatch even if its type matches.
  if (CodeOfCommand(command_code) == rc::kOk && type == program_type::kMantMain)
    r = RunProgram(rt, type, arguments, program_mode::kMaintenanceFromMenu);
  else if (CodeOfCommand(command_code) == rc::kOk && type == program_type::kMantMovs)
    r = RunProgram(rt, type, arguments, 0);
  else
    r = Dispatch(rt, command_code, arguments);
  if (r) (void)ReportCode(rt, r);
  return rc::kOk;
}

}  // namespace vendalo
