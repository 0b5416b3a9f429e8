#include "shell/interim_links.h"

#include <cstdio>

namespace vendalo {

Code InterimCreateVariables(Runtime& rt) { return rc::kOk; }

Code InterimReleaseVariables(Runtime& rt) { return rc::kOk; }

TextValue InterimMessage(Runtime& rt, TextValue code) {
  if (code.Is("0019")) return ".,'0123456789.-D',' NY','  ,NO,YES'"_tv;
  if (code.Is("0117"))
    return "'January,February,March,April,May,June,July,August,September,October,November,"
           "December','[M] [D],[Y]'"_tv;
  return TextValue();
}

Code InterimReportCode(Runtime& rt, Code code) {
  std::fprintf(stderr, "vendalo: error %u\n", static_cast<unsigned>(code));
  return rc::kOk;
}

}  // namespace vendalo
