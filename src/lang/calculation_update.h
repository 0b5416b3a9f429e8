// Updating a calculation file (WRITE with position 65534): a comma list of
// assignments «name=expression,...» replaces the entries of those names.
#pragma once

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// The file is found as the calculation-file runner finds it (placeholders
// replaced, as named, then along the document folder); a file found
// nowhere is made in the first document folder (a bare name) or as named.
// Its current content «name=value;name=value;...» (lines count as ";") is
// read; the new content is every assignment of the list, in order, as
// name=value with the expression evaluated (a text quoted with TextQuote, a
// number written with _PRECIS decimals), followed by every old entry whose
// name was not assigned, unchanged, joined by ";".  The file is then
// rewritten with it and run as a calculation file (lang/calculation_file.h)
// with reporting on.
//
// Every expression is evaluated before the file is touched: when one
// fails (or an assignment has no name) its code is returned and the file
// keeps its old content.  Results: 0, 147 for an assignment without "=" or
// name, the evaluation's or the run's error, 131 when the file cannot be
// written whole.  Leaves nothing on the result stack.
[[nodiscard]] Code UpdateCalculationFile(Runtime& rt, TextValue name, TextValue assignments);

}  // namespace vendalo
