#include "programs/field_program_call.h"

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "programs/dispatcher.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/leave_check.h"

namespace vendalo {

Code CallProgramFromField(Runtime& rt, TextValue text, std::uint16_t default_type) {
  ResultMark mark(rt.results());
  const TextValue completed = CompleteWithDefaultType(rt, text, default_type);
  if (completed.missing()) return mark.Release(completed.code());
  const TypedCommand parsed = ParseTypedCommand(rt, completed);
  if (parsed.code && parsed.code != rc::kBadInputData) return mark.Release(parsed.code);
  switch (parsed.type) {
    case program_type::kExpEval:
      return mark.Release(EvaluateForEffect(rt, ListField(parsed.arguments, ',', 1)));
    case program_type::kMantMain:
      return mark.Release(RunProgram(rt, parsed.type, parsed.arguments,
                                     program_mode::kMaintenanceFromField));
    case program_type::kAccept:
    case program_type::kAcceptRun: {
      const std::int32_t field = GetStateWord(rt, sysvar::kCurEdFld);
      if (field > 0 && field <= 0xFFFF) {
        if (Code c = LeaveCheck(rt, static_cast<std::uint16_t>(field))) return mark.Release(c);
      }
      return mark.Release(RunAcceptRun(rt, parsed.arguments, program_mode::kAcceptFromField));
    }
    default:
      return mark.Release(rc::kSyntaxError);
  }
}

}  // namespace vendalo
