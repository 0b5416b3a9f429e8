// Runs the built vendalo executable.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

struct RunResult {
  // Stays -1 when the shell did not exit normally, a value no exit status can have, so such a run
  // fails every check of the code.
  int exit_code = -1;
  std::string out, err;
};

// Runs `vendalo <args>` (args already quoted for the shell) with the
// environment prefix `env`, capturing both streams into the folder.
RunResult RunVendalo(const TempFolder& tmp, const std::string& args, const std::string& env = "") {
  // `env` comes first so that the shell takes it as an assignment for this one command; the single
  // quotes keep paths with spaces in one piece.
  std::string cmd = env + " '" VENDALO_PATH "' " + args + " >'" + (tmp / "out.txt") + "' 2>'" +
                    (tmp / "err.txt") + "'";
  // The result is a wait status, not the exit code: on Linux an exit with 2 comes back as 512,
  // which WEXITSTATUS turns into 2 again.
  int status = std::system(cmd.c_str());
  RunResult r;
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  // The next run in the same folder overwrites both files, so their text is copied into the result
  // here.
  r.out = tmp.Get("out.txt");
  r.err = tmp.Get("err.txt");
  return r;
}

TEST(VendaloExecutable, HelpExplainsHostAndRuntimeOptions) {
  TempFolder tmp;
  RunResult r = RunVendalo(tmp, "--help");
  EXPECT_EQ(r.exit_code, 0);
  for (const char* word : {"--root DIR", "--app DIR", "--ui", "--keys", "--screen", "--version",
                           "VENDALO_ROOT", "/NAME:value", "My Documents"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
  EXPECT_EQ(r.err, "");
}

TEST(VendaloExecutable, Version) {
  TempFolder tmp;
  RunResult r = RunVendalo(tmp, "--version");
  EXPECT_EQ(r.exit_code, 0);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // check.
  EXPECT_EQ(r.out.rfind("vendalo ", 0), 0u) << r.out;
}

// A device root without the application's data dictionary: the run ends
// at start-up with 164 (File Not Found), after the root was set up.
constexpr int kNoDictionary = 164;

TEST(VendaloExecutable, RunsOnADeviceRootAndMakesMyDocuments) {
  TempFolder tmp;
  tmp.Put("dev/apps/demo/README", "");
  ASSERT_FALSE(tmp.Has("dev/My Documents"));
  // The runtime option needs no "--" before it: ending with 164 and not with 2 shows that the host
  // let it pass.
  RunResult r = RunVendalo(tmp, "--root '" + (tmp / "dev") + "' --app apps/demo /TRACE:1");
  EXPECT_EQ(r.exit_code, kNoDictionary) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "dev/My Documents"));
  // Runtime options after a lone "--" are not host options.
  r = RunVendalo(tmp, "--root '" + (tmp / "dev") + "' -- --help");
  // Had the host taken --help for itself, the code would be 0, as in the help test.
  EXPECT_EQ(r.exit_code, kNoDictionary) << r.err;
  EXPECT_EQ(r.out.find("Usage"), std::string::npos);
}

TEST(VendaloExecutable, TakesTheRootFromTheEnvironment) {
  TempFolder tmp;
  // The file is there so that the root folder exists.
  tmp.Put("dev/x", "");
  RunResult r = RunVendalo(tmp, "", "VENDALO_ROOT='" + (tmp / "dev") + "'");
  EXPECT_EQ(r.exit_code, kNoDictionary) << r.err;
  EXPECT_TRUE(tmp.Has("dev/My Documents"));
}

TEST(VendaloExecutable, KeepsAnExistingMyDocumentsOfOtherCase) {
  TempFolder tmp;
  tmp.Put("dev/my documents/keep", "1");
  RunResult r = RunVendalo(tmp, "--root '" + (tmp / "dev") + "'");
  EXPECT_EQ(r.exit_code, kNoDictionary) << r.err;
  EXPECT_FALSE(tmp.Has("dev/My Documents"));
  EXPECT_EQ(tmp.Get("dev/my documents/keep"), "1");
}

TEST(VendaloExecutable, HostMistakesEndWithAMessage) {
  TempFolder tmp;
  // Makes the root exist and also serves as the plain file that `--app x` names below.
  tmp.Put("dev/x", "");
  struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"--root", "needs a value"},
      {"--root '" + (tmp / "missing") + "'", "device root"},
      {"--root '" + (tmp / "dev") + "' --app nope", "application folder"},
      {"--root '" + (tmp / "dev") + "' --app x", "application folder"},  // a file
      {"--lang PT", "(one of EN, ES, FR, DE, IT)"},
      {"--lang=es_ES", "(one of EN, ES, FR, DE, IT)"},
  };
  for (const Case& c : cases) {
    RunResult r = RunVendalo(tmp, c.args);
    // 2 marks a refusal by the host, distinct from the 164 of a run that got as far as the
    // dictionary.
    EXPECT_EQ(r.exit_code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    // A mistyped root must be reported, not created.
    EXPECT_FALSE(tmp.Has("missing"));
  }
}

}  // namespace
}  // namespace vendalo
