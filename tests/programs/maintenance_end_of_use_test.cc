// Closing a file maintenance window releases the relational update
// definitions its writes loaded: list 7 is back where it stood when the
// window's screen was built, so opening, saving and closing the window
// again and again does not pile up copies of the same definitions.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>

#include "core/runtime.h"
#include "data/open_files.h"
#include "data/relational_updates.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"
#include "programs/maintenance_in_process.h"
#include "programs/maintenance_run_support.h"

namespace vendalo {
namespace {

using testing_support::EmptyDemo;
using testing_support::ExpectFile;
using testing_support::kOpenCustomers;
using testing_support::PhasedInput;
using testing_support::RunDemoHere;
using testing_support::Shows;
using testing_support::TempFolder;

constexpr std::uint16_t kCustomers = 1;
constexpr std::uint16_t kUpdateDefinitions = 7;  // the string list of the definitions
constexpr std::uint16_t kCustomerUpdates = 2;    // the lines the test adds for customers
// Bar 1's New button on the demo's 72-column windows.
constexpr char kNew[] = "click:17,10 ";

std::uint16_t Definitions(Runtime& rt) { return rt.strings().Count(kUpdateDefinitions); }

struct EndOfUseCase {
  const char* what;
  const char* open;  // OPEN$ of the customer screen, or none
};
void PrintTo(const EndOfUseCase& c, std::ostream* os) { *os << c.what; }

class MaintenanceEndOfUse : public ::testing::TestWithParam<EndOfUseCase> {};

TEST_P(MaintenanceEndOfUse, ClosingTheWindowReleasesTheDefinitionsItsWritesLoaded) {
  const EndOfUseCase& c = GetParam();
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  {
    // Updates 0 and 1 of the customers file, which do nothing.
    std::ofstream relup(root + "/ORRELUP.DAT", std::ios::app);
    relup << "01000\n01010\n";
  }
  if (*c.open) {
    std::ofstream ppn(root + "/ORCUST.PPN", std::ios::app);
    ppn << "01 OPEN$=\"" << c.open << "\"\n";
  }
  MemoryWindowSystem ws;
  PhasedInput input(ws);
  Runtime* rt = nullptr;
  std::uint16_t loaded = 0;
  const auto screen = [&](const char* name) { return " screen:" + (tmp / name) + " "; };
  // The empty file opens on a new record; Enter past the last field saves
  // it, which loads the file's definitions, and starts another new record:
  // Esc goes to index search, the next Esc closes the window.
  input.Add(std::string(kOpenCustomers) + "C101<Tab>Ann<Tab>Elche<Tab>1<Enter> ");
  input.Add("<Esc> <Esc>" + screen("closed-1.txt"), [&] {
    ASSERT_NE(rt, nullptr);
    ASSERT_NE(FileControl(*rt, kCustomers)->update_base, kNoUpdateBase);
    loaded = Definitions(*rt);
    ASSERT_GE(loaded, kCustomerUpdates);
  });
  // Once more on the same file: New, a second customer, closed again.
  input.Add(std::string("<Enter> ") + kNew + "C102<Tab>Bob<Tab>Elx<Tab>2<Enter> ", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(Definitions(*rt), loaded - kCustomerUpdates);
    EXPECT_EQ(FileControl(*rt, kCustomers)->update_base, kNoUpdateBase);
  });
  input.Add("<Esc> <Esc>" + screen("closed-2.txt"), [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(Definitions(*rt), loaded);
  });
  input.Add("<Esc> <Esc>", [&] {
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(Definitions(*rt), loaded - kCustomerUpdates);
  });
  EXPECT_EQ(RunDemoHere(root, input, ws, &rt), 0);
  EXPECT_EQ(input.phases_begun(), 5u);
  for (const std::string& note : input.notes()) ADD_FAILURE() << note;
  for (const char* name : {"closed-1.txt", "closed-2.txt"}) {
    const std::string closed = tmp.Get(name);
    EXPECT_TRUE(Shows(closed, "Customers")) << closed;
    EXPECT_FALSE(Shows(closed, "Code:")) << "the window did not close\n" << closed;
  }
  ExpectFile(tmp, root, "customers", {"C101 Ann Elche 1", "C102 Bob Elx 2"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, MaintenanceEndOfUse,
    ::testing::Values(
        // The file stays open for the menu after the window.
        EndOfUseCase{"TheFileStaysOpen", ""},
        // The window's snapshot is put back: the file is closed after it.
        EndOfUseCase{"TheSnapshotClosesTheFile", "customers"}),
    [](const ::testing::TestParamInfo<EndOfUseCase>& info) {
      return std::string(info.param.what);
    });

}  // namespace
}  // namespace vendalo
