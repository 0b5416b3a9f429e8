// vendalo-tool lint as a writer runs it: the exit status and the line form.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::RunCommandLine;
using testing_support::TempFolder;

// Runs the built tool's lint through the shell and compares the captured output, with the exit
// status appended to it, for the demo folder, a copy with one faulty script added, and folders
// that cannot be used.
const std::string kTool = VENDALO_TOOL_PATH;
const std::string kDemo = std::string(VENDALO_SOURCE_DIR) + "/examples/vendalo";

TEST(LintCommand, CleanDemoExitsZeroWithOneSummaryLine) {
  const std::string out = RunCommandLine(kTool + " lint " + kDemo + " 2>&1");
  // The match must cover the whole text, so a nonzero status fails here too, through its "<exit
  // N>" suffix.
  EXPECT_TRUE(std::regex_match(out, std::regex("lint: .*: [0-9]+ file\\(s\\) read, no problems\n")))
      << out;
}

TEST(LintCommand, ProblemsAreCompilerLinesAndExitOne) {
  TempFolder app;
  for (const auto& e : std::filesystem::directory_iterator(kDemo))
    if (e.is_regular_file())
      std::filesystem::copy_file(e.path(), std::filesystem::path(app.path()) / e.path().filename());
  app.Put("ORTEST.PRC", "; remark\nGOTO nowhere\n");
  const std::string out = RunCommandLine(kTool + " lint " + app.path() + " 2>/dev/null");
  EXPECT_EQ(out,
            "ORTEST.PRC:2: 147 SINTAXERROR: the script does not compile: Label 'nowhere' in line "
            "1 (+ remmarks) not found\n<exit 1>");
}

TEST(LintCommand, UsageAndUnusableFolders) {
  EXPECT_EQ(RunCommandLine(kTool + " lint 2>/dev/null"), "<exit 2>");
  TempFolder root;
  EXPECT_EQ(RunCommandLine(kTool + " lint --root " + root.path() + " nosuch 2>/dev/null"),
            "<exit 2>");
}

}  // namespace
}  // namespace vendalo
