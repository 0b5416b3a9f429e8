// The printer parameter table: for each printer type, the byte sequences
// that stand for the printer control characters and the default page size.
//
// Layout (held as element 0 of string list 9): one record of 96 bytes per
// printer type, type 0 first.  The type 0 record is built in (96 NUL bytes
// except byte 80, which is 80, and byte 88, which is 72); the records of
// types 1 and up are the file "KVPRNP00.DAT" from its byte 160 on (its
// first 160 bytes are not used).  The file is looked for under its bare
// name, then in the document folder; without it the table holds type 0
// alone.  Only types 1 to 6 can be asked for (report/device_spec.h), so at
// most six records are read from the file.
//
// A record holds 12 entries of 8 bytes; entry e of type t is the 8 bytes
// at t * 96 + e * 8 without its trailing NUL bytes.  A type whose record
// does not lie wholly in the table reads as type 0.
#pragma once

#include <cstdint>

#include "core/result_code.h"
#include "core/text_value.h"

namespace vendalo {

class Runtime;

inline constexpr TextValue kPrinterTableFile = "KVPRNP00.DAT"_tv;
inline constexpr std::uint16_t kPrinterTableElement = 0;  // of string list 9
inline constexpr std::uint16_t kPrinterRecordSize = 96;
inline constexpr std::uint16_t kPrinterEntrySize = 8;
inline constexpr std::uint16_t kPrinterEntries = 12;
inline constexpr std::uint16_t kPrinterFileSkip = 160;  // bytes of the file not used
inline constexpr std::uint16_t kPrinterFileTypes = 6;   // records read from the file

// Entries 0 to 9 replace the control characters 15, 18, 14, 20, 16, 17, 28,
// 29, 30, 31 (report/device_translation.h); the first byte of entry 10 is
// the default width and of entry 11 the default lines per page.
namespace printer_entry {
inline constexpr std::uint16_t kWidth = 10;
inline constexpr std::uint16_t kLinesPerPage = 11;
}  // namespace printer_entry

// Builds the table the first time it is called (later calls do nothing and
// answer 0).  0, or the code of the string area or the result stack when
// the table cannot be stored; the entries then read from the built-in type
// 0 record and the next call tries again.  A file that cannot be read
// counts as no file; nothing is recorded in the error record.
[[nodiscard]] Code LoadPrinterTable(Runtime& rt);

// Entry `entry` of printer type `type` (8 bytes at most), building the
// table first when needed.  A view into the string area or of static
// storage (lifetime rule of core/text_value.h); empty for an entry beyond
// 11.
TextValue PrinterEntry(Runtime& rt, std::uint16_t entry, std::uint16_t type);
// The first byte of an entry; 0 when it is empty.
std::uint8_t PrinterEntryByte(Runtime& rt, std::uint16_t entry, std::uint16_t type);

}  // namespace vendalo
