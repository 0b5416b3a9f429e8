// The msg and code commands of vendalo-tool, run as a user runs them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <sys/wait.h>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

// Runs the tool with `args` in a fresh device root; its standard output.
std::string RunTool(const testing_support::TempFolder& root, const std::string& args) {
  // The root goes in through the environment here. Standard error is dropped, so a rejected
  // argument shows up only as the exit mark.
  const std::string cmd =
      "VENDALO_ROOT='" + root.path() + "' '" VENDALO_TOOL_PATH "' " + args + " 2>/dev/null";
  return testing_support::RunCommandLine(cmd);
}

TEST(ToolMsg, PrintsCatalogTextsOneLineEach) {
  testing_support::TempFolder root;
  // The quoted argument carries its own text after the number, which replaces the catalog's
  // "Yy,Nn". The empty text of 0069 still takes a line, so lines and arguments stay paired.
  EXPECT_EQ(RunTool(root, "msg 0005 0011 '0011 Ja,Nein' 0069 0033"),
            "Process Completed Succesfully\n"
            "Yy,Nn\n"
            "Ja,Nein\n"
            "\n"
            "Remember your Safety Copies\\x0A\\x0D\\xBFDo you want to Close Program? "
            "(%i Screens, %i Windows)\n");
}

TEST(ToolMsg, ReadsTheEnglishMessageFileOfTheDeviceRoot) {
  testing_support::TempFolder root;
  // The file holds a backslash and an n, which come out as CR LF. It has no 0006, so that text
  // falls back to the built-in one.
  root.Put("KV_LANG_EN.MSJ", "0005 Done\\nfine\r\n");
  EXPECT_EQ(RunTool(root, "msg 0005 0006"), "Done\\x0D\\x0Afine\nCancelled by user\n");
}

TEST(ToolCode, PrintsCodeTextAndMessage) {
  testing_support::TempFolder root;
  // Codes 0 and 57 get no "Error " prefix. Unknown codes up to 65535 are answered as Undefined and
  // still end with 0.
  EXPECT_EQ(RunTool(root, "code 145 0 57 200 65535"),
            "145\tOUTOFMEMORY\tError OUTOFMEMORY\n"
            "0\tProcess Completed Succesfully\tProcess Completed Succesfully\n"
            "57\tWarning \tWarning \n"
            "200\tUndefined\tError Undefined\n"
            "65535\tUndefined\tError Undefined\n");
}

TEST(ToolCode, RejectsWhatIsNotACode) {
  testing_support::TempFolder root;
  // 70000 does not fit in 16 bits. The line for 164 is printed all the same before the tool ends
  // with 2.
  EXPECT_EQ(RunTool(root, "code 164 x 70000"),
            "164\tFile Not Found\tError File Not Found\n<exit 2>");
}

}  // namespace
}  // namespace vendalo
