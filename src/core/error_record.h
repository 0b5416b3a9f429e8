// The error record and the error detail.
//
// The record remembers the first error (code 128 or more) since the last
// clear, with the number of the module that raised it; warnings are never
// recorded.  The detail text (string 9 of list 9) says what the error
// concerns: a file name, an expression, a feature.  Showing the message is
// the business of the outermost caller.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

struct ErrorRecord {
  Code code = 0;
  std::uint16_t module = 0;
};

// condition 0: records nothing and returns 0.  Otherwise, with condition 2
// or (nothing recorded yet and code >= 128) the record becomes
// {code, module}; returns `value`.
Code RecordError(Runtime& rt, int condition, std::uint16_t module_no, Code code, Code value);
// As RecordError; returns a missing text carrying `code` when the condition
// is not 0 and the code is not 0, else `text`.
TextValue RecordErrorText(Runtime& rt, int condition, std::uint16_t module_no, Code code,
                          TextValue text);
void ClearErrorRecord(Runtime& rt);

// Makes `text` the error detail, or with `append` adds it on a new line
// (an existing detail longer than 1024 characters is first cut before its
// last carriage returns).  Returns `code` unchanged so that callers can
// write `return SetErrorDetail(rt, 164, name, false);`.
Code SetErrorDetail(Runtime& rt, Code code, TextValue text, bool append = false);
// View of the current detail (string-area lifetime).
TextValue ErrorDetail(Runtime& rt);
void DeleteErrorDetail(Runtime& rt);

// The file the current detail is about, for the error box to name when the
// detail does not (a script's "in line 2" or "Line: 5").  A new detail
// (not one appended) and DeleteErrorDetail clear it.
void SetErrorSource(Runtime& rt, TextValue file);
// View of the source file name; empty when none is set.
TextValue ErrorSource(Runtime& rt);

}  // namespace vendalo
