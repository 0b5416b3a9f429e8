// vendalo-tool report on the demo application: the customer-orders report
// run headless, its limits form filled by a key script (a customer code and
// two dates), the form shown again after each run until it is left, and
// the output file read back line by line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

std::string Quoted(const std::string& s) { return testing_support::ShellQuoted(s); }

// The demo's orders of a customer (ORCUSTOR.PRT): title, heading, one line
// per order of the customer and dates, the total of the amounts.
constexpr const char kHead[] = "ORDERS OF A CUSTOMER\r\n\r\nOrder  Date           Total\r\n";

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string seeded = testing_support::SeedDemo(root.path());
    ASSERT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
  }
  std::string Run(const std::string& cmd) { return testing_support::RunCommandLine(cmd + " 2>&1"); }
  std::string Report(const std::string& keys, const std::string& args) {
    return Run(Quoted(VENDALO_TOOL_PATH) + " report --root " + Quoted(root.path()) +
               " --dict OR --keys " + Quoted(keys) + " " + args);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(root.path() + "/" + name, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Orders() { return Read("My Documents/orders.txt"); }
  std::string ScreenFile() { return root.path() + "/screen.txt"; }
  testing_support::TempFolder root;
};

TEST_F(ReportCommand, TheLimitsFormSelectsTheOrdersOfACustomerBetweenTwoDates) {
  // Flag 4: the form first, then one run.  C001 has orders on 20240315,
  // 20240620 and 20250110; the last lies after the second date, and
  // A00002 belongs to C002.
  EXPECT_EQ(Report("C001 <Tab> 20240101 <Tab> 20241231 screen:" + ScreenFile() + " <Enter>",
                   "--flags 4 ORREPORT.PPN,3"),
            "N 0\n");
  EXPECT_EQ(Orders(), std::string(kHead) +
                          "A00001 20240315       26.00\r\n"
                          "A00003 20240620        0.00\r\n"
                          "\r\n"
                          "Total                 26.00\r\n");
  // The form: its title, a written label as it stands, the labels of
  // field references with the captions of their comparisons.
  const std::string screen = Read("screen.txt");
  for (const char* shown : {"Report Limits Capture", "|  Customer:  C001", "|  DATE(From):20240101",
                            "|  DATE(To)  :20241231"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
}

TEST_F(ReportCommand, TheFormComesBackAfterEachRunUntilItIsLeft) {
  // The command form: run 1 for C001, the form again with the values of
  // run 1, run 2 for C002 (the file is written anew), then Esc: the
  // cancelled form ends the report with 0.
  EXPECT_EQ(Report("C001 <Tab> 20240101 <Tab> 20241231 <Enter> C002 <Tab> <Tab> <Enter> <Esc>",
                   "ORREPORT.PPN,3"),
            "N 0\n");
  EXPECT_EQ(Orders(), std::string(kHead) +
                          "A00002 20240316       21.90\r\n"
                          "\r\n"
                          "Total                 21.90\r\n");
}

TEST_F(ReportCommand, ALeftFormPrintsNothing) {
  EXPECT_EQ(Report("<Esc>", "ORREPORT.PPN,3"), "N 0\n");
  EXPECT_EQ(Report("<Esc>", "--flags 4 ORREPORT.PPN,3"), "E 122 User Canceled\n");
  EXPECT_EQ(Orders(), "<missing>");
}

TEST_F(ReportCommand, AnAcceptSpecWithOneColonReadsItsSemicolonsAsColons) {
  // One ":" and more than one ";": the first item reads 'Customer':A6:_cust$.
  std::ofstream(root.path() + "/R.PPN", std::ios::binary)
      << "01 DEVICE$='\\My Documents\\orders.txt,LP:0' DOCNAME$=ORCUSTOR.PRT OPEN$='orders;8'\r\n"
         "01 INDEX%=2 LIMITS$='_cust$,_cust$' ACBOUND$=\"'Customer';A6;_cust$,DATE{3}>=:A10\"\r\n";
  EXPECT_EQ(Report("C002 <Tab> 20240316 screen:" + ScreenFile() + " <Enter>", "--flags 4 R.PPN,1"),
            "N 0\n");
  EXPECT_EQ(Orders(), std::string(kHead) +
                          "A00002 20240316       21.90\r\n"
                          "\r\n"
                          "Total                 21.90\r\n");
  EXPECT_NE(Read("screen.txt").find("|  Customer   C002"), std::string::npos) << Read("screen.txt");
}

TEST_F(ReportCommand, TheAcceptFormRunsTheSimpleFormOfADefinition) {
  // Field 7 = 8: the simple accept form of section 1 of A.PPN.  No
  // processing routine is registered: a confirmed form ends in 163; Esc
  // gives 122; another mode is the accept program with a file (163).
  std::ofstream(root.path() + "/A.PPN", std::ios::binary)
      << "01 ACBOUND$=\"'Code:':A6:_code$\" WINNAME$='Pick'\r\n";
  EXPECT_EQ(Report("C001 <Enter>", "--detail 'A.PPN,1,,,,,8'"),
            "E 163 BADINPUTDATA\n  detail: ACCEPT_PRC%\n<exit 1>");
  EXPECT_EQ(Report("<Esc>", "'A.PPN,1,,,,,8'"), "E 122 User Canceled\n");
  EXPECT_EQ(Report("", "--detail 'A.PPN,1,,,,,9'"),
            "E 163 BADINPUTDATA\n  detail: ACCEPT_PRC%\n<exit 1>");
}

}  // namespace
}  // namespace vendalo
