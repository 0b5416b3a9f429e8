// Helpers of the key-script runs of file maintenance: a copy of the demo,
// runs of the built vendalo and vendalo-tool on it, and the check of a data
// file afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace vendalo::testing_support {

inline int RunShell(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo without data files: its files start empty.
inline std::string EmptyDemo(const TempFolder& tmp) {
  const std::string root = tmp / "demo";
  std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                        std::filesystem::copy_options::recursive);
  return root;
}

// A headless run of the demo on `root` with `keys`; its output in out.txt
// and err.txt of `tmp`.  The exit code.
inline int RunVendalo(const TempFolder& tmp, const std::string& root, const std::string& keys,
                      const std::string& name = "run") {
  std::ofstream(tmp / (name + ".keys")) << keys;
  return RunShell("cd '" + tmp.path() + "' && '" VENDALO_PATH "' --root '" + root +
                  "' --lang EN --ui headless --keys " + name + ".keys </dev/null >" + name + "-out.txt 2>" +
                  name + "-err.txt");
}

// `vendalo-tool fd WHAT FILE` on the demo; what it wrote.
inline std::string RunFd(const TempFolder& tmp, const std::string& root, const std::string& what,
                         int* exit_code, const std::string& file) {
  *exit_code = RunShell("'" VENDALO_TOOL_PATH "' fd --root '" + root + "' --app '" + root +
                        "' --prefix OR " + what + " " + file + " >'" + (tmp / "tool.txt") +
                        "' 2>&1");
  return tmp.Get("tool.txt");
}

// The live records of a dump, each as its fields joined by one blank
// ("C101 Ann Elche 1"), in the order of the dump.
inline std::vector<std::string> LiveRecords(const std::string& dump) {
  std::vector<std::string> out;
  std::istringstream lines(dump);
  std::string line;
  std::getline(lines, line);  // the file's summary
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == 'D') continue;
    std::istringstream words(line);
    std::string word, record;
    words >> word;  // the record number
    while (words >> word) record += (record.empty() ? "" : " ") + word;
    out.push_back(record);
  }
  return out;
}

inline bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// Checks that the file's index is sound.
inline void ExpectSoundIndex(const TempFolder& tmp, const std::string& root,
                             const std::string& file) {
  int exit_code = -1;
  const std::string check = RunFd(tmp, root, "check", &exit_code, file);
  EXPECT_EQ(exit_code, 0) << file << ": " << check;
  EXPECT_TRUE(Shows(check, "ok")) << file << ": " << check;
}

// Checks the file: exactly `expected` live records, and a sound index.
inline void ExpectFile(const TempFolder& tmp, const std::string& root, const std::string& file,
                       const std::vector<std::string>& expected) {
  int exit_code = -1;
  const std::string dump = RunFd(tmp, root, "dump", &exit_code, file);
  EXPECT_EQ(exit_code, 0) << dump;
  EXPECT_EQ(LiveRecords(dump), expected) << dump;
  ExpectSoundIndex(tmp, root, file);
}

// Sales > Customers on the empty file (it opens on a new record), three
// customers typed in, Esc back to index search.
inline constexpr char kOpenCustomers[] = "<Enter> <Down> <Enter> ";
inline constexpr char kOpenAndCreateThree[] =
    "<Enter> <Down> <Enter> "
    "C101<Tab>Ann<Tab>Elche<Tab>1<Enter> "
    "C102<Tab>Bob<Tab>Elx<Tab>2<Enter> "
    "C103<Tab>Cid<Tab>Orba<Tab>3<Enter> <Esc> ";

// Cells of the demo's maintenance windows (72 columns, centred on the 80x25
// screen): the buttons of the bar on row 17 and the status button.
inline constexpr char kTop[] = "click:17,19 ";
inline constexpr char kBottom[] = "click:17,46 ";
inline constexpr char kSave[] = "click:17,64 ";
inline constexpr char kStatusButton[] = "click:11,9 ";

}  // namespace vendalo::testing_support
