// Message files ("KV_LANG_*.MSJ"): the catalog takes a line by the code
// in its first four characters, skips a line whose code is not above the
// previous one and ignores a file of too many lines.  Those are the
// mistakes reported here.
#include "core/catalog.h"
#include "core/catalog_builtin.h"
#include "core/text_ops.h"
#include "shell/lint_context.h"

namespace vendalo {

void LintMessageFiles(LintContext& cx) {
  for (const std::string& file : cx.FilesMatching("KV_LANG_*.MSJ")) {
    std::vector<std::string> lines;
    if (!cx.ReadFileLines(file, &lines)) {
      cx.Problem(file, 0, rc::kFileNotFound, "the message file cannot be read");
      continue;
    }
    if (lines.size() > Catalog::kMaxLines) {
      cx.Problem(file, 0, rc::kBadInputData,
                 std::to_string(lines.size()) + " lines: a message file of more than " +
                     std::to_string(Catalog::kMaxLines) + " lines is not used at all");
    }
    std::int32_t last = 0;
    std::uint32_t last_line = 0;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const std::int32_t code = TextInteger(TextSub(TextValue::Of(lines[i]), 0, 4));
      if (code <= 0) continue;
      if (code <= last) {
        cx.Problem(file, i + 1, rc::kBadInputData,
                   "message " + std::to_string(code) + " is not above message " +
                       std::to_string(last) + " of line " + std::to_string(last_line) +
                       ": the catalog skips it");
        continue;
      }
      if (code > kBuiltinLastCode) {
        cx.Problem(file, i + 1, rc::kBadInputData,
                   "the runtime has no message " + std::to_string(code) + " (0001 to " +
                       std::to_string(kBuiltinLastCode) + ")");
      }
      last = code;
      last_line = i + 1;
    }
  }
}

}  // namespace vendalo
