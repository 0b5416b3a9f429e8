// The line table the order entry makes on its first lines phase takes its
// mode from MODE$ of the lines screen: the demo runs in this process and
// the table is looked at while the lines phase waits for input.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "core/runtime.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"
#include "programs/document_line_table.h"
#include "programs/maintenance_in_process.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::PhasedInput;
using testing_support::RunDemoHere;
using testing_support::TempFolder;

// The mode of the one line table that exists (0 when there is none or
// more than one).
std::uint8_t OnlyTableMode(Runtime& rt) {
  std::uint8_t mode = 0;
  int tables = 0;
  for (std::uint16_t k = 0; k < 4; ++k) {
    if (!LineTableExists(rt, k)) continue;
    ++tables;
    mode = LineTableMode(rt, k);
  }
  return tables == 1 ? mode : 0;
}

TEST(DocumentLineMode, TheLinesScreensModeGoesIntoTheLineTable) {
  struct Case {
    const char* mode;  // MODE$ of the lines screen ("" none)
    std::uint8_t expected;
  };
  const Case cases[] = {
      {"ALONE", line_mode::kAlone},           {"DOCUMENT", line_mode::kDocument},
      {"NAVIGATION", line_mode::kNavigation}, {"navigation", line_mode::kNavigation},
      {"BROWSE", line_mode::kDocument},       {"", line_mode::kDocument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempFolder tmp;
    const std::string root = tmp / "demo";
    const std::string seeded = testing_support::SeedDemo(root);
    ASSERT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
    if (*c.mode) {
      std::string ppn = tmp.Get("demo/ORORDER.PPN");
      const std::string at = "02 MAXLIN%=20\r\n";
      ASSERT_NE(ppn.find(at), std::string::npos);
      ppn.insert(ppn.find(at), std::string("02 MODE$=") + c.mode + "\r\n");
      std::ofstream(root + "/ORORDER.PPN", std::ios::binary) << ppn;
    }
    MemoryWindowSystem ws;
    PhasedInput input(ws);
    Runtime* running = nullptr;
    std::uint8_t seen = 0xFF;
    input.Add("<Enter> <Enter> A00040<Tab>20250105<Tab>C001<Tab> PEN<Tab>3<Tab><Tab>");
    input.Add("<Esc> answer:Y <Esc> <Esc>", [&] {
      if (running) seen = OnlyTableMode(*running);
    });
    EXPECT_EQ(RunDemoHere(root, input, ws, &running), 0);
    EXPECT_EQ(input.phases_begun(), 2u);
    for (const std::string& note : input.notes()) ADD_FAILURE() << note;
    EXPECT_EQ(seen, c.expected);
  }
}

}  // namespace
}  // namespace vendalo
