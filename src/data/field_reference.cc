/*
 * Turns a reference text into a file number, a field number and a descriptor. The file is settled
 * first, because the field name is looked up in that file. Malformed references leave through
 * BadReference, which attaches the text to the error.
 */
#include "data/field_reference.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"

namespace vendalo {

namespace {

Code BadReference(Runtime& rt, TextValue reference) {
  ResultMark mark(rt.results());
  TextValue detail = rt.results().PushConcat("Field:"_tv, reference);
  if (detail.present()) (void)SetErrorDetail(rt, rc::kSyntaxError, detail);
  return rc::kSyntaxError;
}

// A field number written in decimal digits (blanks around allowed); 0 when
// the text is anything else.
std::uint16_t FieldNumberText(TextValue t) {
  t = TextTrim(t);
  if (t.empty()) return 0;
  std::uint32_t n = 0;
  for (std::uint16_t i = 0; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    n = n * 10 + static_cast<std::uint32_t>(t[i] - '0');
    // Tested after each digit, so n cannot overflow: "65534" is accepted, "65535" gives 0.
    if (n > 0xFFFE) return 0;
  }
  return static_cast<std::uint16_t>(n);
}

}  // namespace

Code ResolveFieldReference(Runtime& rt, TextValue reference, FieldRef* out) {
  *out = FieldRef();
  std::uint16_t open = TextFindChar(reference, 0, '{', Scan::kPlain);
  std::uint16_t close = TextFindChar(reference, 0, '}', Scan::kPlain);
  // In "AB{C}" open is 2, close is 4 and the size is 5, so the file text is the one character at
  // 3.
  if (open == kNone || close == kNone || close + 1u != reference.size() || close < open)
    return BadReference(rt, reference);
  TextValue file_text = TextSub(reference, open + 1, static_cast<std::uint16_t>(close - open - 1));
  std::uint16_t f = FileNumberOfName(rt, file_text);
  if (f == 0 || f > FileCount(rt)) return rc::kFileOutBound;
  out->file = f;
  out->descriptor.type = 'N';
  if (open == 0) return rc::kOk;
  TextValue field_text = TextSub(reference, 0, open);
  // The name is tried before the number, so a field whose name is made of digits wins over the
  // field with that number.
  std::uint16_t j = FieldNumberOfName(rt, f, field_text);
  if (j == kNoField) j = FieldNumberText(field_text);
  if (j == 0) return BadReference(rt, reference);
  out->field = j;
  FieldEntry e;
  if (GetFieldEntry(rt, f, j, &e)) out->descriptor = e;
  return rc::kOk;
}

}  // namespace vendalo
