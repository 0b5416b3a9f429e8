// vendalo-tool print on the demo application: the invoice of an order
// printed to a file of the device, its bytes checked line by line against
// the template's rules, and the codes of a print that cannot be made.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

std::string Quoted(const std::string& s) { return testing_support::ShellQuoted(s); }

class PrintCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string seeded = testing_support::SeedDemo(root.path());
    ASSERT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
  }
  std::string Run(const std::string& cmd) { return testing_support::RunCommandLine(cmd + " 2>&1"); }
  std::string Print(const std::string& args) {
    return Run(Quoted(VENDALO_TOOL_PATH) + " print --root " + Quoted(root.path()) + " " + args);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(root.path() + "/" + name, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  testing_support::TempFolder root;
};

TEST_F(PrintCommand, TheDemoInvoiceFollowsItsTemplate) {
  EXPECT_EQ(Print("--dict OR --file orders,customers,items,lines --key A00001 "
                  "'\\My Documents\\invoice.txt /LP:0' ORINVOIC.PRT"),
            "1 10 1 0 80\n");
  // Rows 1 to 3 absolute, row 4 left empty, the heading on row 5, the
  // section from row 6 with one line per order line (text mask of 8, then
  // numbers in masks of 7, 9 and 11 characters, one blank between items),
  // the total two rows below the section's last line from the amounts in
  // _#(4) (TOTALBASE% 1, fourth item), then the move to row 1 of a new
  // line.
  EXPECT_EQ(Read("My Documents/invoice.txt"),
            "INVOICE A00001\r\n"
            "Date: 20240315\r\n"
            "Customer: C001   Bakery Rosa         \r\n"
            "\r\n"
            "Item          Qty     Price      Amount\r\n"
            "PEN           10      1.50       15.00\r\n"
            "PAD            4      2.75       11.00\r\n"
            "\r\n"
            "Total                            26.00\r\n");
}

TEST_F(PrintCommand, FailuresAreReportedWithTheirCode) {
  EXPECT_EQ(Print("--dict OR --file lines 'out.txt' NOSUCH.PRT"),
            "E 164 File Not Found\n<exit 1>");
  EXPECT_EQ(Print("--dict OR --file lines --settings 0 'out.txt' ORINVOIC.PRT"),
            "E 127 Out of Data\n<exit 1>");
  EXPECT_EQ(Print("out.txt"), "usage: vendalo-tool print [--now YYYYMMDD] [--lang XX] [--detail] "
                              "[--root DIR] [--app DIR] [--dict PREFIX] [--file NAME] [--key TEXT] [--settings DOCSETS] [--copies N] DEVICE "
                              "DOCUMENT\n<exit 2>");
}

}  // namespace
}  // namespace vendalo
