#include "shell/runtime_entry.h"

#include <cstring>

#include "core/error_messages.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/variable_store.h"
#include "shell/command_line.h"
#include "shell/configuration.h"
#include "shell/environment.h"
#include "shell/first_command.h"
#include "shell/language_start.h"
#include "shell/subsystems.h"

namespace vendalo {

namespace {

// The first language of "EN,ES,FR,DE,IT", unless the host asked for another;
// configuration keeps it, and the catalog reads it when configuration
// releases the load.
constexpr TextValue kFirstLanguage = "EN"_tv;

std::string CopyOrEmpty(const char* s) { return s ? std::string(s) : std::string(); }

// Step 2.  The catalog load is held until configuration has named the
// language and the document folder (shell/language_start.h).
Code InitialiseRuntime(Runtime& rt, std::string_view language) {
  if (Code c = rt.CreateCoreStores()) return c;
  HoldCatalogLoad(rt);
  if (Code c = CreateVariables(rt)) return c;
  if (Code c = StartSubsystems(rt)) return c;
  return SetEnvironmentElement(rt, env::kLanguage,
                               language.empty() ? kFirstLanguage : TextValue::Of(language));
}

// Step 5.
Code TakeInCommandLine(Runtime& rt, std::u16string_view wide) {
  ResultMark mark(rt.results());
  TextValue line = WideToText(rt, wide);
  if (line.missing()) return mark.Release(line.code());
  line = CommandLineNormalForm(rt, line);
  if (line.missing()) return mark.Release(line.code());
  return mark.Release(SetEnvironmentElement(rt, env::kCommandLine, line));
}

// Steps 2 to 6; 0 or the first code.
Code StartUp(Runtime& rt, const RuntimeEntryArgs& args, const EntryState& entry) {
  if (Code c = InitialiseRuntime(rt, args.language)) return c;
  // Step 3: hook 0 (hook::kScreenFieldReader) stays empty until the
  // screen-field reader exists; the variable store then reads its own
  // variables only (lang/screen_field_hook.h).
  // Step 4: with the load held these are the built-in English texts;
  // configuration reads them again from the language's message file.
  if (Code c = SetLocaleTextsFromCatalog(rt)) return c;
  if (Code c = TakeInCommandLine(rt, args.command_line)) return c;
  return Configure(rt, entry);
}

}  // namespace

Code RuntimeEntry(Runtime& rt, const RuntimeEntryArgs& args) {
  EntryState& entry = rt.store<EntryState>();
  entry.instance = args.instance;
  entry.application_code = CopyOrEmpty(args.application_code);
  entry.description = CopyOrEmpty(args.description);
  entry.first_command = CopyOrEmpty(args.first_command);
  entry.start_flags = args.start_flags;
  entry.event_handler = args.event_handler;

  if (Code c = StartUp(rt, args, entry)) {
    if (c > 121) (void)ReportCode(rt, c);
    return c;
  }
  Code run_result = RunFirstCommand(rt, entry);
  return Shutdown(rt, run_result);
}

Code Shutdown(Runtime& rt, Code run_result) {
  Code exit_answer = 0;
  if (rt.has_store<EntryState>()) {
    const EntryState& entry = rt.store<EntryState>();
    if (entry.event_handler) exit_answer = entry.event_handler(rt, kExitEvent);
  }
  // Subsystem blocks go first, so that the leak check at the end sees only
  // what was really forgotten.
  Code released = StopSubsystems(rt);
  if (Code g = rt.ReleaseCoreStores(); !released) released = g;
  return ExitCode(run_result, exit_answer, released);
}

}  // namespace vendalo
