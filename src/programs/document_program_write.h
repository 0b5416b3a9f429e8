// Reading and writing the document of a run: the lines of an existing
// document read into the line table, the summary's calculation over the
// lines, and the document written (header record, then the line records,
// with their relational updates).
//
// Writing order: the old line records of the document are deleted (their
// relational updates undone: the stock goes back), the header record is
// saved over the record of its key or inserted, then every line is inserted
// through the line writer (its updates applied: the stock goes down).  The
// files are committed afterwards.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "programs/document_keywords.h"

namespace vendalo {

class Runtime;
struct DocumentRun;

// Reads the line records whose key begins with the document key into the
// line table from its current line on (at most maximum - current + 1);
// READLINS$ is evaluated after each with _LNUM at the line.  The current
// line is put back and copied to _LNUM, the scan's status goes to _IER and
// the unsaved flag is cleared.  0 or a code of 128 and up.
[[nodiscard]] Code ReadRunLines(Runtime& rt, DocumentRun& run);

// FITCLC$: form.first once, then for each line the line's cells in the
// lines file's record, _LNUM the line number, form.each evaluated for
// effect.  0 or the first error.
[[nodiscard]] Code FitOverLines(Runtime& rt, DocumentRun& run, const FitForm& form);

// Writes the document (see above).  0 or the first code of 128 and up.
[[nodiscard]] Code WriteRunDocument(Runtime& rt, DocumentRun& run);

}  // namespace vendalo
