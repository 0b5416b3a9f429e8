// vendalo-tool code N...: prints, for each result code, the code, the text
// of the code and the message of the code, separated by tabs, as a freshly
// started runtime with the English language and an empty error record
// would show them.
#include <cstdio>
#include <string>

#include "core/catalog.h"
#include "core/error_messages.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

// A decimal result code 0..65535; false for anything else.
bool ParseCode(const char* s, Code* out) {
  if (!*s) return false;
  unsigned long v = 0;
  for (const char* p = s; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    if (v > 0xFFFF) return false;
  }
  *out = static_cast<Code>(v);
  return true;
}

int RunCode(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vendalo-tool code N...\n");
    return 2;
  }
  Runtime rt;
  if (rt.CreateCoreStores() != rc::kOk ||
      rt.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv) != rc::kOk ||
      // The document folder: the device root, as for `vendalo` without --app.
      rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\"_tv) != rc::kOk) {
    std::fprintf(stderr, "code: cannot create the runtime stores\n");
    return 1;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    Code code = 0;
    if (!ParseCode(argv[i], &code)) {
      std::fprintf(stderr, "code: not a result code: %s\n", argv[i]);
      status = 2;
      continue;
    }
    ResultMark mark(rt.results());
    std::string text = Escape(TextOfCode(rt, code).view());
    std::string message = Escape(MessageOfCode(rt, code).view());
    std::printf("%u\t%s\t%s\n", static_cast<unsigned>(code), text.c_str(), message.c_str());
  }
  return status;
}

}  // namespace

VENDALO_TOOL_COMMAND(code, "code", "code N...  text and message of each result code", RunCode);

}  // namespace vendalo::tool
