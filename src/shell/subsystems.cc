#include "shell/subsystems.h"

#include "core/runtime.h"
#include "data/field_operands.h"
#include "data/open_file_snapshots.h"
#include "data/open_files.h"
#include "data/record_lists.h"
#include "data/relational_updates.h"
#include "lang/builtin_table.h"
#include "lang/builtins_data.h"
#include "lang/variable_store.h"
#include "programs/help_files.h"
#include "programs/help_program.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "report/report_command.h"
#include "screen/bracket_substitution.h"
#include "screen/field_windows.h"
#include "screen/screen_links.h"
#include "screen/screen_record.h"
#include "screen/window_records.h"
#include "script/script_loader.h"
#include "shell/maintenance_program.h"

namespace vendalo {

Code StartSubsystems(Runtime& rt) {
  if (Code c = RegisterBuiltins(rt)) return c;
  if (Code c = RegisterDataBuiltins(rt)) return c;
  RegisterFieldOperands(rt);
  InstallRelationalUpdates(rt);
  RegisterBracketSubstitution(rt);
  RegisterScreens(rt);
  LinkSnapshotsToScripts(rt);
  RegisterProgram(rt, program_type::kHelp, &HelpProgram);
  RegisterFieldHelp(rt);
  RegisterProgram(rt, program_type::kReorg, &ReorgProgram);
  RegisterReports(rt);
  return rc::kOk;
}

Code StopSubsystems(Runtime& rt) {
  ForgetOpenMenus(rt);
  Code first = CloseAllDataFiles(rt);
  for (Code c : {ReleaseRecordLists(rt), ReleaseScripts(rt), ReleaseWindowRecords(rt),
                 ReleaseScreens(rt), ReleaseVariables(rt)}) {
    if (!first) first = c;
  }
  return first;
}

}  // namespace vendalo
