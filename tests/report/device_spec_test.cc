/*
 * Drives the steps that turn a device text into something a print can open: the text is split into
 * a name and options, the name gives a set of kind bits, and a port name gives a printer type or
 * serial line settings. Splitting, and the kind as the running system sees it, need the fixture's
 * runtime for its error record, environment list and state words. The other functions are called
 * with plain arguments alone.
 */
#include "report/device_spec.h"

#include <gtest/gtest.h>

#include "core/error_record.h"

#include "report/device_test_support.h"
#include "report/serial_device.h"

namespace vendalo {
namespace {

using namespace device_kind;
using testing_support::DeviceTest;

class DeviceSpecTest : public DeviceTest {};

TEST_F(DeviceSpecTest, NamesAndOptions) {
  struct Case {
    const char* spec;
    const char* name;
    int lines;  // -1: not given
    int width;  // -1: not given
    std::uint16_t step;
    bool view;
  } cases[] = {
      {"LPT3 /WD:40", "LPT3", -1, 40, 1, false},
      {"/LP:60", "CON", 60, -1, 1, false},
      {"", "CON", -1, -1, 1, false},
      {"COM1:9600,8,N,1", "COM1:9600,8,N,1", -1, -1, 1, false},
      {"LPT1 /LP:66 /WD:132", "LPT1", 66, 132, 1, false},
      {"LPT1 /WD=132 /LP=66", "LPT1", 66, 132, 1, false},
      {"  REPORT.TXT  /ST:2 /VW:y", "REPORT.TXT", -1, -1, 2, true},
      {"R.TXT /VW:Yes", "R.TXT", -1, -1, 1, true},
      {"R.TXT /VW:' yes'", "R.TXT", -1, -1, 1, true},
      {"R.TXT /VW:N", "R.TXT", -1, -1, 1, false},
      {"R.TXT /VW:", "R.TXT", -1, -1, 1, false},
      {"R.TXT /LP:-4 /WD:99999", "R.TXT", 0, 65535, 1, false},
      {"R.TXT /LP:abc", "R.TXT", 0, -1, 1, false},
      // Only the capital options end the name; the option lookup, like the
      // command line's, also finds a lower-case option.
      {"R.TXT /lp:5", "R.TXT /lp:5", 5, -1, 1, false},
      {"R.TXT /LP:", "R.TXT", -1, -1, 1, false},  // an empty value: not given
      {"R.TXT /XX:5", "R.TXT /XX:5", -1, -1, 1, false},
  };
  for (const Case& c : cases) {
    DeviceSpec s;
    ASSERT_EQ(ParseDeviceSpec(*rt, TextValue::Of(c.spec), &s), 0) << c.spec;
    EXPECT_EQ(s.name.str(), c.name) << c.spec;
    // The flags are checked apart from the values because a given option may carry 0: /LP:-4 and
    // /LP:abc both count as given with 0, while a bare /LP: does not.
    EXPECT_EQ(s.has_lines_per_page, c.lines >= 0) << c.spec;
    if (c.lines >= 0) {
      EXPECT_EQ(s.lines_per_page, c.lines) << c.spec;
    }
    EXPECT_EQ(s.has_width, c.width >= 0) << c.spec;
    // Width is clamped where page length is refused: /WD:99999 gives 65535, the most 16 bits hold.
    if (c.width >= 0) {
      EXPECT_EQ(s.width, c.width) << c.spec;
    }
    EXPECT_EQ(s.step, c.step) << c.spec;
    EXPECT_EQ(s.view, c.view) << c.spec;
    EXPECT_EQ(rt->results().top(), 0) << c.spec;
  }
  DeviceSpec s;
  EXPECT_EQ(ParseDeviceSpec(*rt, TextValue::Missing(rc::kStringTooLong), &s), rc::kStringTooLong);
  // A page length the state word cannot hold is refused, not cut to -1.
  for (const char* spec : {"LPT1 /LP:99999999999", "/LP:32768", "R.TXT /WD:80 /LP=40000"}) {
    // Cleared for each spec, so the detail read below comes from this refusal and not the one
    // before.
    ClearErrorRecord(*rt);
    EXPECT_EQ(ParseDeviceSpec(*rt, TextValue::Of(spec), &s), rc::kBadInputData) << spec;
    EXPECT_EQ(std::string(ErrorDetail(*rt).view()).substr(0, 4), "/LP:") << spec;
  }
  EXPECT_EQ(ParseDeviceSpec(*rt, "/LP:32767"_tv, &s), 0);
  EXPECT_EQ(s.lines_per_page, 32767);
}

// Names are matched strictly by case and colon: COM2: is serial, but COM1 without its colon,
// COM12: and LPT1: are plain files. An empty name or CON before a blank is the console, while
// CONSOLE is a file.
TEST(DeviceKinds, FromTheName) {
  struct Case {
    const char* name;
    bool to_file;
    bool platform_printer;
    std::uint8_t kind;
  } cases[] = {
      {"CON", false, false, kConsole | kAny},
      {"CON extra", false, false, kConsole | kAny},
      {"", false, false, kConsole | kAny},
      {"CONSOLE", false, false, kFile | kAny},
      {"LPT1", false, false, kFile | kPrinterPort | kPrinterCodes | kAny},
      {"LPT", false, false, kFile | kPrinterPort | kPrinterCodes | kAny},
      {"lp0", false, false, kFile | kPrinterPort | kPrinterCodes | kAny},
      {"usb2", false, false, kFile | kPrinterPort | kPrinterCodes | kAny},
      {"LPT1.2", false, false, kFile | kPrinterPort | kPrinterCodes | kAny},
      {"LPT1:", false, false, kFile | kAny},
      {"LPTX", false, false, kFile | kAny},
      {"lpt1", false, false, kFile | kAny},
      {"COM1:9600,8,N,1", false, false, kSerial | kPrinterCodes | kAny},
      {"COM2:", false, false, kSerial | kPrinterCodes | kAny},
      {"COM1:9600,8,N,1", true, false, kFile | kPrinterCodes | kAny},
      {"COM12:", false, false, kFile | kAny},
      {"COM1", false, false, kFile | kAny},
      {"OUT.PDF", false, false, kPdf | kAny},
      {"\\My Documents\\out.Pdf", false, false, kPdf | kAny},
      {"PDF", false, false, kFile | kAny},
      {"a.pdf\\b", false, false, kFile | kAny},
      {"WINPRN", false, true, kAny},
      {"WINPRN", false, false, kFile | kAny},
      {"TRACE.LOG", true, true, kFile | kAny},
  };
  for (const Case& c : cases) {
    // Each flag touches only the names it concerns. Printing to a file turns kSerial into kFile
    // for COM1:9600,8,N,1 but keeps kPrinterCodes; the platform printer flag leaves WINPRN with
    // kAny alone; TRACE.LOG is the same plain file with both set.
    EXPECT_EQ(DeviceKindOf(TextValue::Of(c.name), c.to_file, c.platform_printer), c.kind)
        << c.name << " " << c.to_file;
  }
}

// Here both flags come from the runtime instead of arguments, and a change must show at the next
// call, so neither may be cached.
TEST_F(DeviceSpecTest, KindFollowsModeOptionAndSysCompat) {
  const TextValue com = "COM1:9600,8,N,1"_tv;
  EXPECT_EQ(DeviceKind(*rt, com), kSerial | kPrinterCodes | kAny);
  SetEnv(1, "\\vendalo /MODE:PRNTOFILE");
  EXPECT_EQ(DeviceKind(*rt, com), kFile | kPrinterCodes | kAny);
  SetEnv(1, "\\vendalo /MODE=prntofile");  // a bare value is upper-cased
  EXPECT_EQ(DeviceKind(*rt, com), kFile | kPrinterCodes | kAny);
  SetEnv(1, "\\vendalo /MODE:ADMIN");
  EXPECT_EQ(DeviceKind(*rt, com), kSerial | kPrinterCodes | kAny);

  EXPECT_EQ(DeviceKind(*rt, "WINPRN"_tv), kFile | kAny);
  // Bit 128 is what counts; the 1 beside it shows that the word is tested by bit, not compared
  // whole.
  ASSERT_EQ(SetStateWord(*rt, sysvar::kSysCompat, 128 | 1), 0);
  EXPECT_EQ(DeviceKind(*rt, "WINPRN"_tv), kAny);
  EXPECT_EQ(rt->results().top(), 0);
}

// Types count from 1 and 0 means none, as for LPT7 past the end. By its kind lp0 is a printer
// port, yet it has no type.
TEST(PrinterTypes, ArePositionsInTheLptList) {
  struct Case {
    const char* name;
    std::uint16_t type;
  } cases[] = {{"LPT1", 1}, {"LPT2", 2}, {"LPT3", 3}, {"LPT6", 6}, {"LPT7", 0},
               {"lpt1", 0}, {"lp0", 0},  {"COM1:", 0}, {"", 0},    {"LPT1,LPT2", 0}};
  for (const Case& c : cases) EXPECT_EQ(PrinterTypeOf(TextValue::Of(c.name)), c.type) << c.name;
}

TEST(SerialSettings, FromTheCommaList) {
  LineSettings port;  // what the port had
  // These values let a kept setting be told from a reset one. With "9600,x,Q,3" the bits stay 6
  // because x is no number, while parity and stop bits become none and 1 instead of staying odd
  // and 2.
  port.speed = 2400;
  port.data_bits = 6;
  port.parity = Parity::kOdd;
  port.stop_bits = 2;
  struct Case {
    const char* list;
    std::uint32_t speed;
    std::uint8_t bits;
    Parity parity;
    std::uint8_t stop;
  } cases[] = {
      {"9600,8,N,1", 9600, 8, Parity::kNone, 1},
      {"19200,7,e,2", 19200, 7, Parity::kEven, 2},
      {" 4800 , 8 , Odd , 1", 4800, 8, Parity::kOdd, 1},
      {"1200,5,M,1", 1200, 5, Parity::kMark, 1},
      {"300,8,space,2", 300, 8, Parity::kSpace, 2},
      {"", 2400, 6, Parity::kNone, 1},        // empty fields keep speed and bits
      {"9600,x,Q,3", 9600, 6, Parity::kNone, 1},  // Q is no parity letter
      {"9600,9", 9600, 9, Parity::kNone, 1},  // the port refuses 9 bits later
  };
  for (const Case& c : cases) {
    LineSettings s = port;
    ApplySerialSettings(TextValue::Of(c.list), &s);
    EXPECT_EQ(s.speed, c.speed) << c.list;
    EXPECT_EQ(s.data_bits, c.bits) << c.list;
    EXPECT_EQ(s.parity, c.parity) << c.list;
    EXPECT_EQ(s.stop_bits, c.stop) << c.list;
  }
  // The colon belongs to the port name and the settings start right after it; without a colon
  // there are none.
  EXPECT_EQ(SerialPortName("COM1:9600,8,N,1"_tv).str(), "COM1:");
  EXPECT_EQ(SerialSettingsText("COM1:9600,8,N,1"_tv).str(), "9600,8,N,1");
  EXPECT_EQ(SerialSettingsText("COM1"_tv).str(), "");
}

}  // namespace
}  // namespace vendalo
