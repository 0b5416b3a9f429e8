// The form command of vendalo-tool, run as an application writer runs it.
#include <gtest/gtest.h>

#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// Every call gets its own empty device root, so no case sees files of another. Standard error is
// dropped, and only the three result lines and a failing exit are compared.
std::string RunForm(const std::string& args) {
  testing_support::TempFolder root;
  const std::string cmd = "VENDALO_ROOT='" + root.path() + "' '" VENDALO_TOOL_PATH "' form " +
                          args + " 2>/dev/null";
  return testing_support::RunCommandLine(cmd);
}

TEST(ToolForm, PrintsTheCodeTheValuesAndTheCondition) {
  // The lines are the code, the values and the condition. An N4 field returns its number
  // right-aligned in four places, so 12 becomes '  12'. Fields marked >= and <= also build the
  // condition q#>=3&&q#<=8. Esc gives a code but no failing exit, while the unclosed quote in the
  // last case ends with 1.
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"\"'Name:':'A20':n\\$,'Qty:':'N4':q#\" --keys \"Ana<Tab>12<Enter>\"",
       "N 0\nT 'Ana','  12'\nT \n"},
      {"\"'From:':'N4':q#>=,'To:':'N4':q#<=\" --keys \"3<Tab>8<Enter>\"",
       "N 0\nT '   3','   8'\nT q#>=3&&q#<=8\n"},
      {"\"'Name:':'A20':n\\$\" --keys \"Ana<Esc>\"", "E 122 User Canceled\nT \nT \n"},
      {"\"'Open:\" --keys \"<Enter>\"", "E 163 BADINPUTDATA\nT \nT \n<exit 1>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RunForm(c.args), c.out) << c.args;
}

TEST(ToolForm, RunsTheDemoCustomerForm) {
  // Here the root is the example folder of the source tree, and the form comes from its
  // dictionary. The third Tab leads to a fourth field that is left empty, hence the last ''.
  const std::string cmd = "'" VENDALO_TOOL_PATH "' form --root '" VENDALO_SOURCE_DIR
                          "/examples/vendalo' --dict OR @ORCUST,1 --keys "
                          "\"C001<Tab>Ana<Tab>Lima<Tab><Enter>\" 2>/dev/null";
  EXPECT_EQ(testing_support::RunCommandLine(cmd), "N 0\nT 'C001','Ana','Lima',''\nT \n");
}

}  // namespace
}  // namespace vendalo
