/*
 * Prints a failure code on stderr; the print's own outcome is ignored.
 */
#include "shell/interim_links.h"

#include <cstdio>

namespace vendalo {

Code InterimReportCode(Runtime& rt, Code code) {
  std::fprintf(stderr, "vendalo: error %u\n", static_cast<unsigned>(code));
  return rc::kOk;
}

}  // namespace vendalo
