// What the maintenance window does to its file: the record operation of a
// button, the seek of the typed key, the switch to the next index and the
// search by fields.  Each returns 0 (or the warning it showed, counted as
// done) or a code of 128 or more, and the mode that follows in *mode.
//
// Record operation of button k:
//  1 SVE on a file with no record positioned is carried out as NEW;
//  2 the button's operation code, less the bits of VOIDMODE%;
//  3 PgUp or PgDn on a field with field flag 64: the field pages its own
//    list (rule 116, bit 64 of _SCRSTAT set meanwhile), nothing else;
//  4 DEL asks "Delete Record(s)?" (message 0025); No ends it;
//  5 a browse from index search writes nothing: what was typed into the
//    key is a prefix to browse by, not a change;  an operation that
//    writes, on a positioned record whose key in the buffer differs from
//    the key as read, shows "Key Updated Canceled" (message 0024), puts
//    the key back and goes on with code 0;
//  6 item 1 of RELOPT% (a code ends the operation);
//  7 the write part (RunRecordOperation with the high byte); after a
//    write the file is committed (its index is on disk) and SAVED$ runs;
//    then the read part: the navigation byte, repeated by the prefix rule
//    while the record read does not begin with the typed prefix (TOP
//    steps on forwards and BOT backwards; PRV and NXT end with "End of
//    file" on key 1, else step on); NEW evaluates item 2 of SET$;
//  8 results 1 to 121 are shown as the warning of message 0023;
//  9 fields shown with rule 230 after a browse that found a record (also
//    after a key change put back), else rule 1;
// 10 mode 3 after a browse that found a record, 8 after NEW, else 2.
#pragma once

#include <cstdint>

#include "core/result_code.h"

namespace vendalo {

class Runtime;

[[nodiscard]] Code ButtonRecordOperation(Runtime& rt, std::uint8_t k, std::uint8_t* mode);

// The typed key of the current index read exactly (a prefix of a key
// finds its first record); a blank key switches to the next index.
[[nodiscard]] Code SeekTypedKey(Runtime& rt, std::uint8_t* mode);

// The index number goes up by one, wrapping to 1 after the file's last
// key; it becomes the file's current key and its first field the current
// field.
[[nodiscard]] Code SwitchToNextIndex(Runtime& rt);

// An accept form of one field per field of the file ("Fields Selection");
// the condition it builds finds the first matching record.
[[nodiscard]] Code SearchByFields(Runtime& rt, std::uint8_t* mode);

// Shows element `code` of message 0023 as a warning (codes 1 to 121).
void ShowFileWarning(Runtime& rt, Code code);

}  // namespace vendalo
