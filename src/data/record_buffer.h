// Record buffers: each dictionary file has one text in string list 6 (at
// index f - 1) of twice its record length.  The first half is the current
// record, the second half the saved record (the record as last read or
// saved).  A buffer of any other length is 169 (FILENOTINIT).  The loader
// makes the buffers; opening a file blanks it; the record operations of
// data/record_engine.h fill it.
//
// File numbers here are dictionary numbers; 0 is resolved to the current
// file (_CURFIL) by every operation.  Views follow the string-area lifetime
// (core/text_value.h): valid until the next change of the string area.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"
#include "data/data_constants.h"

namespace vendalo {

class Runtime;

// View of a part of the buffer: which 1 the current record, 2 the saved
// record, 3 both (the whole buffer).  Missing 168 for a file that is not
// declared, 169 for a buffer of the wrong length or another `which`.
TextValue RecordView(Runtime& rt, std::uint16_t f, int which);
// Copies `text` into the part (which 1, 2 or 3: both halves get it); a
// shorter text is padded with blanks, a longer one cut.
[[nodiscard]] Code SetRecord(Runtime& rt, std::uint16_t f, int which, TextValue text);
// which 3: both halves become blanks; which 2: both become blanks and the
// first byte of the current record becomes ESC (27), the deleted mark.
[[nodiscard]] Code ClearRecord(Runtime& rt, std::uint16_t f, int which);
// The current record copied to the saved half.
[[nodiscard]] Code KeepRecord(Runtime& rt, std::uint16_t f);
// The saved half copied back to the current record.
[[nodiscard]] Code UndoRecord(Runtime& rt, std::uint16_t f);
// True when the current record differs from the saved one (false when the
// buffer is not usable).
bool RecordChanged(Runtime& rt, std::uint16_t f);

// The text of field j (its bytes at its offset and width) of the current
// (which 1) or saved (2) record, copied to the result stack (return
// convention).  A file or field that fails CheckFileField gives a missing
// 168 (the check's code) and records 151 (BADFILENUMBER) under BufferFld,
// with the detail "(File:f, Field:j)"; a buffer of the wrong length gives
// a missing 169.
TextValue GetField(Runtime& rt, std::uint16_t f, std::uint16_t j, int which = half::kCurrent);
// Converts `value` to the stored form of the field's type letter and width
// (NormaliseInput of lang/field_types.h, then cut or padded to the width)
// and writes it into the current record.  Returns 0 or the failing code
// (168 from the check, the conversion's code); a failure also records 151
// under BufferFld unless an error is recorded already.
[[nodiscard]] Code SetField(Runtime& rt, std::uint16_t f, std::uint16_t j, TextValue value);
// Resolves FIELD{FILE} (data/field_reference.h), then SetField.  A
// reference that names only a file is 147.
[[nodiscard]] Code SetFieldByReference(Runtime& rt, TextValue reference, TextValue value);
// The key value of key k of the current record (a copy, return convention).
TextValue CurrentKeyValue(Runtime& rt, std::uint16_t f, std::uint16_t k);
// Cuts `text` into the widths of the fields in which key k's segments start
// and sets each of those fields in turn; stops at the first failure or when
// the text is used up.
[[nodiscard]] Code SetKeyFields(Runtime& rt, std::uint16_t f, std::uint16_t k, TextValue text);

}  // namespace vendalo
