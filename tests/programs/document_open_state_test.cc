// The files of a document: the header's OPEN$ holds them open through the
// three phases, and leaving the program puts them back as they were; a
// program left and entered many times leaves nothing behind (no snapshot,
// no maintenance window entry).
#include <gtest/gtest.h>

#include <string>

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

constexpr std::uint16_t kOrders = 3, kLines = 4;

TEST(DocumentOpenState, TheHeadersFilesAreOpenWhileTheProgramRunsAndPutBackAfter) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  Runtime* rt = nullptr;
  // Sales > Orders: the header, then PgDn to the lines (a new order).
  input.Add("<Enter> <Enter> A00009 <Tab> 20240105 <Tab> C001 <PgDn>");
  input.Add("<Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 1u) << "one snapshot: the header's OPEN$";
    EXPECT_TRUE(IsFileOpen(*rt, kOrders));
    EXPECT_TRUE(IsFileOpen(*rt, kLines));
  });
  // Entered and left forty times more: more than the maintenance windows
  // the runtime holds at once.
  std::string again;
  for (int i = 0; i < 40; ++i) again += "<Enter> <Esc> ";
  input.Add(again + "<Enter> screen:" + (tmp / "again.txt") + " <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 0u);
    EXPECT_FALSE(IsFileOpen(*rt, kOrders));
    EXPECT_FALSE(IsFileOpen(*rt, kLines));
  });
  input.Add("<Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(SnapshotDepth(*rt), 0u);
    EXPECT_FALSE(IsFileOpen(*rt, kOrders));
  });
  EXPECT_EQ(RunDemoHere(root, input, ws, &rt), 0);
  EXPECT_EQ(input.phases_begun(), 4u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;
  const std::string again_screen = tmp.Get("again.txt");
  EXPECT_TRUE(Shows(again_screen, "= Order =") && !Shows(again_screen, "Error"))
      << again_screen;
}

}  // namespace
}  // namespace vendalo
