// The demo application end to end: the tour of examples/vendalo/demo.keys
// run headless on a freshly seeded device, and everything it shows and
// leaves compared with the approved copies in tests/tool/demo_tour/:
//   run.txt        the exit code and what the run wrote on standard error
//   screens/NAME   every screen the tour wrote
//   printed/PATH   every file the run printed (a new or changed file of the
//                  device that is not a data file, an index, a journal, a
//                  lock or a backup copy)
//   data/FILE.txt  each data file of the demo afterwards (vendalo-tool fd dump)
// A difference fails with a unified diff per file.  VENDALO_APPROVE=1 makes
// the run's files the approved copies instead (docs/KEY_SCRIPTS.md).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

namespace fs = std::filesystem;
using testing_support::RunCommandLine;
using testing_support::ShellQuoted;
using testing_support::TempFolder;

const fs::path kApproved = fs::path(VENDALO_SOURCE_DIR) / "tests/tool/demo_tour";
const std::string kTour = std::string(VENDALO_SOURCE_DIR) + "/examples/vendalo/demo.keys";
// The day the tour runs on: the menus show the date.
const char kToday[] = "20240401";
const char* const kDataFiles[] = {"customers", "items", "orders", "lines"};

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& data) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << data;
}

// Every regular file under `folder`, by its path relative to it, with its
// bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).generic_string()] = Read(e.path());
  return out;
}

// Whether a device file is data the tour does not print: data files,
// indexes, journals, locks, logs and the backup folder.
bool IsDataOrBackup(const std::string& relative) {
  if (relative.rfind("Backup/", 0) == 0) return true;
  const std::string ext = fs::path(relative).extension().string();
  for (const char* e : {".FD", ".DIR", ".jnl", ".lock", ".log"})
    if (ext == e) return true;
  return false;
}

// Runs the tour; the files it produced, under the names of the approved
// folder.
std::map<std::string, std::string> RunTour(const TempFolder& tmp) {
  std::map<std::string, std::string> produced;
  const std::string root = tmp.path() + "/root";
  const std::string seeded = testing_support::SeedDemo(root);
  EXPECT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
  const auto before = FilesUnder(root);
  fs::create_directories(tmp / "screens");
  const std::string cmd = "cd " + ShellQuoted(tmp / "screens") + " && VENDALO_NOW=" + kToday +
                          " " + ShellQuoted(VENDALO_PATH) + " --root " + ShellQuoted(root) +
                          " --lang EN --ui headless --keys " + ShellQuoted(kTour) +
                          " </dev/null >" + ShellQuoted(tmp / "out.txt") + " 2>" +
                          ShellQuoted(tmp / "err.txt") + "; echo \"exit $?\"";
  produced["run.txt"] = RunCommandLine(cmd) + tmp.Get("out.txt") + tmp.Get("err.txt");
  for (const auto& [name, data] : FilesUnder(tmp / "screens")) produced["screens/" + name] = data;
  for (const auto& [name, data] : FilesUnder(root)) {
    if (IsDataOrBackup(name)) continue;
    auto was = before.find(name);
    if (was == before.end() || was->second != data) produced["printed/" + name] = data;
  }
  for (const char* file : kDataFiles) {
    produced[std::string("data/") + file + ".txt"] =
        RunCommandLine(ShellQuoted(VENDALO_TOOL_PATH) + " fd --root " + ShellQuoted(root) +
                       " dump " + file + " 2>&1");
  }
  return produced;
}

// A unified diff of the approved copy and what the run gave.
std::string Diff(const TempFolder& tmp, const std::string& name, const std::string& approved,
                 const std::string& got) {
  const fs::path a = tmp / "diff/approved", b = tmp / "diff/run";
  Write(a / name, approved);
  Write(b / name, got);
  // diff answers 1 for files that differ.
  return RunCommandLine("cd " + ShellQuoted(tmp / "diff") + " && diff -u " +
                        ShellQuoted("approved/" + name) + " " + ShellQuoted("run/" + name) +
                        "; true");
}

TEST(DemoTour, ScreensPrintedFilesAndDataMatchTheApprovedCopies) {
  TempFolder tmp;
  const auto produced = RunTour(tmp);
  ASSERT_FALSE(produced.empty());
  auto approved = FilesUnder(kApproved);
  approved.erase("README.md");
  const char* approve = std::getenv("VENDALO_APPROVE");
  if (approve && std::string(approve) == "1") {
    for (const auto& [name, data] : approved) fs::remove(kApproved / name);
    for (const auto& [name, data] : produced) Write(kApproved / name, data);
    std::printf("demo tour: %zu file(s) approved in %s\n", produced.size(),
                kApproved.string().c_str());
    return;
  }
  std::string failures;
  for (const auto& [name, data] : produced) {
    auto it = approved.find(name);
    if (it == approved.end()) {
      failures += "new file (not approved): " + name + "\n" + data + "\n";
    } else if (it->second != data) {
      failures += Diff(tmp, name, it->second, data) + "\n";
    }
  }
  for (const auto& [name, data] : approved)
    if (!produced.count(name)) failures += "approved file the tour no longer gives: " + name + "\n";
  if (!failures.empty())
    ADD_FAILURE() << failures
                  << "The demo tour changed.  When the change is intended, approve it:\n"
         "  VENDALO_APPROVE=1 build/vendalo_tests --gtest_filter=DemoTour.*\n";
  // The tour itself must keep its footing: every answer found its box.
  EXPECT_EQ(produced.at("run.txt"), "exit 0\n");
  // The tour prints (the invoice, the reports): the printed files are
  // compared, not only the screens.
  std::size_t printed = 0;
  for (const auto& [name, data] : produced) printed += name.rfind("printed/", 0) == 0 ? 1 : 0;
  EXPECT_GE(printed, 1u) << "the tour printed nothing";
  EXPECT_GE(produced.size(), 21u + 4u + 1u);
}

}  // namespace
}  // namespace vendalo
