// A runtime for the programs' tests: started subsystems over an in-memory
// device, an in-memory window system, a fixed clock (15 March 2024) and a
// message-box host that records what it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/memory_file_system.h"
#include "platform/memory_window_system.h"
#include "platform/plain_message_box.h"
#include "shell/environment.h"
#include "shell/subsystems.h"

namespace vendalo::programs_testing {

inline Platform ProgramsPlatform(FileSystem* files, Clock* clock, WindowSystem* windows,
                                 MessageBoxHost* boxes) {
  Platform p;
  p.files = files;
  p.clock = clock;
  p.windows = windows;
  p.boxes = boxes;
  return p;
}

class ProgramsTest : public ::testing::Test {
 protected:
  ProgramsTest() : fs(&clock), rt(ProgramsPlatform(&fs, &clock, &ws, &boxes)) {}

  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
    ASSERT_EQ(StartSubsystems(rt), 0);
    Env(env::kAppName, "OR0000");
    Env(env::kDescription, "Vendalo");
    Env(env::kLanguage, "EN");
  }
  void TearDown() override {
    EXPECT_EQ(StopSubsystems(rt), 0);
    EXPECT_EQ(rt.ReleaseCoreStores(), 0) << "a block outlived the test";
  }

  void Env(std::uint16_t element, const std::string& text) {
    ASSERT_EQ(SetEnvironmentElement(rt, element, TextValue::Of(text)), 0);
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(fs.PutFile(name, data), perr::kOk) << name;
  }
  // The text of a result, "<missing N>" for a missing one.
  static std::string Str(TextValue t) {
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }
  std::string Detail() { return rt.strings().Get(strlist::kMisc, misc::kErrorDetail).str(); }

  FixedClock clock{DateTime{2024, 3, 15, 10, 20, 30, 400}};
  MemoryFileSystem fs;
  MemoryWindowSystem ws;
  PlainMessageBox boxes{nullptr};
  Runtime rt;
};

}  // namespace vendalo::programs_testing
