/*
 * Runs ApplicationEntry once over an in-memory device and a fake process. The values it hands to
 * the runtime entry are read back from the EntryState store. That read comes after shutdown, so
 * the store has to outlive the runtime's blocks.
 */
#include "shell/application_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"
#include "platform/memory_file_system.h"
#include "platform/process.h"
#include "programs/program_runner.h"
#include "shell/entry_state.h"

namespace vendalo {
namespace {

class FakeProcess final : public Process {
 public:
  explicit FakeProcess(std::u16string line) : line_(std::move(line)) {}
  InstanceHandle instance() const override { return 4242; }
  std::u16string CommandLine() const override { return line_; }

 private:
  std::u16string line_;
};

TEST(ApplicationEntry, CallsTheRuntimeEntryWithTheApplicationsValues) {
  MemoryFileSystem files;
  // The start flags ask for the dictionary, so one is put in the device root, where the command
  // line places the application, before the entry runs.
  ASSERT_EQ(files.PutFile("\\ORDICC.DAT", "01*   *01customers\r\n01       006 ACODE\r\n"), perr::kOk);
  Platform platform;
  platform.files = &files;
  Runtime rt(platform);
  FakeProcess process(u"\\vendalo /TRACE:1 /RUN:'PrcExec'");
  EXPECT_EQ(ApplicationEntry(rt, process), 0);
  EXPECT_EQ(RegisteredProgramRunner(rt), &ApplicationProgramRunner);
  EXPECT_EQ(rt.blocks().result_slots(), 512);
  EXPECT_EQ(rt.blocks().configured_capacity(), 64);  // left as it was
  const EntryState& entry = rt.store<EntryState>();
  EXPECT_EQ(entry.instance, 4242u);
  EXPECT_EQ(entry.application_code, "OR0000");
  EXPECT_EQ(entry.description, "Vendalo");
  EXPECT_EQ(entry.first_command, "ORVIK-I,1");
  EXPECT_EQ(entry.start_flags, startflag::kLoadDictionary);
  EXPECT_EQ(entry.event_handler, &ApplicationEventHandler);
  EXPECT_FALSE(rt.blocks().exists());  // shut down
}

}  // namespace
}  // namespace vendalo
