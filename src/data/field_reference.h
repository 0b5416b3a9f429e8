// Field references: a field named in expressions and definitions as
// FIELD{FILE}, the closing brace being the last character.
//
// FILE is a file name or number as FileNumberOfName reads it (empty: the
// current file).  FIELD is a field name of that file, compared exactly, or
// else a field number written in decimal digits.  "{FILE}" with nothing
// before the brace names the file without a field.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "data/dictionary.h"

namespace vendalo {

class Runtime;

struct FieldRef {
  std::uint16_t file = 0;
  std::uint16_t field = 0;  // 0 when only the file is named
  // The field's entry when the field exists; for a file-only reference (or
  // a number beyond the file's fields) only `type` is set, to "N".
  FieldEntry descriptor;
};

// 0 and *out; 147 (SINTAXERROR, detail "Field:" and the reference) when the
// braces are missing or misplaced or FIELD is neither a field name nor a
// non-zero number; 161 (FILEOUTBOUND) when FILE gives 0 or a number above
// the file count.  A field number above the file's field count is accepted
// here; using it gives 168.
[[nodiscard]] Code ResolveFieldReference(Runtime& rt, TextValue reference, FieldRef* out);

}  // namespace vendalo
