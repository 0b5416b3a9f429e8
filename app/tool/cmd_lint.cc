// vendalo-tool lint [--root DIR] APPDIR: loads every definition file of an
// application with the runtime's readers and reports each problem on a
// line of its own, "FILE:LINE: CODE NAME: message" (shell/lint_report.h).
// Exit status 1 when anything is wrong, 0 with a one-line summary when
// nothing is, 2 for a folder that cannot be used.  Without --root the
// application folder is the device root; with it, APPDIR is a folder of
// that root.  The folder is only read.
#include <cstdio>
#include <string>

#include "shell/lint_application.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] = "lint [--root DIR] APPDIR";

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
  return 2;
}

int RunLint(int argc, char** argv) {
  LintTarget target;
  std::string app;
  bool have_root = false, have_app = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      target.root = argv[++i];
      have_root = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage();
    } else if (!have_app) {
      app = a;
      have_app = true;
    } else {
      return Usage();
    }
  }
  if (!have_app) return Usage();
  if (have_root) {
    target.app = app;
  } else {
    target.root = app;
  }
  LintReport report;
  std::string error;
  if (!LintApplication(target, &report, &error)) {
    std::fprintf(stderr, "lint: %s\n", error.c_str());
    return 2;
  }
  report.Print(stdout);
  if (!report.clean()) {
    std::fprintf(stderr, "lint: %s: %zu problem(s) in %d file(s) read\n", app.c_str(),
                 report.problems().size(), report.files());
    return 1;
  }
  std::printf("lint: %s: %d file(s) read, no problems\n", app.c_str(), report.files());
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(lint, "lint",
                     "lint [--root DIR] APPDIR  report every problem of an application's "
                     "definition files",
                     RunLint);

}  // namespace vendalo::tool
