// Procedure scripts ("*.PRC"): each compiled by the runtime's own script
// loader and compiler and released again; a compile error's statement
// number is turned back into the line of the file.
#include <cstdlib>

#include "core/error_record.h"
#include "core/runtime.h"
#include "script/script_line.h"
#include "script/script_loader.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

// The file line of statement `statement` (1-based, statements only).
std::uint32_t LineOfStatement(const std::vector<std::string>& lines, std::uint32_t statement) {
  std::uint32_t seen = 0;
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    const ScriptLine l = ClassifyLine(TextValue::Of(lines[i]));
    if (l.kind == LineKind::kStatement || l.kind == LineKind::kEntryPoint) {
      if (l.kind == LineKind::kStatement) ++seen;
      if (seen == statement && l.kind == LineKind::kStatement) return i + 1;
    }
  }
  return 0;
}

// The statement number written after "in line " in a compiler detail.
std::uint32_t StatementInDetail(const std::string& detail) {
  const std::size_t at = detail.find("in line ");
  if (at == std::string::npos) return 0;
  return static_cast<std::uint32_t>(std::strtoul(detail.c_str() + at + 8, nullptr, 10));
}

// The detail with its escaped line breaks ("\\x0D\\x0A") made blanks.
std::string OneLine(const std::string& detail) {
  const std::string_view line_break = "\\x0D\\x0A";
  std::string out;
  for (std::size_t i = 0; i < detail.size();) {
    if (detail.compare(i, line_break.size(), line_break) == 0) {
      out += ' ';
      i += line_break.size();
    } else {
      out += detail[i++];
    }
  }
  return out;
}

}  // namespace

void LintScripts(LintContext& cx) {
  for (const std::string& file : cx.FilesMatching("*.PRC")) {
    std::vector<std::string> lines;
    if (!cx.ReadFileLines(file, &lines)) {
      cx.Problem(file, 0, rc::kFileNotFound, "the script cannot be read");
      continue;
    }
    std::string detail;
    const Code code = cx.CompileScript(file, &detail);
    if (code == rc::kOk) continue;
    const std::uint32_t line = LineOfStatement(lines, StatementInDetail(detail));
    // The detail's "\r\n" pieces, made one line.
    detail = OneLine(detail);
    cx.Problem(file, line, code, "the script does not compile: " + detail);
  }
}

}  // namespace vendalo
