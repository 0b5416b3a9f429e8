// Calculation files: text files of assignments («name=value», one or more
// per line) that an application evaluates at start-up and that WRITE
// updates.  The lines are joined with ";" into one expression list.
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Runs the calculation file `name`: its placeholders are replaced (%NAME%,
// data/paths.h), the file is looked for as named and then along the
// document folder (environment element 5), read whole with every line end
// replaced by ";" and evaluated for effect (lang/evaluator.h).
// Results: 0, or the evaluation's error (128 or more; lower codes count as
// success).  A missing file gives 0, or with `report` 164 (File Not Found)
// with the name after replacement as the error detail, recorded with
// module 11.  A file that cannot be read gives the reading's code.  Leaves
// nothing on the result stack.
[[nodiscard]] Code RunCalculationFile(Runtime& rt, TextValue name, bool report);

}  // namespace vendalo
