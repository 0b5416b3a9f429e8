/*
 * Keeps one error record and one detail text per runtime, the record in the runtime and the detail
 * in its string area. Every change to the record goes through RecordError, while the detail and
 * its source file name are set and deleted separately, so clearing one leaves the other.
 */
#include "core/error_record.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"

namespace vendalo {

Code RecordError(Runtime& rt, int condition, std::uint16_t module_no, Code code, Code value) {
  if (condition == 0) return 0;
  ErrorRecord& r = rt.error();
  // Condition 2 overwrites even a recorded error, which is how ClearErrorRecord can store code 0.
  if (condition == 2 || (r.code == 0 && code >= 128)) r = ErrorRecord{code, module_no};
  return value;
}

TextValue RecordErrorText(Runtime& rt, int condition, std::uint16_t module_no, Code code,
                          TextValue text) {
  (void)RecordError(rt, condition, module_no, code, code);
  // A warning also yields a missing text, although it leaves the record alone.
  if (condition != 0 && code != 0) return TextValue::Missing(code);
  return text;
}

void ClearErrorRecord(Runtime& rt) { (void)RecordError(rt, 2, 0, 0, 0); }

Code SetErrorDetail(Runtime& rt, Code code, TextValue text, bool append) {
  StringArea& sa = rt.strings();
  if (text.missing()) text = TextValue();
  TextValue old = sa.Get(strlist::kMisc, misc::kErrorDetail);
  if (!append || old.empty()) {
    // This also runs when appending to an empty detail, so SetErrorSource must come after this
    // call.
    rt.error_source().clear();
    (void)sa.Set(strlist::kMisc, misc::kErrorDetail, text);
    return code;
  }
  ResultMark mark(rt.results());
  std::uint16_t n = old.len;
  // Cut before the last carriage return while the detail is too long; a
  // long detail without one keeps its last 1024 characters' worth from the
  // start (it is cut at 1024).
  while (n > 1024) {
    std::uint16_t cr = 0xFFFF;
    for (std::uint16_t i = n; i-- > 0;) {
      if (old.ptr[i] == '\r') {
        cr = i;
        break;
      }
    }
    // With carriage returns at 1200 and 900, a 1500-character detail shrinks to 1200, then 900.
    n = (cr == 0xFFFF) ? 1024 : cr;
  }
  TextValue head = rt.results().PushConcat(TextValue(old.ptr, n), "\r\n"_tv);
  TextValue all = rt.results().PushConcat(head, text);
  // When the result stack is full, the new text is dropped before the old one.
  if (all.missing()) all = head.missing() ? TextValue(old.ptr, n) : head;
  (void)sa.Set(strlist::kMisc, misc::kErrorDetail, all);
  return code;
}

TextValue ErrorDetail(Runtime& rt) { return rt.strings().Get(strlist::kMisc, misc::kErrorDetail); }

void DeleteErrorDetail(Runtime& rt) {
  rt.error_source().clear();
  if (rt.strings().Count(strlist::kMisc) > misc::kErrorDetail)
    (void)rt.strings().Set(strlist::kMisc, misc::kErrorDetail, TextValue());
}

void SetErrorSource(Runtime& rt, TextValue file) {
  rt.error_source() = file.missing() ? std::string() : file.str();
}

TextValue ErrorSource(Runtime& rt) { return TextValue::Of(rt.error_source()); }

}  // namespace vendalo
