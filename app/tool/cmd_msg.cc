// vendalo-tool msg CODE...: prints the catalog text of each code text
// ("0023", or "0011 Ja,Nein" given as one argument), one line each, as a
// freshly started runtime with the English language would show it.
#include <cstdio>
#include <string>

#include "core/catalog.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_value.h"
#include "tool/tool.h"

namespace vendalo::tool {
namespace {

int RunMsg(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: vendalo-tool msg CODE...\n");
    return 2;
  }
  Runtime rt;
  if (rt.CreateCoreStores() != rc::kOk ||
      rt.strings().Set(strlist::kEnvironment, kEnvLanguage, "EN"_tv) != rc::kOk ||
      // The document folder: the device root, as for `vendalo` without --app.
      rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\"_tv) != rc::kOk) {
    std::fprintf(stderr, "msg: cannot create the runtime stores\n");
    return 1;
  }
  for (int i = 1; i < argc; ++i) {
    TextValue code_text = TextValue::Of(argv[i]);
    std::string line = Escape(CatalogMessage(rt, code_text).view());
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

}  // namespace

VENDALO_TOOL_COMMAND(msg, "msg", "msg CODE...  catalog text of each code text", RunMsg);

}  // namespace vendalo::tool
