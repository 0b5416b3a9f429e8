// The demo application (examples/vendalo) through the built tools: the seed
// script makes its data files, "vendalo-tool eval --dict OR" opens them with
// FILESEL and inserts, finds, changes and deletes records with field
// assignments, FILELOCATE and FILEFIND, and "vendalo-tool fd check" finds
// every file sound afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// The command's output (standard output and error), followed by "<exit N>"
// when it did not end with 0.
std::string RunCommand(const std::string& cmd) {
  return testing_support::RunCommandLine(cmd + " 2>&1");
}

std::string Quoted(const std::string& s) { return testing_support::ShellQuoted(s); }

class DemoScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing_support::SeedDemo(root.path()),
              "seed.sh: made the demo device in " + root.path() +
                  ": 3 customers, 5 items, 4 orders, 5 lines in My Documents (all sound)\n");
  }
  std::string Tool(const std::string& args) {
    return RunCommand(Quoted(VENDALO_TOOL_PATH) + " " + args);
  }
  std::string Where() { return "--root " + Quoted(root.path()) + " "; }
  // Evaluates the expressions in one run; the output lines.
  std::string Eval(const std::vector<std::pair<std::string, std::string>>& steps,
                   std::string* expected) {
    std::string args = "eval " + Where() + "--dict OR --detail";
    for (const auto& [expression, line] : steps) {
      args += " " + Quoted(expression);
      *expected += line + "\n";
    }
    return Tool(args);
  }
  testing_support::TempFolder root;
};

TEST(DemoSeed, AWrongCallGetsTheUsageLine) {
  const std::string seed = "bash " VENDALO_SOURCE_DIR "/examples/vendalo/seed/seed.sh";
  for (const std::string& args :
       {std::string(), " " + Quoted(VENDALO_TOOL_PATH), std::string(" /no/such/tool unmade")}) {
    const std::string out = RunCommand(seed + args);
    EXPECT_NE(out.find("usage: seed.sh VENDALO_TOOL ROOT"), std::string::npos) << args << out;
    EXPECT_EQ(out.substr(out.size() - 8), "<exit 2>") << args;
  }
}

TEST_F(DemoScenario, SeedDataChecksSound) {
  for (const char* file : {"customers", "items", "orders", "lines"})
    EXPECT_EQ(Tool("fd " + Where() + "check " + file).find("\nok\n") != std::string::npos, true)
        << file;
  std::string orders = Tool("fd " + Where() + "dump orders");
  EXPECT_NE(orders.find("A0000120240315C001        26.00"), std::string::npos) << orders;
  EXPECT_NE(orders.find("A0000220240316C002        21.90"), std::string::npos) << orders;
}

TEST_F(DemoScenario, OrdersThroughFileSelectLocateAndFind) {
  std::string expected;
  std::string out = Eval(
      {
          // The files by their variables; lines, listed last, is current.
          {"customers+items*10+orders*100+lines*1000", "N 4321"},
          {"FILESEL('customers;2,items;2,orders;2,lines')", "N 0"},
          {"_CURFIL", "N 4"},
          {"FN#FLEN('lines')", "N 5"},
          // A new line of order A00002: the item's stock and the order's
          // total follow through the relational updates.
          {"FILELOCATE('NEW'),ORDER{4}='A00002',N_LINE{4}=4,ITEM{4}='PENR',QTY{4}=3,"
           "PRICE{4}=1.5,FILELOCATE('INS')",
           "N 0"},
          {"FILEFIND('PENR';items),STOCK{2}", "N 147"},
          {"FILEFIND('A00002';orders),TOTAL{3}", "N 26.4"},
          // Line 2 of A00001 gets another quantity: the difference counts.
          {"FILEFIND('A00001  2')", "N 0"},
          {"KEY$()", "T A00001  2"},
          {"QTY{4}=6,FILELOCATE('SVE')", "N 0"},
          {"FILEFIND('PAD';items),STOCK{2}", "N 74"},
          // Saved again without a change: nothing moves.
          {"FILEFIND('A00001  2'),FILELOCATE('SVE')", "N 0"},
          {"FILEFIND('PAD';items),STOCK{2}", "N 74"},
          {"FILEFIND('A00001';orders),TOTAL{3}", "N 31.5"},
          // A key between two others: not found.
          {"FILEFIND('A00001  5')", "N 1"},
          // FILEFIND with flag 4 makes a customer that is not there.
          {"FILEFIND('C004';customers;1;4)", "N 0"},
          {"NAME{1}='New shop',CITY{1}='Elche',FILELOCATE('SVE';customers)", "N 0"},
          {"FN#FLEN('customers')", "N 4"},
          // Deleting a line gives its quantity back.
          {"FILEFIND('A00002  1'),ITEM{4}", "T INK     "},
          {"FILELOCATE('DEL')", "N 0"},
          {"FILEFIND('INK';items),STOCK{2}", "N 40"},
          {"FILEFIND('A00002';orders),TOTAL{3}", "N 18"},
          {"FN#FLEN('lines')", "N 5"},
          // Walking the lines of one order.
          {"FILEFIND('A00002'),FILELOCATE('next'),N_LINE{4}", "N 3"},
          {"FILELOCATE('NXT'),N_LINE{4}", "N 4"},
          {"FILELOCATE('NXT')", "N 2"},
          {"FILESEL('RESTORE')", "N 0"},
          // Nothing left to restore: the detail names the text, the call and
          // the expression.
          {"FILESEL('RESTORE')",
           "E 141 INTERNALERROR\n  detail: RESTORE\\x0D\\x0AFILESEL\\x0D\\x0AFILESEL('RESTORE')"},
      },
      &expected);
  EXPECT_EQ(out, expected);
  for (const char* file : {"customers", "items", "orders", "lines"}) {
    std::string check = Tool("fd " + Where() + "check " + file);
    EXPECT_NE(check.find("\nok\n"), std::string::npos) << check;
  }
  std::string lines = Tool("fd " + Where() + "dump lines");
  EXPECT_NE(lines.find("A00002  4PENR          3     1.50"), std::string::npos) << lines;
  EXPECT_NE(lines.find("D      2"), std::string::npos) << lines;  // the deleted line
}

TEST_F(DemoScenario, MissingDictionaryIsReported) {
  std::string out = Tool("eval " + Where() + "--dict XY '1'");
  EXPECT_NE(out.find("164"), std::string::npos) << out;
  EXPECT_NE(out.find("<exit 1>"), std::string::npos) << out;
}

}  // namespace
}  // namespace vendalo
