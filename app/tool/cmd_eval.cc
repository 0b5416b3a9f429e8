// vendalo-tool eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR]
// [--app DIR] [--dict PREFIX] EXPR...: evaluates each expression in turn in
// one freshly started runtime (core stores, the variables with their
// defaults, the language, the locale texts of environment element 0, the
// built-in functions with those over data files, field references,
// relational updates and bracket substitution), so variables persist from
// one expression to the next.  The options and the start-up, with the
// dictionary of --dict, are shared with `script` (tool/tool_runtime.h).
// Data files are closed (their indexes written) after the last expression.
// One line per expression:
//   N <number>        a number, written with _PRECIS decimals
//   T <text>          a text (escaped)
//   E <code> <name>   a code of 122 or more, with the code's name
// and with --detail, after an E line, "  detail: <error detail>".
#include <cstdio>
#include <cstring>
#include <string>

#include "tool/tool.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] = "eval " VENDALO_TOOL_RUNTIME_OPTIONS " EXPR...";

int RunEval(int argc, char** argv) {
  RuntimeOptions options;
  std::string error;
  int i = 1;
  while (i < argc) {
    if (TakeRuntimeOption(argc, argv, &i, &options, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "eval: %s\n", error.c_str());
      return 2;
    }
    if (std::strcmp(argv[i], "--") == 0) ++i;
    break;
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
    return 2;
  }
  ToolRuntime runtime;
  if (int exit = runtime.Start(options, &error)) {
    std::fprintf(stderr, "eval: %s\n", error.c_str());
    return exit;
  }
  for (; i < argc; ++i) PrintEvaluation(runtime.rt(), argv[i], options.detail);
  std::fflush(stdout);
  if (int exit = runtime.Finish(&error)) {
    std::fprintf(stderr, "eval: %s\n", error.c_str());
    return exit;
  }
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(eval, "eval",
                     "eval " VENDALO_TOOL_RUNTIME_OPTIONS " EXPR...  evaluate expressions",
                     RunEval);

}  // namespace vendalo::tool
