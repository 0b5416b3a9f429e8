// vendalo-tool print [--root DIR] [--app DIR] [--dict PREFIX] [--file NAME]
// [--key TEXT] [--settings DOCSETS] [--copies N] DEVICE DOCUMENT: prints a
// print document for template writers.  The runtime starts as for `eval`
// (tool/tool_runtime.h); with --dict the application's dictionary is
// loaded.  --file opens the data files of a comma list (each read only but
// the last, which is opened for update and becomes the current file, as
// FILESEL does); --key positions the current file on the first record of
// its current key at or after TEXT and makes TEXT the document key.  Then
// DOCUMENT is printed on DEVICE with the settings and the number of extra
// copies, and the device counters are printed as `vendalo-tool device`
// prints them:
//   <page> <line> <column> <lines per page> <width>
// or "E <code> <name>" (and with --detail the error detail) when the print
// ended with a code of 122 or more.  Exit 0 after a print, 1 when it failed,
// 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/error_messages.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/open_file_snapshots.h"
#include "data/open_files.h"
#include "data/record_engine.h"
#include "data/record_lists.h"
#include "lang/system_variables.h"
#include "report/print_document.h"
#include "tool/tool.h"
#include "tool/tool_runtime.h"

namespace vendalo::tool {
namespace {

constexpr const char kUsage[] =
    "print " VENDALO_TOOL_RUNTIME_OPTIONS " [--file NAME] [--key TEXT] "
    "[--settings DOCSETS] [--copies N] DEVICE DOCUMENT";

int Usage() {
  std::fprintf(stderr, "usage: vendalo-tool %s\n", kUsage);
  return 2;
}

struct PrintOptions {
  std::string prefix, files, key, settings;
  bool has_key = false;
  long copies = 0;
};

// Opens the files and positions the current one on the key.
Code Position(Runtime& rt, const PrintOptions& o) {
  if (!o.files.empty()) {
    Code c = OpenFileSnapshot(rt, TextValue::Of(o.files));
    if (c >= 128) return c;
  }
  if (!o.has_key) return 0;
  const std::uint16_t f = CurrentFile(rt);
  if (f == 0 || !IsFileOpen(rt, f)) return rc::kFileNotInit;
  Code c = Find(rt, f, CurrentKey(rt, f), TextValue::Of(o.key), navflag::kReadNear);
  return c >= 128 ? c : 0;
}

int RunPrint(int argc, char** argv) {
  RuntimeOptions options;
  PrintOptions o;
  std::string error;
  int i = 1;
  while (i < argc) {
    if (TakeRuntimeOption(argc, argv, &i, &options, &error)) continue;
    if (!error.empty()) {
      std::fprintf(stderr, "print: %s\n", error.c_str());
      return 2;
    }
    const std::string arg = argv[i];
    std::string* value = arg == "--dict" ? &o.prefix
                         : arg == "--file" ? &o.files
                         : arg == "--key" ? &o.key
                         : arg == "--settings" ? &o.settings
                                               : nullptr;
    if (value || arg == "--copies") {
      if (i + 1 >= argc) return Usage();
      if (value) {
        *value = argv[i + 1];
      } else {
        char* end = nullptr;
        o.copies = std::strtol(argv[i + 1], &end, 10);
        if (*end || o.copies < 0 || o.copies > 999) return Usage();
      }
      o.has_key = o.has_key || arg == "--key";
      i += 2;
      continue;
    }
    if (arg == "--") ++i;
    break;
  }
  if (argc - i != 2) return Usage();
  ToolRuntime runtime;
  if (int exit = runtime.Start(options, &error)) {
    std::fprintf(stderr, "print: %s\n", error.c_str());
    return exit;
  }
  Runtime& rt = runtime.rt();
  Code c = 0;
  if (!o.prefix.empty()) c = LoadApplication(rt, o.prefix);
  if (c == 0) c = Position(rt, o);
  if (c == 0) {
    PrintRequest r;
    r.device_spec = TextValue::Of(argv[i]);
    r.document = TextValue::Of(argv[i + 1]);
    r.settings = TextValue::Of(o.settings);
    r.key_text = TextValue::Of(o.key);
    r.key_given = o.has_key;
    r.copies = static_cast<std::uint16_t>(o.copies);
    c = PrintDocument(rt, r);
  }
  if (c >= 122) {
    PrintCode(rt, c, options.detail);
  } else {
    std::printf("%d %d %d %d %d\n", GetStateWord(rt, sysvar::kDevPag),
                GetStateWord(rt, sysvar::kDevLin), GetStateWord(rt, sysvar::kDevPos),
                GetStateWord(rt, sysvar::kDevHig), GetStateWord(rt, sysvar::kDevWid));
  }
  std::fflush(stdout);
  if (Code closed = CloseAllDataFiles(rt); closed && c < 122) c = closed;
  (void)ReleaseRecordLists(rt);
  return c >= 122 ? 1 : 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(print, "print",
                     "print " VENDALO_TOOL_RUNTIME_OPTIONS " [--file NAME] [--key TEXT] "
                     "[--settings DOCSETS] [--copies N] DEVICE DOCUMENT  print a print document",
                     RunPrint);

}  // namespace vendalo::tool
