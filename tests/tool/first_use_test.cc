// The two executables as a new user meets them: wrong options, folders that
// are not there, asking for help, and commands that must leave the current
// folder as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

// What one run left behind. exit_code stays -1 unless the command line ended normally, so such a
// run matches neither of the expected codes 0 and 2.
struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

// Runs `command` (quoted for the shell) in the folder `cwd` without
// VENDALO_ROOT; its streams are caught in `scratch`, outside `cwd`.
Outcome RunIn(const std::string& cwd, const TempFolder& scratch, const std::string& command) {
  // env -u drops a VENDALO_ROOT set by the caller, which would otherwise decide the device root.
  // The streams go to files outside cwd because the tests check what the run itself left in that
  // folder.
  const std::string line = "cd '" + cwd + "' && env -u VENDALO_ROOT " + command + " >'" +
                           (scratch / "out") + "' 2>'" + (scratch / "err") + "'";
  const int status = std::system(line.c_str());
  Outcome o;
  // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only when
  // WIFEXITED holds.
  if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
  o.out = scratch.Get("out");
  o.err = scratch.Get("err");
  return o;
}

// The paths are string literals set by the build. The single quotes make each one a single word
// for the shell.
const std::string kVendalo = "'" VENDALO_PATH "'";
const std::string kTool = "'" VENDALO_TOOL_PATH "'";

TEST(FirstUse, OptionsFoldersAndHelp) {
  TempFolder dev, scratch;
  // Putting a file makes the folder apps/demo, which the --app run at the end of the test needs.
  dev.Put("apps/demo/x", "");
  const std::string nope = dev / "nope";
  // Wrong options and folders end with 2 and leave standard output empty. A script that is not
  // found is a result instead: exit 0, the code on standard output and the explanation on standard
  // error.
  struct Case {
    std::string command;
    int exit_code;
    std::string out;  // each must be found in its stream ("" expects the stream empty)
    std::string err;
  } cases[] = {
      {kVendalo + " --rot DIR", 2, "",
       "vendalo: unknown option --rot\nUsage: vendalo [HOST OPTIONS] [--] [RUNTIME OPTIONS]\n"},
      {kVendalo + " --root . --bogus /TRACE:1", 2, "", "unknown option --bogus\nUsage: vendalo"},
      {kVendalo + " /TRACE:1 --root .", 2, "",
       "host option --root must come before the runtime options\nUsage: vendalo"},
      {kVendalo + " --root '" + nope + "'", 2, "",
       "vendalo: the device root '" + nope + "' does not exist\nUsage: vendalo"},
      {kVendalo + " --root . --app nope", 2, "", "application folder 'nope' is not a folder"},
      {kVendalo + " --help", 0, "Usage: vendalo [HOST OPTIONS]", ""},
      {kTool + " --help", 0, "commands:\n  code N...", ""},
      {kTool + " eval --help", 0, "usage: vendalo-tool eval [--now YYYYMMDD]", ""},
      {kTool + " fd --help", 0, "usage: vendalo-tool fd ", ""},
      {kTool, 2, "", "usage: vendalo-tool COMMAND"},
      {kTool + " evl 1", 2, "", "vendalo-tool: unknown command 'evl'\nusage: vendalo-tool"},
      {kTool + " eval --root '" + nope + "' 1", 2, "",
       "eval: the device root '" + nope + "' does not exist"},
      {kTool + " fd --root '" + nope + "' list OR", 2, "",
       "fd: the device root '" + nope + "' does not exist"},
      {kTool + " script /elsewhere/x.prc", 0, "E 164 File Not Found",
       "script: no script '/elsewhere/x.prc' in the device root '" + dev.path() + "'"},
  };
  for (const Case& c : cases) {
    // Each command runs inside dev, so "--root ." in the table means that folder.
    const Outcome o = RunIn(dev.path(), scratch, c.command);
    EXPECT_EQ(o.exit_code, c.exit_code) << c.command << "\n" << o.err;
    if (c.out.empty()) {
      // An empty text needs its own branch: find("") succeeds on any string and would let
      // unexpected output pass.
      EXPECT_EQ(o.out, "") << c.command;
    } else {
      EXPECT_NE(o.out.find(c.out), std::string::npos) << c.command << "\n" << o.out;
    }
    if (c.err.empty()) {
      EXPECT_EQ(o.err, "") << c.command;
    } else {
      EXPECT_NE(o.err.find(c.err), std::string::npos) << c.command << "\n" << o.err;
    }
  }
  // None of the refused runs made a device folder.
  EXPECT_FALSE(dev.Has("My Documents"));
  EXPECT_FALSE(dev.Has("nope"));
  // With --app the script is looked for in two places, and the message must name both, the
  // application folder in the device's backslash form.
  const Outcome o = RunIn(dev.path(), scratch, kTool + " script --app apps/demo x.prc");
  EXPECT_EQ(o.out, "E 164 File Not Found\n");
  EXPECT_NE(o.err.find("in the device root '" + dev.path() + "' nor in its folder \\apps\\demo"),
            std::string::npos)
      << o.err;
}

TEST(FirstUse, CommandsThatOnlyReadLeaveTheCurrentFolderAlone) {
  TempFolder cwd, scratch;
  // Each text starts with a blank because it is joined straight to the quoted tool path.
  for (const char* command : {" msg 0005 '0011 Ja,Nein'", " code 164 0", " eval 1+2 'A$=1'",
                              " fd list OR", " msg --help"}) {
    // The result is dropped on purpose: " fd list OR" has no dictionary to read in an empty
    // folder, and only what is left on disk counts here.
    RunIn(cwd.path(), scratch, kTool + command);
    // Looking after every command, not once at the end, lets a failure name the command that wrote
    // something.
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << command;
  }
  // The answers come all the same.
  EXPECT_EQ(RunIn(cwd.path(), scratch, kTool + " msg 0005").out,
            "Process Completed Succesfully\n");
  EXPECT_EQ(RunIn(cwd.path(), scratch, kTool + " code 164").out,
            "164\tFile Not Found\tError File Not Found\n");
  // The two runs that were checked for their answers must not have written anything either.
  EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
}

}  // namespace
}  // namespace vendalo
