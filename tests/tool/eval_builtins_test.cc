// vendalo-tool eval with the built-in functions, on a device folder given
// with --root and an application folder given with --app.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// The tool's output (standard output and error), followed by "<exit N>"
// when it did not end with 0.
std::string RunTool(const std::string& args) {
  const std::string cmd = "'" VENDALO_TOOL_PATH "' " + args + " 2>&1";
  return testing_support::RunCommandLine(cmd);
}

TEST(ToolEvalBuiltins, TheDemoLines) {
  testing_support::TempFolder root;
  EXPECT_EQ(RunTool("eval --root '" + root.path() +
                            "' \"FN\\$MIDS('abcdef';2;3)\" \"SORT\\$('b,a,c')\" "
                            "\"TIME\\$('13:05:07';3)\""),
            "T bcd\nT a,b,c\nT 13:05:07\n");
}

TEST(ToolEvalBuiltins, FilesLiveInTheDeviceAndApplicationFolders) {
  testing_support::TempFolder root;
  root.Put("apps/demo/ORCLCUSR.DAT", "A=1;B=2");
  EXPECT_EQ(RunTool("eval --root '" + root.path() + "' --app apps/demo " +
                            "\"WRITE('\\\\note.txt';0;'hello')\" \"READ\\$('\\\\note.txt';1;3)\" "
                            "\"WRITE('ORCLCUSR.DAT';65534;'B=5')\" 'A+B' "
                            "\"EXEC\\$('ORCLCUSR.DAT')\" \"EXEC\\$('script')\""),
            "N 5\nT ell\nN 0\nN 6\nT \nE 148 FEATUREREMOVED\n");
  EXPECT_EQ(root.Get("note.txt"), "hello");
  EXPECT_EQ(root.Get("apps/demo/ORCLCUSR.DAT"), "B=5;A=1");
}

TEST(ToolEvalBuiltins, AnApplicationFolderOutsideTheRootIsRefused) {
  testing_support::TempFolder root;
  const std::string out = RunTool("eval --root '" + root.path() + "' --app nowhere '1'");
  EXPECT_NE(out.find("<exit 2>"), std::string::npos) << out;
}

}  // namespace
}  // namespace vendalo
