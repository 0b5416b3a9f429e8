// The eval command of vendalo-tool, run as a user runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// Runs the tool with `args` in a fresh device root; its standard output,
// followed by "<exit N>" when it did not end with 0.
std::string RunTool(const std::string& args) {
  testing_support::TempFolder root;
  const std::string cmd =
      "VENDALO_ROOT='" + root.path() + "' '" VENDALO_TOOL_PATH "' " + args + " 2>/dev/null";
  return testing_support::RunCommandLine(cmd);
}

TEST(ToolEval, OneLinePerExpression) {
  EXPECT_EQ(RunTool("eval '2+3*4' \"'abc'=='AB*'\" 'a b'"),
            "N 14\n"
            "N 1\n"
            "E 147 SINTAXERROR\n");
}

TEST(ToolEval, NumbersTextsAndPersistingVariables) {
  EXPECT_EQ(RunTool("eval 'x#=1.5' 'x#*3' '1/3' \"t\\$='a'+'\\\\'\" 't$+t$' '' '((1)'"),
            "N 1.5\n"
            "N 4.5\n"
            "N 0.33\n"
            "T a\\\\\n"
            "T a\\\\a\\\\\n"
            "N 0\n"
            "E 129 Loop Failure\n");
}

TEST(ToolEval, DetailLines) {
  EXPECT_EQ(RunTool("eval --detail 'a b' 'x=1;y=2+\"q\"' 7"),
            "E 147 SINTAXERROR\n"
            "  detail:  b\n"
            "E 128 Type Mismatch\n"
            "  detail: y=2+\"q\"\n"
            "N 7\n");
}

TEST(ToolEval, OptionsAndUsage) {
  EXPECT_EQ(RunTool("eval --now 20240131 --lang ES '_PRECIS=3' '1/3'"), "N 0.3\nN 0.333\n");
  EXPECT_EQ(RunTool("eval --now 2024 '1'"), "<exit 2>");
  EXPECT_EQ(RunTool("eval"), "<exit 2>");
  EXPECT_EQ(RunTool("eval --detail"), "<exit 2>");
}

}  // namespace
}  // namespace vendalo
