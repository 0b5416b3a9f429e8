/*
 * Collects lint problems in the order they are added and prints each as one line through Format,
 * which leaves out the line number when it is 0.
 */
#include "shell/lint_report.h"

#include "core/error_messages.h"

namespace vendalo {

void LintReport::Add(std::string file, std::uint32_t line, Code code, std::string message) {
  problems_.push_back({std::move(file), line, code, std::move(message)});
}

std::string LintReport::Format(const LintProblem& p) {
  std::string out = p.file;
  if (p.line) out += ":" + std::to_string(p.line);
  out += ": " + std::to_string(p.code) + " " + std::string(CodeName(p.code).view()) + ": " +
         p.message;
  return out;
}

void LintReport::Print(std::FILE* to) const {
  for (const LintProblem& p : problems_) std::fprintf(to, "%s\n", Format(p).c_str());
}

}  // namespace vendalo
