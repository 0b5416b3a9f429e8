// The line writer: stores the lines of a document as records of a data
// file, each inserted with the save phase so that its relational updates
// run.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

// Fills the current record of `file` from line `line` (1-based) of the
// caller's line table; 0 or a code.
using FillLine = Code (*)(Runtime& rt, void* data, std::uint16_t file, std::uint16_t line);

// For line numbers 1 to `count`: the record of `file` (0: current) is
// blanked, _LNUM is set to the line number, the field "N_LINE" (when the
// file has one) to `first` + the line number, `fill` fills the rest, and
// the record is inserted by the save phase with operation 0x0500 (insert,
// then the relational updates of `selection`).  The first code of 128 or
// more ends the writer and is returned; otherwise 0.
[[nodiscard]] Code WriteDocumentLines(Runtime& rt, std::uint16_t file, TextValue selection,
                                      std::int32_t first, std::uint16_t count, FillLine fill,
                                      void* data);

}  // namespace vendalo
