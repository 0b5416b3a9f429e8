// Mode flag 0x10 of file maintenance (the menu's default 86 has it): the
// screen's OPEN$ snapshot is applied while the window is open and the files
// are put back as they were when it closes.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "data/open_file_snapshots.h"
#include "data/open_files.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"
#include "programs/maintenance_in_process.h"
#include "programs/maintenance_run_support.h"

namespace vendalo {
namespace {

using testing_support::EmptyDemo;
using testing_support::PhasedInput;
using testing_support::RunDemoHere;
using testing_support::Shows;
using testing_support::TempFolder;

constexpr std::uint16_t kCustomers = 1, kItems = 2;

struct OpenCase {
  const char* what;
  const char* open;     // OPEN$ of the customer screen
  const char* command;  // the menu entry's command
  // While the window is open: the open modes of customers and items (0
  // closed; the file OPEN$ lists last gets bit 8).
  std::uint8_t customers_mode, items_mode;
  const char* shows;                      // on the screen once it opened
};
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.what; }

class MaintenanceOpenState : public ::testing::TestWithParam<OpenCase> {};

TEST_P(MaintenanceOpenState, FilesAreAsOpenSaysWhileTheWindowIsOpen) {
  const OpenCase& c = GetParam();
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  {
    std::ofstream ppn(root + "/ORCUST.PPN", std::ios::app);
    ppn << "01 OPEN$=\"" << c.open << "\"\n";
  }
  std::ofstream(root + "/ORVIK-I.PMT") << "Shop\n\tCustomers," << c.command << "\n";
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  Runtime* rt = nullptr;
  input.Add("<Enter> <Enter> screen:" + (tmp / "open.txt"));
  // The window opens on a new record of the empty file: Esc goes to index
  // search, the next Esc closes it.
  input.Add("<Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 1u);
    EXPECT_EQ(FileControl(*rt, kCustomers)->mode, c.customers_mode);
    EXPECT_EQ(FileControl(*rt, kItems)->mode, c.items_mode);
  });
  input.Add("screen:" + (tmp / "closed.txt") + " <Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 0u);
    EXPECT_FALSE(IsFileOpen(*rt, kItems));
    EXPECT_FALSE(IsFileOpen(*rt, kCustomers));
  });
  EXPECT_EQ(RunDemoHere(root, input, ws, &rt), 0);
  EXPECT_EQ(input.phases_begun(), 3u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;
  const std::string open = tmp.Get("open.txt");
  EXPECT_TRUE(Shows(open, c.shows)) << open;
  EXPECT_FALSE(Shows(tmp.Get("closed.txt"), "Code:")) << tmp.Get("closed.txt");
}

INSTANTIATE_TEST_SUITE_P(
    Opens, MaintenanceOpenState,
    ::testing::Values(
        // The screen's own file is opened after the snapshot as always.
        OpenCase{"AnotherFileBeside", "items;1", "MantMain ORCUST", 8, 9, "Code:"},
        // The fifth argument names the screen's file: it is added last.
        OpenCase{"TheFifthArgumentAddsItsFile", "items;1", "MantMain ORCUST,1,0,0,1", 8, 1,
                 "Code:"},
        OpenCase{"OnlyTheScreensFile", "customers", "MantMain ORCUST", 8, 0, "Code:"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.what); });

// An OPEN$ that names no file of the dictionary: the window does not open,
// the snapshot is not left behind, the menu stays usable.
TEST(MaintenanceOpenStateFailure, AnUnknownFileKeepsTheWindowShut) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  {
    std::ofstream ppn(root + "/ORCUST.PPN", std::ios::app);
    ppn << "01 OPEN$=\"nosuch\"\n";
  }
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  Runtime* rt = nullptr;
  input.Add("<Enter> <Down> <Enter> screen:" + (tmp / "refused.txt") + " answer:OK screen:" +
            (tmp / "after.txt"));
  input.Add("<Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 0u);
  });
  EXPECT_EQ(RunDemoHere(root, input, ws, &rt), 0);
  const std::string refused = tmp.Get("refused.txt");
  EXPECT_TRUE(Shows(refused, "nosuch")) << refused;
  const std::string after = tmp.Get("after.txt");
  EXPECT_FALSE(Shows(after, "Code:")) << after;
  EXPECT_TRUE(Shows(after, "Customers")) << after;
}

}  // namespace
}  // namespace vendalo
