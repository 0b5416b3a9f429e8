#include "data/record_buffer.h"

#include <cstring>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/field_reference.h"
#include "lang/field_types.h"
#include "lang/numbers.h"

namespace vendalo {

namespace {

// Public operations resolve the file number before they call the helpers below, which index the
// buffer list with f - 1 and so need a real number.
std::uint16_t Resolve(Runtime& rt, std::uint16_t f) { return f == 0 ? CurrentFile(rt) : f; }

// The whole buffer of file f and its record length; missing 168 or 169.
TextValue Buffer(Runtime& rt, std::uint16_t f, std::uint16_t* length) {
  FileEntry e;
  if (!GetFileEntry(rt, f, &e)) return TextValue::Missing(rc::kDataOutBound);
  *length = e.record_length;
  // The list may hold fewer buffers than there are declared files, so its count is checked before
  // f - 1 is used as an index.
  if (rt.strings().Count(datalist::kRecordBuffers) < f)
    return TextValue::Missing(rc::kFileNotInit);
  TextValue b = rt.strings().Get(datalist::kRecordBuffers, f - 1);
  // Every offset into the halves rests on this exact size: a record length of 120 needs 240 bytes.
  // A record length of 0 passes with an empty buffer, so callers must allow for it.
  if (b.size() != 2u * e.record_length) return TextValue::Missing(rc::kFileNotInit);
  return b;
}

// Copies the buffer to the result stack, lets `edit` change the copy
// (edit(bytes, record length)) and stores it back.
template <class Edit>
Code EditBuffer(Runtime& rt, std::uint16_t f, Edit edit) {
  // The edit gets the bytes of the copy in place and may touch only the 2 * length bytes there; it
  // cannot change the size, so the stored buffer keeps its two equal halves. If the copy cannot be
  // made, the stored buffer stays as it was.
  std::uint16_t length = 0;
  TextValue b = Buffer(rt, f, &length);
  if (b.missing()) return b.code();
  ResultMark mark(rt.results());
  TextValue copy = rt.results().PushCopy(b);
  if (copy.missing()) return mark.Release(copy.code());
  edit(rt.results().TopData(), length);
  return mark.Release(rt.strings().Set(datalist::kRecordBuffers, f - 1, copy));
}

// Fills exactly `length` bytes, so nothing of an older, longer value remains: "AB" into 5 bytes
// gives "AB" and three blanks, and a longer text is cut.
void CopyPadded(char* to, std::uint16_t length, TextValue text) {
  std::uint16_t n = text.size() < length ? text.size() : length;
  if (n) std::memcpy(to, text.data(), n);
  std::memset(to + n, ' ', length - n);
}

// Records the error first and then adds a detail such as "(File:3, Field:9)". When the detail
// cannot be formatted, the error stands without it.
Code FieldFailure(Runtime& rt, std::uint16_t f, std::uint16_t j) {
  (void)RecordError(rt, 1, module::kBufferFld, rc::kBadFileNumber, rc::kBadFileNumber);
  ResultMark mark(rt.results());
  TextValue detail = TextFormat(rt, 64, "(File:%u, Field:%u)", f, j);
  if (detail.present()) (void)SetErrorDetail(rt, rc::kBadFileNumber, detail);
  return rc::kBadFileNumber;
}

bool IsNumericType(char type) { return type == 'N' || (type >= '1' && type <= '9'); }

// Significant digits before the decimal point, and whether a "-" is there.
void IntegerDigits(TextValue t, std::uint16_t* digits, bool* negative) {
  *digits = 0;
  *negative = false;
  // Zeros count only after the first other digit, and characters that are not digits are skipped:
  // "-00120.50" gives 3 digits and a minus sign.
  bool leading = true;
  for (std::uint16_t i = 0; i < t.size() && t[i] != '.'; ++i) {
    char c = t[i];
    if (c == '-') *negative = true;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++*digits;
  }
}

// The stored form of a number keeps every integer digit and the sign of
// the typed value (the edit mask alone would drop what does not fit).
bool NumberFits(Runtime& rt, TextValue typed, TextValue stored) {
  // A typed "-12345" stored as "2345" has 4 digits where 5 are wanted and is refused. Lost
  // decimals do not matter, as counting stops at the point.
  ResultMark mark(rt.results());
  TextValue clean = CleanTypedNumber(rt, typed);
  // Typed text that cannot be cleaned gives nothing to compare, so this check does not object to
  // it.
  if (clean.missing()) return true;
  std::uint16_t want = 0, have = 0;
  bool minus = false, kept_minus = false;
  IntegerDigits(clean, &want, &minus);
  IntegerDigits(stored, &have, &kept_minus);
  // The whole number is scanned, decimals included: "-0.00" may lose its sign in storage, but
  // "-0.5" may not.
  bool zero = true;
  for (std::uint16_t i = 0; i < clean.size(); ++i)
    if (clean[i] >= '1' && clean[i] <= '9') zero = false;
  return have >= want && (!minus || zero || kept_minus);
}

}  // namespace

// The result points into the stored buffer and is not a copy. With a record length of 120 the
// current half is bytes 0 to 119 and the saved half 120 to 239.
TextValue RecordView(Runtime& rt, std::uint16_t f, int which) {
  f = Resolve(rt, f);
  std::uint16_t length = 0;
  TextValue b = Buffer(rt, f, &length);
  if (b.missing()) return b;
  switch (which) {
    case half::kCurrent:
      return TextValue(b.data(), length);
    case half::kSaved:
      return TextValue(b.data() + length, length);
    case half::kBoth:
      return b;
    default:
      return TextValue::Missing(rc::kFileNotInit);
  }
}

Code SetRecord(Runtime& rt, std::uint16_t f, int which, TextValue text) {
  if (text.missing()) return text.code();
  if (which < half::kCurrent || which > half::kBoth) return rc::kFileNotInit;
  f = Resolve(rt, f);
  ResultMark mark(rt.results());
  if (which == half::kBoth) {
    // Both halves are new: the buffer is made afresh above the text (which
    // may be a view of the buffer itself) and stored.
    std::uint16_t length = 0;
    TextValue b = Buffer(rt, f, &length);
    if (b.missing()) return mark.Release(b.code());
    TextValue fresh = rt.results().PushBytes(static_cast<std::uint16_t>(2u * length), ' ');
    if (fresh.missing()) return mark.Release(fresh.code());
    char* p = rt.results().TopData();
    CopyPadded(p, length, text);
    CopyPadded(p + length, length, text);
    return mark.Release(rt.strings().Set(datalist::kRecordBuffers, f - 1, fresh));
  }
  // The text may be a view of this very buffer: work from a copy.
  TextValue source = rt.results().PushCopy(text);
  if (source.missing()) return mark.Release(source.code());
  return mark.Release(EditBuffer(rt, f, [&](char* b, std::uint16_t length) {
    if (which & half::kCurrent) CopyPadded(b, length, source);
    if (which & half::kSaved) CopyPadded(b + length, length, source);
  }));
}

// Both accepted values blank the entire buffer. kSaved also puts kDeletedMark in byte 0, which is
// the first byte of the current half; kCurrent alone is refused.
Code ClearRecord(Runtime& rt, std::uint16_t f, int which) {
  if (which != half::kSaved && which != half::kBoth) return rc::kFileNotInit;
  f = Resolve(rt, f);
  return EditBuffer(rt, f, [&](char* b, std::uint16_t length) {
    std::memset(b, ' ', 2u * length);
    if (which == half::kSaved && length > 0) b[0] = kDeletedMark;
  });
}

// Makes the current half the new saved state, after which RecordChanged gives false until the
// current half differs again.
Code KeepRecord(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  return EditBuffer(rt, f,
                    [](char* b, std::uint16_t length) { std::memcpy(b + length, b, length); });
}

Code UndoRecord(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  return EditBuffer(rt, f,
                    [](char* b, std::uint16_t length) { std::memcpy(b, b + length, length); });
}

// A buffer that cannot be obtained also gives false, so this result alone does not show that the
// file has a usable record.
bool RecordChanged(Runtime& rt, std::uint16_t f) {
  f = Resolve(rt, f);
  std::uint16_t length = 0;
  TextValue b = Buffer(rt, f, &length);
  if (b.missing()) return false;
  return std::memcmp(b.data(), b.data() + length, length) != 0;
}

TextValue GetField(Runtime& rt, std::uint16_t f, std::uint16_t j, int which) {
  f = Resolve(rt, f);
  if (Code c = CheckFileField(rt, f, j)) {
    (void)FieldFailure(rt, f, j);
    return TextValue::Missing(c);
  }
  FieldEntry field;
  (void)GetFieldEntry(rt, f, j, &field);
  // Any value other than kSaved reads the current half.
  TextValue record = RecordView(rt, f, which == half::kSaved ? half::kSaved : half::kCurrent);
  if (record.missing()) return record;
  // The field is copied at its full width, padding included, so the caller's text does not depend
  // on later edits of the buffer.
  return rt.results().PushCopy(TextSub(record, field.offset, field.width));
}

// Converts the value to the field's stored form, checks that a number lost nothing that matters,
// and only then writes to the current half, so a refused value leaves the record unchanged. The
// recorded error is kBadFileNumber, while the returned code is that of the step that failed.
Code SetField(Runtime& rt, std::uint16_t f, std::uint16_t j, TextValue value) {
  f = Resolve(rt, f);
  if (Code c = CheckFileField(rt, f, j)) {
    (void)FieldFailure(rt, f, j);
    return c;
  }
  FieldEntry field;
  (void)GetFieldEntry(rt, f, j, &field);
  ResultMark mark(rt.results());
  TextValue stored = NormaliseInput(rt, field.type, value, field.width);
  if (stored.present() && IsNumericType(field.type) && !NumberFits(rt, value, stored))
    stored = TextValue::Missing(rc::kDataOutBound);
  if (stored.missing()) {
    Code c = stored.code();
    (void)RecordError(rt, 1, module::kBufferFld, rc::kBadFileNumber, rc::kBadFileNumber);
    return mark.Release(c);
  }
  Code c = EditBuffer(rt, f, [&](char* b, std::uint16_t length) {
    // The sum is taken in 32 bits. With a record length of 120, a field at 115 of width 10 would
    // otherwise run 5 bytes into the saved half.
    if (static_cast<std::uint32_t>(field.offset) + field.width <= length)
      CopyPadded(b + field.offset, field.width, stored);
  });
  if (c) (void)RecordError(rt, 1, module::kBufferFld, rc::kBadFileNumber, rc::kBadFileNumber);
  return mark.Release(c);
}

Code SetFieldByReference(Runtime& rt, TextValue reference, TextValue value) {
  FieldRef ref;
  if (Code c = ResolveFieldReference(rt, reference, &ref)) return c;
  if (ref.field == 0) {
    ResultMark mark(rt.results());
    TextValue detail = rt.results().PushConcat("Field:"_tv, reference);
    if (detail.present()) (void)SetErrorDetail(rt, rc::kSyntaxError, detail);
    return rc::kSyntaxError;
  }
  return SetField(rt, ref.file, ref.field, value);
}

// The key is built from the current half, so it includes edits that have not been kept yet.
TextValue CurrentKeyValue(Runtime& rt, std::uint16_t f, std::uint16_t k) {
  f = Resolve(rt, f);
  TextValue record = RecordView(rt, f, half::kCurrent);
  if (record.missing()) return record;
  return KeyValue(rt, f, k, record);
}

// Cuts the text by the widths of the key's fields, in key order. With widths 4 and 6, "0012ABC"
// hands "0012" to the first field and "ABC" to the second. Fields after the end of the text keep
// their values, and when a field is refused, those before it stay written.
Code SetKeyFields(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text) {
  f = Resolve(rt, f);
  std::uint16_t fields[kMaxKeySegments];
  std::uint16_t count = 0;
  if (Code c = KeyFields(rt, f, k, fields, &count)) return c;
  ResultMark mark(rt.results());
  // The text may be a view of the record that SetField is about to replace, so the pieces are cut
  // from a copy.
  TextValue rest = rt.results().PushCopy(text);
  if (rest.missing()) return mark.Release(rest.code());
  for (std::uint16_t i = 0; i < count && !rest.empty(); ++i) {
    FieldEntry field;
    if (!GetFieldEntry(rt, f, fields[i], &field)) break;
    if (Code c = SetField(rt, f, fields[i], TextSub(rest, 0, field.width)))
      return mark.Release(c);
    rest = TextSub(rest, field.width);
  }
  return mark.Release(rc::kOk);
}

}  // namespace vendalo
