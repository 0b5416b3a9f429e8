// vendalo-tool script FILE [--entry NAME] [eval's options] [EXPR...]: runs a
// procedure script in a freshly started runtime (with the options and the
// start-up of eval, tool/tool_runtime.h), then evaluates each expression in
// the same runtime, so they see the variables the script left.
//
// FILE is a device name, found as the runtime finds scripts: as it is,
// then in the application folder.  A host path is no device name: "/tmp/x"
// is "\tmp\x" of the device root, and when no such file is there the
// message names the root that was searched.  Without --entry the whole script runs;
// with it the entry point NAME of FILE.  Either way the run leaves a value
// (flag 2, as for EXEC$).  The first line is the run's outcome:
//   N <number> / T <text>   the value the run left in the script value
//                           list (T with an empty text when it left none,
//                           as after a RETURN that ends the run)
//   E <code> <name>         the code that ended the run, with --detail
//                           followed by "  detail: <error detail>"
// then one line per expression in the format of eval.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/error_record.h"
#include "core/string_area.h"
#include "lang/script_runner_hook.h"
#include "script/script_runner.h"
#include "script/script_store.h"
#include "platform/file_system.h"
#include "platform/platform_defaults.h"
#include "tool/tool.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

#define VENDALO_SCRIPT_USAGE \
  "script FILE [--entry NAME] " VENDALO_TOOL_RUNTIME_OPTIONS " [EXPR...]"
constexpr const char kUsage[] = VENDALO_SCRIPT_USAGE;

// Says on standard error where FILE was looked for, when it is not there.
void NoteWhereTheScriptWasSought(ToolRuntime& runtime, const std::string& file) {
  FileSystem& files = FilesOf(runtime.rt().platform());
  FileInfo info;
  if (files.Stat(file, &info) == perr::kOk) return;
  std::string in_app = runtime.app_folder() + "\\" + file;
  if (!runtime.app_folder().empty() && files.Stat(in_app, &info) == perr::kOk) return;
  std::fprintf(stderr, "script: no script '%s' in the device root '%s'%s%s%s\n", file.c_str(),
               runtime.root_folder().c_str(),
               runtime.app_folder().empty() ? "" : " nor in its folder ",
               runtime.app_folder().c_str(),
               file.starts_with('/') ? "; FILE is a device name, so a host path is taken inside "
                                       "the root (give --root the folder that holds it)"
                                     : "");
}

// Takes the common options and --entry; false at the first other argument
// (a lone "--" is passed over and ends the options).
bool TakeOption(int argc, char** argv, int* i, RuntimeOptions* o, std::string* entry,
                std::string* error) {
  if (TakeRuntimeOption(argc, argv, i, o, error)) return true;
  if (!error->empty()) return false;
  if (std::strcmp(argv[*i], "--entry") == 0 && *i + 1 < argc) {
    *entry = argv[*i + 1];
    *i += 2;
    return true;
  }
  return false;
}

int RunScriptCommand(int argc, char** argv) {
  RuntimeOptions options;
  std::string entry, file, error;
  bool have_file = false;
  int i = 1;
  while (i < argc) {
    if (TakeOption(argc, argv, &i, &options, &entry, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "script: %s\n", error.c_str());
      return 2;
    }
    if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      if (!have_file) continue;
      break;
    }
    if (have_file) break;  // the first expression
    file = argv[i++];
    have_file = true;
  }
  if (!have_file) {
    std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
    return 2;
  }

  ToolRuntime runtime;
  if (int exit = runtime.Start(options, &error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return exit;
  }
  Runtime& rt = runtime.rt();
  StringArea& sa = rt.strings();
  const std::uint16_t values = sa.Count(strlist::kScriptValues);
  Code c = RunScript(rt, TextValue::Of(entry), TextValue::Of(file), run_flag::kLeaveValue);
  if (c == rc::kFileNotFound) NoteWhereTheScriptWasSought(runtime, file);
  if (c) {
    PrintCode(rt, c, options.detail);
  } else {
    ResultMark mark(rt.results());
    TextValue value;
    bool number = false;
    if (sa.Count(strlist::kScriptValues) > values) {
      number = rt.store<ScriptStore>().last_value_kind == 0;
      value = sa.PopValue(strlist::kScriptValues);
    }
    std::printf("%s %s\n", number ? "N" : "T", Escape(value.view()).c_str());
  }
  for (; i < argc; ++i) PrintEvaluation(rt, argv[i], options.detail);
  std::fflush(stdout);
  if (int exit = runtime.Finish(&error)) {
    std::fprintf(stderr, "script: %s\n", error.c_str());
    return exit;
  }
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(script, "script",
                     VENDALO_SCRIPT_USAGE "  run a procedure script; FILE is a device name, "
                     "looked for in the device root, then in the application folder",
                     RunScriptCommand);

}  // namespace vendalo::tool
