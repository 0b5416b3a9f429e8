#include "shell/runtime_entry.h"

#include <cstring>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "lang/locale_texts.h"
#include "lang/variable_store.h"
#include "shell/command_line.h"
#include "shell/configuration.h"
#include "shell/environment.h"
#include "shell/first_command.h"
#include "shell/subsystems.h"

namespace vendalo {

namespace {

// The first language of "EN,ES,FR,DE,IT", unless the host asked for another:
// the catalog reads element 4 from the first message on, so it is set before
// the locale texts are asked for, and configuration keeps it.
constexpr TextValue kFirstLanguage = "EN"_tv;

std::string CopyOrEmpty(const char* s) { return s ? std::string(s) : std::string(); }

// Step 2.
Code InitialiseRuntime(Runtime& rt, std::string_view language) {
  if (Code c = rt.CreateCoreStores()) return c;
  if (Code c = CreateVariables(rt)) return c;
  if (Code c = StartSubsystems(rt)) return c;
  return SetEnvironmentElement(rt, env::kLanguage,
                               language.empty() ? kFirstLanguage : TextValue::Of(language));
}

// Step 4: message 0019, NUL, message 0117, NUL, blank.
Code SetLocaleTextsFromCatalog(Runtime& rt) {
  ResultMark mark(rt.results());
  // A copy: asking for the next message may load the catalog into the
  // string area, which moves what a view of it points at.
  TextValue numbers = rt.results().PushCopy(CatalogMessage(rt, "0019"_tv));
  if (numbers.missing()) return mark.Release(numbers.code());
  TextValue dates = CatalogMessage(rt, "0117"_tv);
  if (dates.missing()) return mark.Release(dates.code());
  return mark.Release(SetLocaleTexts(rt, numbers, dates));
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
  if (Code c = SetLocaleTextsFromCatalog(rt)) return c;
  if (Code c = TakeInCommandLine(rt, args.command_line)) return c;
  if (Code c = Configure(rt, entry)) return c;
  // Step 4 ran before configuration named the document folder, so the
  // locale texts came from the built-in table; now the language's message
  // file can answer, and its month names and number settings take over.
  return SetLocaleTextsFromCatalog(rt);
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
