// The problems a lint of an application finds, one line each, in the form
// compilers use:
//   FILE:LINE: CODE NAME: message      (a problem on a line of a file)
//   FILE: CODE NAME: message           (a problem of the file as a whole)
// FILE is the definition file's name as it stands in the application
// folder, LINE counts from 1, CODE and NAME are the result code the
// runtime would meet and its name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/result_code.h"

namespace vendalo {

struct LintProblem {
  std::string file;
  std::uint32_t line = 0;  // 0: the file as a whole
  Code code = 0;
  std::string message;
};

class LintReport final {
 public:
  void Add(std::string file, std::uint32_t line, Code code, std::string message);
  const std::vector<LintProblem>& problems() const { return problems_; }
  bool clean() const { return problems_.empty(); }
  // A file the lint read (for the summary; each counts once).
  void CountFile(const std::string& name) { files_.insert(name); }
  int files() const { return static_cast<int>(files_.size()); }

  // The line of one problem (without the line end).
  static std::string Format(const LintProblem& p);
  // Every problem in the order found, each on its own line.
  void Print(std::FILE* to) const;

 private:
  std::vector<LintProblem> problems_;
  std::set<std::string> files_;
};

}  // namespace vendalo
