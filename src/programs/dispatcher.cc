#include "programs/dispatcher.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "screen/accept_form.h"
#include "screen/definition_file.h"
#include "core/runtime.h"
#include "programs/menu_program.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"

namespace vendalo {

namespace {

// The simple accept form: the options of the definition the arguments
// name (comma field 1, section field 2) hold ACBOUND$, WINNAME$ and
// ACCEPT_PRC%.  No processing routines are registered in this system, so a
// confirmed form with values ends with 163 and "ACCEPT_PRC%".
Code RunSimpleAccept(Runtime& rt, TextValue arguments) {
  ResultMark mark(rt.results());
  const TextValue name = rt.results().PushCopy(TextTrim(ListField(arguments, ',', 1)));
  if (name.missing()) return mark.Release(name.code());
  const std::int32_t section = ListFieldInteger(rt, arguments, ',', 2);
  const std::uint16_t definitions = rt.strings().Count(strlist::kDefinitionStack);
  if (Code c = PushScreenOptions(rt, name, static_cast<std::uint16_t>(section < 0 ? 0 : section)))
    return mark.Release(c);
  const TextValue definition = rt.results().PushCopy(rt.strings().Top(strlist::kDefinitionStack));
  (void)rt.strings().Truncate(strlist::kDefinitionStack, definitions);
  if (definition.missing()) return mark.Release(definition.code());
  return mark.Release(RunAcceptDefinition(rt, definition, 0, nullptr));
}

}  // namespace

Code RunAcceptRun(Runtime& rt, TextValue arguments, std::uint16_t default_mode) {
  std::int32_t mode = ListFieldInteger(rt, arguments, ',', 7);
  if (mode <= 0 || mode > 0xFFFF) mode = default_mode;
  if (ListCount(arguments, ',') <= kSimpleAcceptFields || mode == kSimpleAcceptMode)
    return RunSimpleAccept(rt, arguments);
  // An accept program with a file: file maintenance registers it.
  if (!RegisteredProgram(rt, program_type::kAcceptRun))
    return SetErrorDetail(rt, RecordError(rt, 1, module::kExecRunTime, rc::kBadInputData,
                                          rc::kBadInputData),
                          "ACCEPT_PRC%"_tv);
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
