// Garbled printer tables and device specifications: whatever the table file
// or the device specification text holds, every entry and every parse answers,
// entries stay within their 8 bytes, the result stack is left as it was,
// and no block is left at shutdown (checked by the fixture).  The seed is
// fixed; VENDALO_FUZZ_ITERATIONS sets the number of inputs (default 2000),
// for longer runs under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "report/device_spec.h"
#include "report/device_table.h"
#include "report/device_test_support.h"
#include "report/printer_table.h"

namespace vendalo {
namespace {

using testing_support::DeviceTest;

int Iterations() {
  const char* e = std::getenv("VENDALO_FUZZ_ITERATIONS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 2000;
}

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() % 256);
  return s;
}

class PrinterTableFuzzTest : public DeviceTest {};

TEST_F(PrinterTableFuzzTest, GarbledTableFilesGiveBoundedEntries) {
  std::mt19937 rng(20250111);
  const int n = Iterations() / 4 + 1;
  for (int i = 0; i < n; ++i) {
    // Sizes around the interesting ones: the skipped head, whole and
    // partial records, more than six records, empty, oversized.
    static const std::size_t kSizes[] = {0, 1, 159, 160, 161, 255, 256, 257, 735, 736, 737, 5000};
    std::size_t size = kSizes[rng() % (sizeof kSizes / sizeof kSizes[0])];
    if (rng() % 4 == 0) size = rng() % 100000;
    const std::string data = RandomBytes(rng, size);
    Put("KVPRNP00.DAT", data);
    // Short reads are no errors: the table must still come out whole.  A
    // failed read counts as no file.
    bool read_fails = false;
    if (i % 5 == 0) {
      faulty.LimitReads(1 + rng() % 200);
      read_fails = rng() % 2;
      if (read_fails) faulty.FailAt(FaultyFileSystem::Op::kRead, 1 + rng() % 3, perr::kReadFault);
    }
    // Each round builds the table anew.
    rt->store<DeviceTable>().set_printer_table_built(false);
    const std::uint16_t top = rt->results().top();
    const Code c = LoadPrinterTable(*rt);
    faulty.Reset();
    EXPECT_EQ(c, 0);
    EXPECT_EQ(rt->results().top(), top);
    const TextValue table = rt->strings().Get(strlist::kMisc, kPrinterTableElement);
    EXPECT_GE(table.len, kPrinterRecordSize);
    EXPECT_LE(table.len, kPrinterRecordSize * (1 + kPrinterFileTypes));
    for (std::uint16_t type : {0, 1, 2, 3, 4, 5, 6, 7, 255, 65535}) {
      for (std::uint16_t e = 0; e <= kPrinterEntries; ++e) {
        const TextValue v = PrinterEntry(*rt, e, type);
        ASSERT_TRUE(v.present());
        ASSERT_LE(v.len, kPrinterEntrySize);
        if (e >= kPrinterEntries) {
          ASSERT_EQ(v.len, 0);
        }
        // A whole record of the file reads as it stands (trailing NULs off).
        const std::size_t at = kPrinterFileSkip + (type - 1u) * kPrinterRecordSize;
        if (!read_fails && type >= 1 && type <= kPrinterFileTypes && e < kPrinterEntries &&
            data.size() >= at + kPrinterRecordSize) {
          std::string want = data.substr(at + e * kPrinterEntrySize, kPrinterEntrySize);
          while (!want.empty() && want.back() == '\0') want.pop_back();
          ASSERT_EQ(v.str(), want) << "type " << type << " entry " << e;
        }
      }
      (void)PrinterEntryByte(*rt, printer_entry::kWidth, type);
    }
    EXPECT_EQ(rt->results().top(), top);
    if (HasFailure()) return;
  }
}

const char* const kSpecPieces[] = {
    "LPT1", "LPT7", "COM1:", "CON", "con", "PDF", "x.pdf", "a.PdF", "WINPRN", "lp0", "usb2",
    " ", "  ", "\t", "/LP", "/WD", "/ST", "/VW", "/lp", ":", "=", "66", "132", "0", "-5",
    "99999999999", "2147483648", "Y", "n", "\"", "\"a b\"", "'", ",", "\\", "/", ".", "/LP:",
    "/WD=", "/VW:Yes", "/ST:2", "/XX:1", "\xFF", "\x00",
};

std::string RandomSpec(std::mt19937& rng) {
  if (rng() % 100 == 0) return RandomBytes(rng, rng() % 65535);
  std::string s;
  for (int k = static_cast<int>(rng() % 16); k > 0; --k) {
    if (rng() % 10 == 0) {
      s += static_cast<char>(rng() % 256);
    } else {
      const char* p = kSpecPieces[rng() % (sizeof kSpecPieces / sizeof kSpecPieces[0])];
      s += p[0] ? std::string(p) : std::string(1, '\0');
    }
  }
  return s;
}

TEST_F(PrinterTableFuzzTest, GarbledDeviceSpecificationsParseWithinThemselves) {
  std::mt19937 rng(20250112);
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    const std::string text = RandomSpec(rng);
    const TextValue spec = TextValue::Of(text);
    ASSERT_TRUE(spec.present());
    const std::uint16_t top = rt->results().top();
    DeviceSpec d;
    const Code c = ParseDeviceSpec(*rt, spec, &d);
    EXPECT_TRUE(c == 0 || c == 145 || c == 163) << c;  // 163: a page length past 32767
    EXPECT_EQ(rt->results().top(), top);
    EXPECT_GE(d.step, 0);
    if (c == 0) {
      // The name is a view into the device specification, or the constant "CON".
      const bool inside = d.name.ptr >= spec.ptr && d.name.ptr + d.name.len <= spec.ptr + spec.len;
      EXPECT_TRUE(inside || d.name.Is("CON")) << ::testing::PrintToString(text);
      EXPECT_EQ(DeviceSpecName(spec).str(), d.name.str());
      const TextValue ext = DeviceNameExtension(d.name);
      EXPECT_LE(ext.len, d.name.len);
      EXPECT_NE(DeviceKind(*rt, d.name) & device_kind::kAny, 0);
      EXPECT_LE(PrinterTypeOf(d.name), 6);
    }
    EXPECT_NE(DeviceKindOf(spec, i % 2, i % 3 == 0) & device_kind::kAny, 0);
    EXPECT_EQ(rt->results().top(), top);
    if (HasFailure()) {
      ADD_FAILURE() << "spec: " << ::testing::PrintToString(text.substr(0, 200));
      return;
    }
  }
}

}  // namespace
}  // namespace vendalo
