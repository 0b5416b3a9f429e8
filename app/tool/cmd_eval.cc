// vendalo-tool eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR]
// [--app DIR] EXPR...: evaluates each expression in turn in one freshly
// started runtime (core stores, the variables with their defaults, the
// language, the locale texts of environment element 0 and the built-in
// functions), so variables persist from one expression to the next.  As for
// vendalo, --root names the device root and --app the application folder in
// it, which is the document folder of built-ins that touch files.  One line
// per expression:
//   N <number>        a number, written with _PRECIS decimals
//   T <text>          a text (escaped)
//   E <code> <name>   a code of 122 or more, with the code's name
// and with --detail, after an E line, "  detail: <error detail>".
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/builtin_table.h"
#include "lang/evaluator.h"
#include "lang/locale_texts.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/host_file_system.h"
#include "platform/host_options.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR] [--app DIR] EXPR...";

// Start-up as the application's runtime entry does it, up to the locale
// texts: core stores, variables, language, element 0 from messages 0019 and
// 0117 of that language.
Code StartRuntime(Runtime& rt, const std::string& language, const std::string& documents) {
  if (Code c = rt.CreateCoreStores()) return c;
  if (Code c = CreateVariables(rt)) return c;
  if (Code c = RegisterBuiltins(rt)) return c;
  if (Code c = rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder,
                                TextValue::Of(documents)))
    return c;
  if (Code c = rt.strings().Set(strlist::kEnvironment, kEnvLanguage, TextValue::Of(language)))
    return c;
  ResultMark mark(rt.results());
  // A copy: the second message may load the catalog into the string area.
  TextValue numbers = rt.results().PushCopy(CatalogMessage(rt, "0019"_tv));
  if (numbers.missing()) return numbers.code();
  TextValue dates = CatalogMessage(rt, "0117"_tv);
  return SetLocaleTexts(rt, numbers, dates);
}

void PrintOne(Runtime& rt, const char* expression, bool detail) {
  ClearErrorRecord(rt);
  DeleteErrorDetail(rt);
  ResultMark mark(rt.results());
  Code r = Evaluate(rt, TextValue::Of(expression));
  if (r >= rc::kUserCanceled) {
    std::printf("E %u %s\n", static_cast<unsigned>(r), std::string(CodeName(r).view()).c_str());
    if (detail) std::printf("  detail: %s\n", Escape(ErrorDetail(rt).view()).c_str());
    return;
  }
  TextValue top = rt.results().TopText();
  if (r == kTextResult) {
    std::printf("T %s\n", Escape(top.view()).c_str());
    return;
  }
  std::printf("N %s\n", Escape(NumberToText(rt, ResultStack::AsNumber(top)).view()).c_str());
}

int RunEval(int argc, char** argv) {
  std::string language = "EN";
  std::string root_option, app_option;
  bool detail = false;
  bool fixed_now = false;
  DateTime now;
  int i = 1;
  for (; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--detail") == 0) {
      detail = true;
    } else if (std::strcmp(a, "--root") == 0 && i + 1 < argc) {
      root_option = argv[++i];
    } else if (std::strcmp(a, "--app") == 0 && i + 1 < argc) {
      app_option = argv[++i];
    } else if (std::strcmp(a, "--lang") == 0 && i + 1 < argc) {
      language = argv[++i];
    } else if (std::strcmp(a, "--now") == 0 && i + 1 < argc) {
      if (!ParseFixedNow(argv[++i], &now)) {
        std::fprintf(stderr, "eval: not a date YYYYMMDD: %s\n", argv[i]);
        return 2;
      }
      fixed_now = true;
    } else if (std::strcmp(a, "--") == 0) {
      ++i;
      break;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
    return 2;
  }
  // Without --root or --app the files are the process default's (over
  // VENDALO_ROOT, else the current directory).
  std::unique_ptr<HostFileSystem> files;
  std::string documents, error;
  if (!root_option.empty() || !app_option.empty()) {
    const std::string root = DeviceRoot::ChooseFolder(root_option);
    if (PlatformError e = HostFileSystem::Create(root, &files)) {
      std::fprintf(stderr, "eval: cannot use '%s' as the device root (platform error %d)\n",
                   root.c_str(), static_cast<int>(e));
      return 2;
    }
    if (!app_option.empty() &&
        !ResolveApplicationFolder(files->root(), app_option, &documents, &error)) {
      std::fprintf(stderr, "eval: %s\n", error.c_str());
      return 2;
    }
  }
  FixedClock clock(now);
  Platform platform;
  platform.files = files.get();
  if (fixed_now) platform.clock = &clock;
  Runtime rt(platform);
  if (Code c = StartRuntime(rt, language, documents)) {
    std::fprintf(stderr, "eval: the runtime cannot start (code %u)\n", static_cast<unsigned>(c));
    return 1;
  }
  for (; i < argc; ++i) PrintOne(rt, argv[i], detail);
  std::fflush(stdout);
  (void)ReleaseVariables(rt);
  (void)rt.ReleaseCoreStores();
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(eval, "eval",
                     "eval [--now YYYYMMDD] [--lang XX] [--detail] [--root DIR] [--app DIR] "
                     "EXPR...  evaluate expressions", RunEval);

}  // namespace vendalo::tool
