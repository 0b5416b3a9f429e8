// The device command of vendalo-tool, run as a user runs it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// Runs "vendalo-tool device --root ROOT ARGS" (ARGS already quoted for the
// shell); its standard output, with "<exit N>" added for a failing exit.
std::string RunDevice(const testing_support::TempFolder& root, const std::string& args) {
  const std::string cmd = "VENDALO_ROOT=/nonexistent '" VENDALO_TOOL_PATH "' device --root '" +
                          root.path() + "' " + args + " 2>/dev/null";
  return testing_support::RunCommandLine(cmd);
}

TEST(ToolDevice, PrintsTheCountersItEndedWith) {
  testing_support::TempFolder root;
  const std::string hundred(100, 'x');
  EXPECT_EQ(RunDevice(root, "'REPORT.TXT /WD:40' " + hundred), "1 3 21 72 40\n");
  EXPECT_EQ(root.Get("REPORT.TXT"),
            std::string(40, 'x') + "\r\n" + std::string(40, 'x') + "\r\n" + std::string(20, 'x'));
  EXPECT_EQ(RunDevice(root, "'OUT.TXT /LP:2' 'a\\r\\n' 'b\\r\\n' 'c'"), "2 1 2 2 80\n");
  EXPECT_EQ(RunDevice(root, "--labels 'OUT.TXT /LP:2' 'a\\r\\n' 'b\\r\\n' 'c'"),
            "page 2  line 1  column 2  lines per page 2  width 80\n");
  EXPECT_EQ(root.Get("OUT.TXT"), "a\r\nb\r\nc");
}

// On the host: a rewritten report takes the old one's place and no
// temporary file is left beside it.
TEST(ToolDevice, ARewrittenReportReplacesTheOldOneWithoutLeftovers) {
  testing_support::TempFolder root;
  root.Put("My Documents/R.TXT", "the previous report, longer than the new one");
  EXPECT_EQ(RunDevice(root, "'\\My Documents\\R.TXT' new"), "1 1 4 72 80\n");
  EXPECT_EQ(root.Get("My Documents/R.TXT"), "new");
  for (const auto& folder : {root.path(), root.path() + "/My Documents"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_EQ(entry.path().filename().string().rfind(".vendalo-new-", 0), std::string::npos)
          << entry.path();
    }
  }
}

TEST(ToolDevice, EscapesAndTranslation) {
  testing_support::TempFolder root;
  EXPECT_EQ(RunDevice(root, "LPT1 'caf\\xE9\\t\\\\'"), "1 1 7 72 80\n");
  EXPECT_EQ(root.Get("LPT1"), "caf\x82\t\\");
  EXPECT_EQ(RunDevice(root, "TRACE.LOG 'caf\\xe9' '\\q'"), "1 1 7 72 80\n");
  EXPECT_EQ(root.Get("TRACE.LOG"), "caf\xE9\\q");
}

TEST(ToolDevice, ReportsCodesByName) {
  testing_support::TempFolder root;
  EXPECT_EQ(RunDevice(root, "/LP:60 x"), "E 148 FEATUREREMOVED\n");
  EXPECT_EQ(RunDevice(root, "'\\nowhere\\R.TXT' x"), "E 65535 Undefined\n");
  // The device specification is taken as it stands.
  EXPECT_EQ(RunDevice(root, "'\\My Documents\\new.txt' 'n'"), "1 1 2 72 80\n");
  EXPECT_EQ(root.Get("My Documents/new.txt"), "n");
  EXPECT_EQ(RunDevice(root, ""), "<exit 2>");
}

}  // namespace
}  // namespace vendalo
