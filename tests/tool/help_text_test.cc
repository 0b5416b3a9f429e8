// The --help of both executables: every command on a line of its own, and
// every option that a command line takes explained on a line of its own.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::RunCommandLine;
using testing_support::ShellQuoted;

// The lines of `text` that start (after two blanks) with `word`.
bool HasLineFor(const std::string& text, const std::string& word) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == 2 && line.compare(2, word.size(), word) == 0) return true;
  }
  return false;
}

TEST(HelpText, TheToolExplainsEveryOptionItsCommandsTake) {
  const std::string help = RunCommandLine(ShellQuoted(VENDALO_TOOL_PATH) + " --help");
  const std::size_t options = help.find("\noptions:\n");
  ASSERT_NE(options, std::string::npos) << help;
  const std::string commands = help.substr(0, options), explained = help.substr(options);
  for (const char* command :
       {"code", "device", "eval", "fd", "form", "lint", "msg", "print", "report", "script",
        "wmdemo"})
    EXPECT_TRUE(HasLineFor(commands, std::string(command) + " ")) << command << "\n" << help;
  // Every --option of a usage line has its own line under "options:"
  // (several wmdemo options share one).
  std::set<std::string> used;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(commands.begin(), commands.end(), option);
       it != std::sregex_iterator(); ++it)
    used.insert(it->str());
  EXPECT_GE(used.size(), 15u);
  for (const std::string& o : used) {
    const bool own_line = HasLineFor(explained, o + " ");
    const bool shared = explained.find(", " + o + " ") != std::string::npos;
    EXPECT_TRUE(own_line || shared) << o << " is not explained\n" << explained;
  }
}

TEST(HelpText, VendaloExplainsEveryHostOption) {
  const std::string help = RunCommandLine(ShellQuoted(VENDALO_PATH) + " --help");
  for (const char* o : {"--root", "--app", "--ui", "--keys", "--screen", "--listen", "--token",
                        "--token-file", "--idle", "--lang", "--help", "--version", "--"})
    EXPECT_TRUE(HasLineFor(help, std::string(o) + " ")) << o << "\n" << help;
  for (const char* o : {"/APNAME:", "/APSTART:", "/DPATH:", "/RUN:", "/MODE:", "/TRACE:"})
    EXPECT_TRUE(HasLineFor(help, o)) << o << "\n" << help;
}

}  // namespace
}  // namespace vendalo
