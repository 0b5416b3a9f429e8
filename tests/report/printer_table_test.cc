/*
 * Checks how printer type records get from KVPRNP00.DAT into a string list element and back out as
 * entries of up to 8 bytes. A test puts its file in place before the first entry is read, because
 * that read builds the table and later reads reuse it. Entry shows one entry of one type, while
 * Table shows the whole stored text, with type 0 in front and the records of the file behind it. A
 * type without a whole record reads type 0, so a width of 80 or 72 lines per page shows that this
 * happened.
 */
#include "report/printer_table.h"

#include <gtest/gtest.h>

#include "report/device_test_support.h"

namespace vendalo {
namespace {

using testing_support::DeviceTest;

class PrinterTableTest : public DeviceTest {
 protected:
  std::string Entry(std::uint16_t e, std::uint16_t t) { return PrinterEntry(*rt, e, t).str(); }
  // Reads the stored element as it is, so a test reads an entry first to have the table built.
  std::string Table() { return rt->strings().Get(strlist::kMisc, kPrinterTableElement).str(); }
};

TEST_F(PrinterTableTest, WithoutTheFileOnlyTypeZero) {
  for (std::uint16_t type : {0, 1, 3, 6, 200}) {
    EXPECT_EQ(Entry(printer_entry::kWidth, type), "\x50") << type;
    EXPECT_EQ(Entry(printer_entry::kLinesPerPage, type), "\x48") << type;
    EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, type), 80) << type;
    EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kLinesPerPage, type), 72) << type;
    for (std::uint16_t e = 0; e < 10; ++e) EXPECT_EQ(Entry(e, type), "") << e;
  }
  EXPECT_EQ(Entry(12, 0), "");
  // Type 0 is NUL except for two bytes: width is entry 10, at offset 10 * 8 = 80, and lines per
  // page is entry 11, at 11 * 8 = 88. The stored text keeps its trailing NULs; they are dropped
  // when an entry is read.
  std::string zero(kPrinterRecordSize, '\0');
  zero[80] = 80;
  zero[88] = 72;
  EXPECT_EQ(Table(), zero);
}

TEST_F(PrinterTableTest, RecordsComeFromTheFileAfterItsFirst160Bytes) {
  Put("KVPRNP00.DAT",
      TableFile({{"\x1B\x0F", "\x12", "", "", "", "", "", "", "", "", "\x84", "\x42"},
                 {std::string("AB\0CD", 5), "12345678", "", "", "", "", "", "", "", "x", "", ""}}));
  EXPECT_EQ(Entry(0, 1), "\x1B\x0F");
  EXPECT_EQ(Entry(1, 1), "\x12");
  // 0x84 is above 127, so this also shows that the byte comes back unsigned, as 132.
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, 1), 0x84);
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kLinesPerPage, 1), 0x42);
  // Only trailing NUL bytes are removed; an entry holds 8 bytes at most.
  EXPECT_EQ(Entry(0, 2), std::string("AB\0CD", 5));
  EXPECT_EQ(Entry(1, 2), "12345678");
  EXPECT_EQ(Entry(9, 2), "x");
  // Type 2 has a whole record, so its empty width reads as 0; type 0 stands in for whole records,
  // not for single empty entries.
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, 2), 0);
  // A type beyond the table reads type 0.
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, 3), 80);
  EXPECT_EQ(Entry(0, 3), "");
  EXPECT_EQ(Table().size(), 3u * kPrinterRecordSize);
}

TEST_F(PrinterTableTest, PartialRecordReadsTypeZero) {
  std::string file = TableFile({{"\x1B", "", "", "", "", "", "", "", "", "", "\x84", "\x42"}});
  // A record takes 96 bytes, so these 40 do not make up a type.
  file += std::string(40, 'z');  // part of a record for type 2
  Put("KVPRNP00.DAT", file);
  EXPECT_EQ(Entry(0, 1), "\x1B");
  EXPECT_EQ(Entry(0, 2), "");
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, 2), 80);
}

TEST_F(PrinterTableTest, FileNoLongerThanItsHeaderGivesTypeZero) {
  Put("KVPRNP00.DAT", std::string(kPrinterFileSkip, 'j'));
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kWidth, 1), 80);
  EXPECT_EQ(Table().size(), kPrinterRecordSize);
}

TEST_F(PrinterTableTest, AtMostSixTypesAreRead) {
  std::string file(kPrinterFileSkip, 'j');
  for (int t = 1; t <= 9; ++t) {
    std::string r(kPrinterRecordSize, '\0');
    r[0] = static_cast<char>('0' + t);
    file += r;
  }
  Put("KVPRNP00.DAT", file);
  EXPECT_EQ(Entry(0, 6), "6");
  EXPECT_EQ(Entry(0, 7), "");
  // Type 0 and six records of the file make 7 * 96 = 672 bytes; records seven to nine are left
  // out.
  EXPECT_EQ(Table().size(), 7u * kPrinterRecordSize);
}

TEST_F(PrinterTableTest, FoundInTheDocumentFolder) {
  SetEnv(5, "\\Apps\\Vendalo");
  Put("\\Apps\\Vendalo\\KVPRNP00.DAT", TableFile({{"doc"}}));
  EXPECT_EQ(Entry(0, 1), "doc");
}

TEST_F(PrinterTableTest, BareNameWinsOverTheDocumentFolder) {
  SetEnv(5, "\\Apps");
  Put("\\Apps\\KVPRNP00.DAT", TableFile({{"doc"}}));
  Put("KVPRNP00.DAT", TableFile({{"root"}}));
  EXPECT_EQ(Entry(0, 1), "root");
}

TEST_F(PrinterTableTest, BuiltOnceOnFirstUse) {
  Put("KVPRNP00.DAT", TableFile({{"first"}}));
  EXPECT_EQ(Entry(0, 1), "first");
  Put("KVPRNP00.DAT", TableFile({{"second"}}));
  EXPECT_EQ(Entry(0, 1), "first");
  // An explicit load also leaves a table that is already built alone, so the second file is still
  // not seen.
  EXPECT_EQ(LoadPrinterTable(*rt), 0);
  EXPECT_EQ(Entry(0, 1), "first");
  EXPECT_EQ(rt->results().top(), 0);
  EXPECT_EQ(rt->error().code, 0) << "looking for the file records nothing";
}

TEST_F(PrinterTableTest, UnreadableFileCountsAsNone) {
  Put("KVPRNP00.DAT", TableFile({{"never"}}));
  faulty.FailAt(FaultyFileSystem::Op::kRead, 1, perr::kReadFault, true);
  EXPECT_EQ(Entry(0, 1), "");
  EXPECT_EQ(PrinterEntryByte(*rt, printer_entry::kLinesPerPage, 1), 72);
  EXPECT_EQ(rt->error().code, 0);
}

}  // namespace
}  // namespace vendalo
