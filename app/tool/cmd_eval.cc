// vendalo-tool eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR]
// [--app DIR] [--dict PREFIX] EXPR...: evaluates each expression in turn in
// one freshly started runtime (core stores, the variables with their
// defaults, the language, the locale texts of environment element 0, the
// built-in functions with those over data files, field references,
// relational updates and bracket substitution), so variables persist from
// one expression to the next.  As for vendalo, --root names the device root
// and --app the application folder in it, which is the document folder of
// built-ins that touch files.  With --dict, PREFIX is the application (its
// prefix begins every application file name) and its dictionary is loaded
// from the application folder, data files without a folder of their own
// being in "\My Documents", as start-up does; each file then has a variable
// named after it (lower case) holding its number.  Data files are closed
// (their indexes written) after the last expression.  One line per
// expression:
//   N <number>        a number, written with _PRECIS decimals
//   T <text>          a text (escaped)
//   E <code> <name>   a code of 122 or more, with the code's name
// and with --detail, after an E line, "  detail: <error detail>".
// The start-up and the line format are shared with `script`
// (tool/tool_runtime.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "data/open_files.h"
#include "data/record_lists.h"
#include "lang/variable_store.h"
#include "platform/device_root.h"
#include "shell/environment.h"
#include "tool/tool.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR] [--app DIR] [--dict PREFIX] "
    "EXPR...";

int RunEval(int argc, char** argv) {
  RuntimeOptions options;
  std::string error, prefix;
  int i = 1;
  while (i < argc) {
    if (TakeRuntimeOption(argc, argv, &i, &options, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "eval: %s\n", error.c_str());
      return 2;
    }
    if (std::strcmp(argv[i], "--dict") == 0 && i + 1 < argc) {
      prefix = argv[i + 1];
      i += 2;
      if (prefix.size() < 2) {
        std::fprintf(stderr, "eval: an application prefix has two characters: %s\n",
                     prefix.c_str());
        return 2;
      }
      continue;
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
  Runtime& rt = runtime.rt();
  if (!prefix.empty()) {
    if (Code c = LoadToolApplication(rt, prefix)) {
      std::fprintf(stderr, "eval: the dictionary of %s cannot be loaded: %u %s", prefix.c_str(),
                   static_cast<unsigned>(c), std::string(CodeName(c).view()).c_str());
      TextValue detail = ErrorDetail(rt);
      if (!detail.empty()) std::fprintf(stderr, " (%s)", Escape(detail.view()).c_str());
      std::fprintf(stderr, "\n");
      return 1;
    }
  }
  for (; i < argc; ++i) PrintEvaluation(rt, argv[i], options.detail);
  std::fflush(stdout);
  int result = 0;
  if (Code c = CloseAllDataFiles(rt)) {
    std::fprintf(stderr, "eval: closing the data files: %u %s\n", static_cast<unsigned>(c),
                 std::string(CodeName(c).view()).c_str());
    result = 1;
  }
  (void)ReleaseRecordLists(rt);
  return result;
}

}  // namespace

VENDALO_TOOL_COMMAND(eval, "eval",
                     "eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR] [--app DIR] "
                     "[--dict PREFIX] EXPR...  evaluate expressions", RunEval);

}  // namespace vendalo::tool
