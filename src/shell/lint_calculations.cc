// Calculation files (prefix + "CLCUSR.DAT" and "CLCFIX.DAT"): the runtime
// joins their lines with ";" and evaluates them at start-up; here each
// line is only prepared, so nothing is assigned or written.
#include "core/text_ops.h"
#include "shell/lint_context.h"

namespace vendalo {

void LintCalculationFiles(LintContext& cx, std::string_view prefix) {
  for (const char* suffix : {"CLCUSR.DAT", "CLCFIX.DAT"}) {
    const std::string file = cx.FileNamed(std::string(prefix) + suffix);
    if (file.empty()) continue;
    std::vector<std::string> lines;
    if (!cx.ReadFileLines(file, &lines)) {
      cx.Problem(file, 0, rc::kFileNotFound, "the calculation file cannot be read");
      continue;
    }
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const TextValue line = TextTrim(TextValue::Of(lines[i]));
      if (!line.empty()) cx.CheckExpression(file, i + 1, line, "assignment");
    }
  }
}

}  // namespace vendalo
