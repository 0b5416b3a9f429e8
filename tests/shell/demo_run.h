// Headless runs of the vendalo executable on a seeded copy of the demo
// device: the seed script makes the data files, a key script drives the
// menus, and the screens it writes and the files the run prints are read
// back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo::testing_support {

// Runs the vendalo executable headless on the device at `root` in
// `language` (given as --lang, so that what the run shows does not follow
// the host's locale) on the key script (a file or the script's text); what
// it wrote goes to out.txt and err.txt of `output`.  Its exit code (-1
// when it did not exit).
inline int RunDemo(const std::string& root, const std::string& keys, const std::string& language,
                   const std::string& output) {
  const std::string cmd = ShellQuoted(VENDALO_PATH) + " --root " + ShellQuoted(root) +
                          " --lang " + ShellQuoted(language) + " --ui headless --keys " +
                          ShellQuoted(keys) + " </dev/null >" + ShellQuoted(output + "/out.txt") +
                          " 2>" + ShellQuoted(output + "/err.txt");
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DemoRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string seeded = SeedDemo(root.path());
    ASSERT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
  }
  // Runs the demo in `language` on the key script; its exit code (-1 when
  // it did not exit).  What it said on standard error is in `err`.
  int Run(const std::string& keys, const std::string& language = "EN") {
    const int code = RunDemo(root.path(), keys, language, out.path());
    err = Read(out.path() + "/err.txt");
    return code;
  }
  // "screen:FILE" for a screen written outside the device (temporary
  // folders have no blanks in their names).
  std::string Shot(const std::string& name) { return "screen:" + (out / name); }
  std::string Screen(const std::string& name) { return Read(out / name); }
  // A file of the device, "<missing>" when it is not there.
  std::string Device(const std::string& name) { return Read(root / name); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }

  TempFolder root;  // the device
  TempFolder out;   // screens and the run's output
  std::string err;
};

}  // namespace vendalo::testing_support
