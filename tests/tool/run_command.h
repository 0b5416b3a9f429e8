// Runs a shell command line for the tests of the built executables and
// returns what it wrote on standard output (and whatever the command line
// itself redirects there), followed by "<exit N>" when it ended with N != 0.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace vendalo::testing_support {

inline std::string RunCommandLine(const std::string& cmd) {
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<popen failed>";
  std::string out;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  if (status != 0) out += "<exit " + std::to_string(WEXITSTATUS(status)) + ">";
  return out;
}

// `s` as one word of a shell command line (single-quoted).
inline std::string ShellQuoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Makes the demo device in the folder `root` with the seed script and the
// built tool; what the script said (its summary ends in "(all sound)").
inline std::string SeedDemo(const std::string& root) {
  return RunCommandLine("bash " VENDALO_SOURCE_DIR "/examples/vendalo/seed/seed.sh " +
                        ShellQuoted(VENDALO_TOOL_PATH) + " " + ShellQuoted(root) + " 2>&1");
}

// Plants a change in a copied file: the first `from` in the file at `path`
// becomes `to`.  A fatal failure when `from` is not there (callers wrap the
// call in ASSERT_NO_FATAL_FAILURE to stop the test).
inline void Plant(const std::string& path, const std::string& from, const std::string& to) {
  std::string text;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " is not in " << path;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vendalo::testing_support
