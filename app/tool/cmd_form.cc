// vendalo-tool form [--root DIR] [--app DIR] [--dict PREFIX] [--lang XX]
// [--now YYYYMMDD] [--detail] [--keys KEYS] [--screen FILE] SPEC: builds
// and runs an accept form headless, so that an application writer can try
// a form without writing a program around it.  SPEC is an accept
// specification, or "@NAME,SECTION" for a screen definition (NAME.PPN and
// NAME.PAN of the application folder; its data files are not opened).
// The keys (the key-script text, docs/KEY_SCRIPTS.md) fill the form; when
// they are used up the form is asked to close.  With --screen the last
// screen is written to FILE.  Then the outcome, one line each, in the eval
// format:
//   N <code>          the result code (or E <code> <name> for 122 and above)
//   T <value list>    the captured values, each in single quotes
//   T <condition>     the selection condition (empty without comparisons)
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/error_messages.h"
#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/open_files.h"
#include "data/record_lists.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/memory_window_system.h"
#include "screen/accept_form.h"
#include "screen/screen_record.h"
#include "screen/window_manager.h"
#include "screen/window_records.h"
#include "tool/tool.h"
#include "tool/headless_session.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "form " VENDALO_TOOL_RUNTIME_OPTIONS " [--keys KEYS] [--screen FILE] SPEC";

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n  SPEC: an accept specification or @NAME,SECTION\n",
               kUsage);
  return 2;
}

int RunForm(int argc, char** argv) {
  RuntimeOptions options;
  std::string error, keys, screen_file;
  std::string spec;
  int specs = 0;
  int i = 1;
  while (i < argc) {
    if (TakeRuntimeOption(argc, argv, &i, &options, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "form: %s\n", error.c_str());
      return 2;
    }
    const std::string a = argv[i];
    if ((a == "--keys" || a == "--screen") && i + 1 < argc) {
      (a == "--keys" ? keys : screen_file) = argv[i + 1];
      i += 2;
      continue;
    }
    if (a.size() > 2 && a.compare(0, 2, "--") == 0) return Usage();
    spec = a;
    ++specs;
    ++i;
  }
  if (specs != 1) return Usage();
  HeadlessSession session;
  if (int exit = session.Start("form", options, keys, screen_file)) return exit;
  Runtime& rt = session.rt();
  AcceptResult r;
  if (!spec.empty() && spec[0] == '@') {
    const std::string rest = spec.substr(1);
    const std::size_t comma = rest.find(',');
    const std::string name = rest.substr(0, comma);
    const int section = comma == std::string::npos ? 0 : std::atoi(rest.c_str() + comma + 1);
    r = RunScreenForm(rt, TextValue(), TextValue::Of(name), static_cast<std::uint16_t>(section));
  } else {
    r = RunAccept(rt, TextValue(), TextValue::Of(spec), true);
  }
  if (r.code >= rc::kUserCanceled) {
    PrintCode(rt, r.code, options.detail);
  } else {
    std::printf("N %u\n", static_cast<unsigned>(r.code));
  }
  std::printf("T %s\n", Escape(r.values.view()).c_str());
  std::printf("T %s\n", Escape(r.condition.view()).c_str());
  std::fflush(stdout);
  (void)session.Finish();
  return r.code >= 128 ? 1 : 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(form, "form",
                     "form " VENDALO_TOOL_RUNTIME_OPTIONS " [--keys KEYS] "
                     "[--screen FILE] SPEC  run an accept form headless",
                     RunForm);

}  // namespace vendalo::tool
