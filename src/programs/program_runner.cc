#include "programs/program_runner.h"

#include "core/catalog.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "programs/dispatcher.h"
#include "programs/program_types.h"

namespace vendalo {

void ForgetOpenMenus(Runtime& rt) { rt.store<ProgramTable>().menu_count = 0; }

void RegisterProgramRunner(Runtime& rt, ProgramRunner runner) {
  rt.store<ProgramTable>().runner = runner;
}

ProgramRunner RegisteredProgramRunner(Runtime& rt) { return rt.store<ProgramTable>().runner; }

void RegisterProgram(Runtime& rt, std::uint16_t type, Program program) {
  if (type >= 1 && type <= program_type::kCount) rt.store<ProgramTable>().programs[type] = program;
}

Program RegisteredProgram(Runtime& rt, std::uint16_t type) {
  if (type < 1 || type > program_type::kCount) return nullptr;
  return rt.store<ProgramTable>().programs[type];
}

Code RunProgram(Runtime& rt, std::uint16_t type, TextValue arguments, std::uint16_t mode) {
  Program program = RegisteredProgram(rt, type);
  if (!program) return ProcessNotDefined(rt, type);
  return program(rt, arguments, mode);
}

Code ProcessNotDefined(Runtime& rt, std::uint16_t type) {
  ResultMark mark(rt.results());
  TextValue detail = rt.results().PushCopy(CatalogMessageNumber(rt, 31));
  TextValue name = ProgramTypeName(type);
  const std::string& source = rt.store<ProgramTable>().command_source;
  if (name.empty() && !source.empty()) name = TextValue::Of(source);
  if (!detail.missing() && !name.empty()) {
    const TextValue open = rt.results().PushConcat(detail, " ("_tv);
    const TextValue named = rt.results().PushConcat(open, name);
    detail = rt.results().PushConcat(named, ")"_tv);
  }
  (void)RecordError(rt, 1, module::kExecRunTime, rc::kBadInputData, rc::kBadInputData);
  if (!detail.missing()) (void)SetErrorDetail(rt, rc::kBadInputData, detail);
  return mark.Release(rc::kBadInputData);
}

Code RunTypedCommand(Runtime& rt, TextValue text) {
  ResultMark mark(rt.results());
  ProgramTable& table = rt.store<ProgramTable>();
  if (!table.runner) table.runner = &Dispatch;
  const TypedCommand parsed = ParseTypedCommand(rt, text);
  if (parsed.code && parsed.code != rc::kBadInputData) return mark.Release(parsed.code);
  return mark.Release(table.runner(rt, CommandCode(parsed.type, parsed.code), parsed.arguments));
}

}  // namespace vendalo
