// The Report program: its three command forms, the definition read from a
// section of a PPN file, the key range and condition of the selection, and
// the device it prints on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/print_test_support.h"
#include "report/report_command.h"

namespace vendalo::testing_support {
namespace {

class ReportTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    Template("LIST.PRT", {"01001ITEMS", "01001\\\\\\|######" + kM16 +
                                           "CODE{1},STOCK{1} /TOTALBASE%:1",
                          "01001TOTAL|######" + kM4 + ",_#(2)"});
    Put("\\App\\R.PPN",
        Lines({"01 DEVICE$='\\OUT.TXT,LP:0' DOCNAME$=LIST.PRT",
               "03 DEVICE$='\\OUT.TXT,LP:0'", "03 DOCNAME$=LIST.PRT LIMITS$=\"'INK','PAD'\"",
               "04 DEVICE$='\\OUT.TXT,LP:0' DOCNAME$=LIST.PRT COND$='STOCK{1}>[MIN]'",
               "04 SET$='MIN=3'", "05 DEVICE$='\\OUT.TXT,LP:0'"}));
  }
  Code Report(const std::string& args) {
    ResultMark mark(rt->results());
    Code c = RunReportCommand(*rt, TextValue::Of(args));
    EXPECT_EQ(rt->results().top(), mark.mark());
    EXPECT_EQ(rt->strings().Count(strlist::kDefinitionStack), 0);
    return c;
  }
};

TEST_F(ReportTest, TheDefinitionFormReadsItsSection) {
  struct Case {
    const char* command;
    const char* out;
  } cases[] = {
      {"R.PPN,1", "ITEMS\r\nBOX      1\r\nINK     25\r\nPAD      4\r\nPEN     10\r\nTOTAL     40\r\n"},
      {"R.PPN,3", "ITEMS\r\nINK     25\r\nPAD      4\r\nTOTAL     29\r\n"},
      {"R.PPN,4", "ITEMS\r\nINK     25\r\nPAD      4\r\nPEN     10\r\nTOTAL     39\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Report(c.command), 0) << c.command << " " << Detail();
    EXPECT_EQ(Out(), c.out) << c.command;
  }
}

TEST_F(ReportTest, DirectPrintAndTheOtherForms) {
  EXPECT_EQ(Report("\\OUT.TXT /LP=0,LIST.PRT"), 0) << Detail();
  EXPECT_EQ(Out().substr(0, 7), "ITEMS\r\n");
  EXPECT_EQ(Report("X.TXT,3"), rc::kSyntaxError);
  EXPECT_EQ(Detail(), "X.TXT,3");
  EXPECT_EQ(Report("A,B,C,D,E"), rc::kBadInputData);
  EXPECT_EQ(Report("R.PPN,5"), rc::kFileNotFound);  // no DOCNAME$
  EXPECT_EQ(Detail(), "Not defined");
  EXPECT_EQ(Report("NONE.PPN,1"), rc::kFileNotFound);
}

TEST_F(ReportTest, TheDeviceComesFromItsDeviceSpecThenPrnThenAFile) {
  struct Case {
    const char* device;
    const char* prn;
    const char* used;
  } cases[] = {
      {"LPT1 /LP:66", "X.TXT", "LPT1 /LP:66"},
      {"", "CON", "CON"},
      {" /LP:66", "P.TXT", "P.TXT /LP:66"},
      {"", "", "\\My Documents\\reports.txt"},
  };
  for (const Case& c : cases) {
    ResultMark mark(rt->results());
    ASSERT_EQ(AssignVariable(*rt, "PRN$"_tv, TextValue::Of(c.prn)), 0);
    EXPECT_EQ(ResolveReportDevice(*rt, TextValue::Of(c.device)).str(), c.used) << c.device;
  }
}

}  // namespace
}  // namespace vendalo::testing_support
