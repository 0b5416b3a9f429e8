// vendalo-tool report [--root DIR] [--app DIR] [--dict PREFIX] [--keys KEYS]
// [--flags N] [--screen FILE] COMMAND: runs the Report program headless, so
// that a report with a limits form can be tried (and tested) without a
// menu around it.  COMMAND is the text of a Report command ("FILE.PPN,n",
// a direct print, or the accept form).  With --flags the first form runs
// through Run report with those flags (4: capture the limits first).  The
// keys (the key-script text, docs/KEY_SCRIPTS.md) fill the limits forms;
// when they are used up an open form is asked to close.  With --screen the
// last screen is written to FILE.  Then the outcome in the eval format:
//   N <code>   the result code (E <code> <name> for 122 and above)
// Exit 0, 1 when the report failed, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/open_files.h"
#include "data/record_lists.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "report/report_command.h"
#include "screen/open_window.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"
#include "tool/tool.h"
#include "tool/headless_session.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "report " VENDALO_TOOL_RUNTIME_OPTIONS " [--keys KEYS] [--flags N] [--screen FILE] "
    "COMMAND";

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
  return 2;
}

// "FILE.PPN,n" split for Run report; false when the command is not that.
bool DefinitionForm(const std::string& command, std::string* file, int* section) {
  const std::size_t comma = command.find(',');
  if (comma == std::string::npos || command.find(',', comma + 1) != std::string::npos) return false;
  *file = command.substr(0, comma);
  *section = std::atoi(command.c_str() + comma + 1);
  return true;
}

int RunReportTool(int argc, char** argv) {
  RuntimeOptions options;
  std::string error, keys, screen_file, command;
  long flags = -1;
  int commands = 0;
  int i = 1;
  while (i < argc) {
    if (TakeRuntimeOption(argc, argv, &i, &options, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "report: %s\n", error.c_str());
      return 2;
    }
    const std::string a = argv[i];
    if ((a == "--keys" || a == "--screen" || a == "--flags") && i + 1 < argc) {
      if (a == "--flags") {
        char* end = nullptr;
        flags = std::strtol(argv[i + 1], &end, 10);
        if (*end || flags < 0 || flags > 7) return Usage();
      } else {
        (a == "--keys" ? keys : screen_file) = argv[i + 1];
      }
      i += 2;
      continue;
    }
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) return Usage();
    command = a;
    ++commands;
    ++i;
  }
  if (commands != 1) return Usage();
  std::string file;
  int section = 0;
  if (flags >= 0 && !DefinitionForm(command, &file, &section)) return Usage();
  HeadlessSession session;
  if (int exit = session.Start("report", options, keys, screen_file)) return exit;
  Runtime& rt = session.rt();
  // A window under the forms, as the menu that starts a report would be:
  // the limits form is shown again after every run, and a window stack
  // that ran empty would end the next form's loop at once.
  OpenWindowArgs below;
  below.kind = 3;
  below.role = WindowRole::kMaintenance;
  below.title = "Reports"_tv;
  const WindowHandle menu = OpenWindow(rt, below);
  Code c = 0;
  if (menu == kNoWindow) {
    c = rc::kWindowsControlError;
  } else if (flags >= 0) {
    c = RunReport(rt, TextValue::Of(file), static_cast<std::uint16_t>(section < 0 ? 0 : section),
                  static_cast<std::uint16_t>(flags));
  } else {
    c = RunReportCommand(rt, TextValue::Of(command));
  }
  if (c >= rc::kUserCanceled) {
    PrintCode(rt, c, options.detail);
  } else {
    std::printf("N %u\n", static_cast<unsigned>(c));
  }
  std::fflush(stdout);
  if (Code closed = session.Finish(); closed && c < 122) c = closed;
  return c >= 128 ? 1 : 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(report, "report",
                     "report " VENDALO_TOOL_RUNTIME_OPTIONS " [--keys KEYS] [--flags N] "
                     "[--screen FILE] COMMAND  run a Report command headless",
                     RunReportTool);

}  // namespace vendalo::tool
