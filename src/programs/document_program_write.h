// Reading and writing the document of a run: the lines of an existing
// document read into the line table, the summary's calculation over the
// lines, and the document written (header record, then the line records,
// with their relational updates).
//
// Writing order, so that a document is never left half-written by a
// refusal the program can foresee: every line must fit its record before
// anything is written; then the old lines of the document are deleted
// (their relational updates undone), the header record is inserted or
// saved, and the lines are inserted (their updates applied).  The files
// are committed afterwards.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;
struct DocumentRun;

// Reads the line records whose key begins with the document key into the
// line table from its current line on (at most maximum - current + 1);
// READLINS$ is evaluated after each.  0 or a code of 128 and up.
[[nodiscard]] Code ReadDocumentLines(Runtime& rt, DocumentRun& run);

// For each line: the line's cells in the lines file's record, _LNUM the line
// number, `expression` evaluated for effect.  0 or the first error.
[[nodiscard]] Code EvaluateOverLines(Runtime& rt, DocumentRun& run, TextValue expression);

// Writes the document (see above); SAVED$ of the summary runs on success.
[[nodiscard]] Code WriteDocument(Runtime& rt, DocumentRun& run);

}  // namespace vendalo
