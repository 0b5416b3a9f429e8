// The script command of vendalo-tool, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// Writes small scripts into a temporary device root, runs the tool's script command on them and
// compares its standard output. The script's own result or error comes first, then one line for
// each further expression, evaluated with the variables the script left behind.
class ToolScript : public ::testing::Test {
 protected:
  // Runs the tool with `args` in the device root; its standard output,
  // followed by "<exit N>" when it did not end with 0.
  std::string RunTool(const std::string& args) {
    // Standard error is dropped, so a usage failure shows up as its exit status alone.
    const std::string cmd =
        "VENDALO_ROOT='" + root.path() + "' '" VENDALO_TOOL_PATH "' " + args + " 2>/dev/null";
    return testing_support::RunCommandLine(cmd);
  }

  testing_support::TempFolder root;
};

TEST_F(ToolScript, ALoopSumsTenThousandValues) {
  root.Put("sum.prc",
           "; the sum of 1 to 10000 needs whole numbers: two decimals would overflow\r\n"
           "_PRECIS=0\r\n"
           "total#=0\r\n"
           "i=0\r\n"
           "DO_WHILE i<10000\r\n"
           "  i=i+1\r\n"
           "  total#=total#+i\r\n"
           "LOOP\r\n"
           "total#\r\n");
  // 10000*10001/2 is 50005000, the script's last value; i and total#/2 then read its variables.
  EXPECT_EQ(RunTool("script sum.prc i 'total#/2'"), "N 50005000\nN 10000\nN 25002500\n");
}

TEST_F(ToolScript, AnUnknownLabelFailsWithItsDetail) {
  root.Put("bad.prc", "x=1\r\n; a remark\r\n:HERE\r\nGOTO There\r\n");
  EXPECT_EQ(RunTool("script --detail bad.prc x"),
            "E 147 SINTAXERROR\n"
            "  detail: \\x0D\\x0ALabel 'There' in line 2 (+ remmarks) not found\n"
            "N 0\n");
}

TEST_F(ToolScript, EntryPointsTextsAndFailures) {
  root.Put("lib.prc",
           "DEF_FN Hello\r\n"
           "'hello '+who$\r\n"
           "END\r\n"
           "DEF_FN Quiet\r\n"
           "n=5\r\n"
           "RETURN\r\n"
           "DEF_FN Broken\r\n"
           "y$=1\r\n");
  // Nothing sets who$, so it adds an empty text and the blank after hello ends the line.
  EXPECT_EQ(RunTool("script lib.prc --entry Hello"), "T hello \n");
  EXPECT_EQ(RunTool("script --entry Quiet lib.prc n"), "T \nN 5\n");
  EXPECT_EQ(RunTool("script lib.prc --entry Broken --detail"),
            "E 128 Type Mismatch\n"
            "  detail: y$=1\\x0D\\x0ALine: 5 (+ remmarks):\\x0D\\x0A y$=1\n");
  EXPECT_EQ(RunTool("script lib.prc --entry Nobody"), "E 147 SINTAXERROR\n");
  EXPECT_EQ(RunTool("script --detail missing.prc"),
            "E 164 File Not Found\n  detail: missing.prc\n");
}

TEST_F(ToolScript, FindsTheScriptInTheApplicationFolder) {
  root.Put("apps/shop/calc.prc", "'in the app'\r\n");
  EXPECT_EQ(RunTool("script --root '" + root.path() + "' --app apps/shop calc.prc"),
            "T in the app\n");
}

TEST_F(ToolScript, TakesTheDictionaryAsEvalDoes) {
  root.Put("ORDICC.DAT", "01*               *01Clients\r\n01       004 ACODE\r\n31<0001004>\r\n");
  root.Put("n.prc", "clients*10\r\n");
  // The script yields clients*10 = 10, so clients is 1.
  EXPECT_EQ(RunTool("script --dict OR n.prc clients"), "N 10\nN 1\n");
  EXPECT_EQ(RunTool("script --dict XY n.prc"), "<exit 1>");
  // A prefix of one letter is a usage error (2), unlike the two-letter XY above (1).
  EXPECT_EQ(RunTool("script --dict X n.prc"), "<exit 2>");
}

TEST_F(ToolScript, Usage) {
  EXPECT_EQ(RunTool("script"), "<exit 2>");
  EXPECT_EQ(RunTool("script --now 2024 x.prc"), "<exit 2>");
  root.Put("x.prc", "1\r\n");
  EXPECT_EQ(RunTool("script -- x.prc 2"), "N 1\nN 2\n");
}

}  // namespace
}  // namespace vendalo
