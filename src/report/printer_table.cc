/*
 * Builds the printer table once, a built-in type 0 record followed by whatever the table file
 * supplies, and serves single entries from it. Each lookup goes through LoadPrinterTable, which
 * returns early once the built flag in DeviceTable is set. The finished table lives in the string
 * area, so both stores must agree: the flag is set only after the text is stored.
 */
#include "report/printer_table.h"

#include <cstring>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "data/paths.h"
#include "data/stream_table.h"
#include "report/device_table.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kFileBytes = kPrinterFileTypes * kPrinterRecordSize;

// The built-in record of type 0: width 80, 72 lines per page, no sequences.
struct TypeZeroRecord {
  char bytes[kPrinterRecordSize] = {};
  constexpr TypeZeroRecord() {
    bytes[printer_entry::kWidth * kPrinterEntrySize] = 80;
    bytes[printer_entry::kLinesPerPage * kPrinterEntrySize] = 72;
  }
};
constexpr TypeZeroRecord kTypeZero;

// Reads up to kFileBytes of the table file from byte 160 on into `buf`;
// the count read (0 when there is no file or it is no longer than 160).
std::uint16_t ReadTableFile(Runtime& rt, char* buf) {
  ResultMark mark(rt.results());
  TextValue found = SearchPath(rt, FolderOfKind(rt, folder_kind::kDefault), kPrinterTableFile);
  if (found.missing() || found.empty()) return 0;
  StreamTable& streams = rt.store<StreamTable>();
  std::uint16_t s = streams.Open(found, open_flag::kReadOnly | open_flag::kQuiet);
  if (s >= StreamTable::kEntries) return 0;
  std::uint16_t got = streams.Read(s, kPrinterFileSkip, kFileBytes, buf, kFileBytes);
  (void)streams.Close(s);
  // The count becomes part of the table size and a copy length, so the failure value must not get
  // through as a number.
  return got == StreamTable::kFailed ? 0 : got;
}

TextValue StoredTable(Runtime& rt) {
  StringArea& sa = rt.strings();
  if (!sa.exists() || sa.Count(strlist::kMisc) <= kPrinterTableElement) return TextValue();
  return sa.Get(strlist::kMisc, kPrinterTableElement);
}

}  // namespace

Code LoadPrinterTable(Runtime& rt) {
  DeviceTable& devices = rt.store<DeviceTable>();
  if (devices.printer_table_built()) return rc::kOk;
  if (!rt.strings().exists() || !rt.results().exists()) return rc::kOutOfMemory;
  char file[kFileBytes];
  std::uint16_t got = ReadTableFile(rt, file);

  ResultMark mark(rt.results());
  TextValue table = rt.results().PushBytes(static_cast<std::uint16_t>(kPrinterRecordSize + got), 0);
  if (table.missing()) return table.code();
  // TopData addresses the text just pushed, so nothing else may be pushed before both copies are
  // done.
  char* dst = rt.results().TopData();
  std::memcpy(dst, kTypeZero.bytes, kPrinterRecordSize);
  if (got) std::memcpy(dst + kPrinterRecordSize, file, got);
  Code c = rt.strings().Set(strlist::kMisc, kPrinterTableElement, table);
  if (c) return c;
  devices.set_printer_table_built(true);
  return rc::kOk;
}

TextValue PrinterEntry(Runtime& rt, std::uint16_t entry, std::uint16_t type) {
  if (entry >= kPrinterEntries) return TextValue();
  TextValue table;
  if (LoadPrinterTable(rt) == rc::kOk) table = StoredTable(rt);
  if (table.size() < kPrinterRecordSize) {
    table = TextValue(kTypeZero.bytes, kPrinterRecordSize);
  }
  // The product needs 32 bits: type 683 gives 65568, which would wrap to 32 in 16 bits.
  std::uint32_t record = static_cast<std::uint32_t>(type) * kPrinterRecordSize;
  // If the file gave 200 bytes the table has 296: type 2 spans 192 to 288 and fits, while type 3
  // would end at 384 and so reads record 0.
  if (record + kPrinterRecordSize > table.size()) record = 0;
  const char* p = table.ptr + record + entry * kPrinterEntrySize;
  // Only trailing NULs are cut, so a NUL between other bytes stays in the sequence.
  std::uint16_t n = kPrinterEntrySize;
  while (n > 0 && p[n - 1] == '\0') --n;
  return TextValue(p, n);
}

std::uint8_t PrinterEntryByte(Runtime& rt, std::uint16_t entry, std::uint16_t type) {
  TextValue e = PrinterEntry(rt, entry, type);
  return e.empty() ? 0 : e.at(0);
}

}  // namespace vendalo
