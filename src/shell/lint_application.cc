/*
 * Starts a private runtime over a read-only view of the device, runs the checks over one
 * application folder and takes the runtime down again. The checks share a LintContext, through
 * which earlier ones leave work for later ones, so their order matters. Only a folder or runtime
 * that cannot be used makes the lint itself fail; what the checks find goes into the report.
 */
#include "shell/lint_application.h"

#include <memory>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/catalog.h"
#include "lang/variable_store.h"
#include "platform/device_root.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "platform/read_only_file_system.h"
#include "shell/environment.h"
#include "shell/lint_context.h"
#include "shell/subsystems.h"

namespace vendalo {

namespace {

// The stores the readers need, with the application folder as the
// document folder; nothing of the device is touched.
Code StartLintRuntime(Runtime& rt, const std::string& documents) {
  // The first failure ends the start and leaves the later stages undone. The document folder comes
  // last because it is stored in the string area, which needs the core stores.
  if (Code c = rt.CreateCoreStores()) return c;
  if (Code c = CreateVariables(rt)) return c;
  if (Code c = StartSubsystems(rt)) return c;
  return rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, TextValue::Of(documents));
}

void StopLintRuntime(Runtime& rt) {
  (void)StopSubsystems(rt);
  (void)rt.ReleaseCoreStores();
}

}  // namespace

bool LintApplication(const LintTarget& target, LintReport* report, std::string* error) {
  std::unique_ptr<HostFileSystem> host;
  if (PlatformError e = HostFileSystem::OpenExisting(target.root, &host)) {
    *error = "the device root '" + target.root + "' cannot be opened (platform error " +
             std::to_string(e) + ")";
    return false;
  }
  std::string documents;
  if (!target.app.empty() && !ResolveApplicationFolder(host->root(), target.app, &documents, error))
    return false;
  // files and platform are declared before rt and so outlive it, as rt works through them.
  ReadOnlyFileSystem files(host.get());
  Platform platform;
  platform.files = &files;
  Runtime rt(platform);
  if (Code c = StartLintRuntime(rt, documents)) {
    *error = "the runtime cannot start (code " + std::to_string(c) + ")";
    // Also called after a start that stopped halfway, so StopLintRuntime has to cope with stages
    // that never ran.
    StopLintRuntime(rt);
    return false;
  }
  LintContext cx(rt, *report, documents);
  const std::vector<std::string> dictionaries = cx.FilesMatching("??DICC.DAT");
  if (dictionaries.empty()) {
    // The lint goes on without a dictionary, so the remaining definition files are still checked.
    cx.Problem("DICC.DAT", 0, rc::kFileNotFound,
               "the folder has no dictionary (a file PPDICC.DAT, PP the application prefix)");
  }
  for (const std::string& dictionary : dictionaries) {
    const std::string prefix = dictionary.substr(0, 2);
    // The dictionary comes first because the calculation lines and later checks resolve their
    // field references against it.
    LintDictionary(cx, prefix);
    LintCalculationFiles(cx, prefix);
    if (Code c = SetEnvironmentElement(rt, env::kAppName, TextValue::Of(prefix))) {
      cx.Problem(dictionary, 0, c, "the application prefix cannot be set");
    }
    break;  // one application per folder: the first dictionary's
  }
  // Menus collect the screens, documents and reports they open. Documents must precede screens, to
  // which they add sections, and reports must precede templates, which they name.
  LintMenus(cx);
  LintDocuments(cx);
  LintScreens(cx);
  LintScripts(cx);
  LintReports(cx);
  LintTemplates(cx);
  LintHelp(cx);
  LintMessageFiles(cx);
  StopLintRuntime(rt);
  return true;
}

}  // namespace vendalo
