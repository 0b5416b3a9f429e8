// Linting an application: every definition file of an application folder
// loaded with the runtime's own readers, without running the application,
// and every problem found reported (shell/lint_report.h).
//
// The runtime of a lint works over a file system that refuses every write,
// so a lint leaves the folder exactly as it found it: nothing is created
// (not even "\My Documents"), no data file is opened and no expression is
// evaluated.
#pragma once

#include <string>

#include "shell/lint_report.h"

namespace vendalo {

struct LintTarget {
  std::string root;  // host folder of the device root
  std::string app;   // the application folder in it (a device name; "" the root)
};

// Lints the application; false (with a message in `error`) when the folder
// cannot be used at all, true otherwise (the problems are in `report`).
bool LintApplication(const LintTarget& target, LintReport* report, std::string* error);

}  // namespace vendalo
