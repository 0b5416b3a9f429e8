#include "shell/runtime_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/error_messages.h"
#include "platform/plain_message_box.h"
#include "shell/command_line.h"
#include "shell/entry_state.h"
#include "shell/environment.h"

namespace vendalo {
namespace {

// What the test event handler saw.  The handler is a plain function, so
// its record is a file-level object that every test resets.
struct Seen {
  std::vector<int> events;
  Code exit_answer = 0;
  std::uint16_t leak_owner = 0;  // allocate a block of this owner on the exit event
  std::string locale, command_line, language, trace, apname;
  bool stores_alive = false;
};
Seen seen;

Code RecordingHandler(Runtime& rt, int event) {
  seen.events.push_back(event);
  // Events other than exit are recorded and answered with 0, so only the exit answer can influence
  // the exit code.
  if (event != kExitEvent) return 0;
  seen.stores_alive = rt.strings().exists() && rt.results().exists();
  seen.locale = EnvironmentElement(rt, env::kLocale).str();
  seen.command_line = EnvironmentElement(rt, env::kCommandLine).str();
  seen.language = EnvironmentElement(rt, env::kLanguage).str();
  {
    // The inner block ends the mark's life before the deliberate leak below, and the option texts
    // are copied to host strings while it lives.
    ResultMark mark(rt.results());
    seen.trace = OptionByNumber(rt, opt::kTrace).str();
    seen.apname = OptionValue(rt, "APNAME"_tv).str();
  }
  // The block is left allocated on purpose, so that shutdown finds it still there.
  if (seen.leak_owner) (void)rt.blocks().Allocate(seen.leak_owner, 16, 0);
  return seen.exit_answer;
}

Platform WithBoxes(MessageBoxHost* boxes) {
  Platform p;
  p.boxes = boxes;
  return p;
}

class RuntimeEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen();
    args.instance = 77;
    // A /RUN: command that does nothing, and no dictionary to load: the
    // phases run without any definition file.
    args.command_line = u"\\vendalo  --TRACE:9 -apname:'xy' /RUN:'PrcExec  B'";
    args.application_code = "OR0000";
    args.description = "Vendalo";
    args.first_command = "ORVIK-I,1";
    args.start_flags = 0;
    args.event_handler = &RecordingHandler;
  }

  // The box is declared before the runtime because the runtime's platform points to it: members
  // are built in this order and destroyed in reverse, so the box outlives the runtime.
  PlainMessageBox box{nullptr};  // records the boxes shown, writes nothing
  Runtime rt{WithBoxes(&box)};
  RuntimeEntryArgs args;
};

// The flags sit above the low four bits and the kind of event in them: flags 2 give 2*16+1 = 33
// for start and 34 for ready. Flags 8 give 129, which is -127 as a signed byte, and the kind is
// still 1.
TEST(EventCodes, CarryTheStartFlags) {
  struct Case {
    std::uint8_t flags;
    int start, ready;
  } cases[] = {
      {2, 33, 34},
      {6, 97, 98},
      {8, -127, -126},   // read as signed 8-bit
      {0, 1, 2},
      {15, -15, -14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartEventCode(c.flags), c.start) << int(c.flags);
    EXPECT_EQ(ReadyEventCode(c.flags), c.ready) << int(c.flags);
    EXPECT_EQ(EventKind(StartEventCode(c.flags)), 1);
    EXPECT_EQ(EventKind(ReadyEventCode(c.flags)), 2);
  }
  EXPECT_EQ(kExitEvent, 3);
  EXPECT_EQ(EventKind(kExitEvent), 3);
}

// The first non-zero value of run, answer and release is chosen, and only then is it tested for
// being an error. So 122 hides a later 164 and gives 0, and an answer of 5 hides a release code of
// 180.
TEST(ExitCodeRule, FirstNonZeroWhenAnError) {
  struct Case {
    Code run, answer, release, want;
  } cases[] = {
      {0, 0, 0, 0},
      {122, 0, 0, 0},       // cancelled: silent
      {164, 0, 0, 164},
      {0, 130, 0, 130},
      {0, 0, 180, 180},     // a guard overwritten at release
      {0, 0, 10, 0},        // a leaked block's owner: silent
      {122, 164, 0, 0},     // the first non-zero decides
      {164, 130, 10, 164},
      {0, 5, 180, 0},
      {65535, 0, 0, 65535},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExitCode(c.run, c.answer, c.release), c.want)
        << c.run << " " << c.answer << " " << c.release;
}

TEST_F(RuntimeEntryTest, RunsThePhasesAndShutsDown) {
  EXPECT_EQ(RuntimeEntry(rt, args), 0);
  EXPECT_EQ(seen.events, (std::vector<int>{StartEventCode(0), ReadyEventCode(0), kExitEvent}));
  EXPECT_TRUE(seen.stores_alive);
  std::string locale = ".,'0123456789.-D',' NY','  ,NO,YES'";
  locale += '\0';
  locale += "'January,February,March,April,May,June,July,August,September,October,November,"
            "December','[M] [D],[Y]'";
  locale += '\0';
  locale += ' ';
  EXPECT_EQ(seen.locale, locale);
  EXPECT_EQ(seen.command_line, "\\vendalo /TRACE:9 /apname:'xy' /RUN:'PrcExec  B'");
  EXPECT_EQ(seen.language, "EN");
  EXPECT_EQ(seen.trace, "9");
  EXPECT_EQ(seen.apname, "xy");
  // Shutdown released everything in order.
  EXPECT_FALSE(rt.strings().exists());
  EXPECT_FALSE(rt.results().exists());
  EXPECT_FALSE(rt.blocks().exists());
  // What the entry was given stays readable.
  const EntryState& entry = rt.store<EntryState>();
  EXPECT_EQ(entry.instance, 77u);
  EXPECT_EQ(entry.application_code, "OR0000");
  EXPECT_EQ(entry.description, "Vendalo");
  EXPECT_EQ(entry.first_command, "ORVIK-I,1");
  EXPECT_EQ(entry.start_flags, 0);
  EXPECT_EQ(entry.event_handler, &RecordingHandler);
}

TEST_F(RuntimeEntryTest, TheHostsLanguageIsTheLanguageOfTheRun) {
  args.language = "DE";
  EXPECT_EQ(RuntimeEntry(rt, args), 0);
  EXPECT_EQ(seen.language, "DE");
}

TEST_F(RuntimeEntryTest, AbsentArgumentsAreAccepted) {
  // Nothing to run: no first command, no /RUN:, no menu file.
  RuntimeEntryArgs bare;
  EXPECT_EQ(RuntimeEntry(rt, bare), rc::kBadInputData);
  EXPECT_EQ(box.shown(), 1);
  const EntryState& entry = rt.store<EntryState>();
  EXPECT_EQ(entry.application_code, "");
  EXPECT_EQ(entry.event_handler, nullptr);
  EXPECT_FALSE(rt.blocks().exists());
}

TEST_F(RuntimeEntryTest, ExitAnswerDecidesWhenTheRunWasClean) {
  struct Case {
    Code answer, want;
  } cases[] = {{0, 0}, {122, 0}, {130, 130}, {164, 164}};
  for (const Case& c : cases) {
    // Events accumulate in the shared record, so it is cleared for each case, and a new runtime
    // keeps the cases apart.
    seen = Seen();
    seen.exit_answer = c.answer;
    Runtime fresh;
    EXPECT_EQ(RuntimeEntry(fresh, args), c.want) << c.answer;
  }
}

TEST_F(RuntimeEntryTest, ALeakAtShutdownIsSilent) {
  // Owner 10 is the release value that the exit code rule turns into 0, so the leak must show
  // neither in the code nor in a box or on the streams.
  seen.leak_owner = 10;
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RuntimeEntry(rt, args), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(box.shown(), 0);
  EXPECT_FALSE(rt.blocks().exists());   // released all the same
}

TEST_F(RuntimeEntryTest, ShutdownTurnsTheRunResultIntoTheExitCode) {
  struct Case {
    Code run, answer, want;
  } cases[] = {{122, 0, 0}, {164, 0, 164}, {0, 0, 0}, {0, 131, 131}, {124, 0, 0}};
  for (const Case& c : cases) {
    seen = Seen();
    seen.exit_answer = c.answer;
    Runtime fresh;
    // Shutdown is called directly here, so the test itself creates the stores and sets the
    // handler, which otherwise happens inside RuntimeEntry.
    ASSERT_EQ(fresh.CreateCoreStores(), 0);
    fresh.store<EntryState>().event_handler = &RecordingHandler;
    EXPECT_EQ(Shutdown(fresh, c.run), c.want) << c.run;
    EXPECT_EQ(seen.events, std::vector<int>{kExitEvent});
    EXPECT_FALSE(fresh.blocks().exists());
  }
}

TEST_F(RuntimeEntryTest, FailedInitialisationIsShownAndSendsNoExitEvent) {
  // A table of one entry cannot hold the result stack's two blocks.
  rt.blocks().Configure(1, 0xFFFF);
  EXPECT_EQ(RuntimeEntry(rt, args), rc::kOutOfMemory);
  EXPECT_EQ(box.shown(), 1);
  // Without a result stack the error box can only show its caption.
  EXPECT_FALSE(box.last_caption().empty());
  EXPECT_TRUE(seen.events.empty());
}

TEST_F(RuntimeEntryTest, AnOverlongCommandLineStopsStartUp) {
  // More than the string area holds: start-up ends with the code, no run.
  std::u16string line = u"\\vendalo /X:" + std::u16string(62000, u'a');
  args.command_line = line;
  Code c = RuntimeEntry(rt, args);
  // The exact code is left open; what matters is that the box names the same code that the entry
  // returned.
  EXPECT_TRUE(IsError(c)) << c;
  EXPECT_EQ(box.shown(), 1);
  EXPECT_NE(box.last_text().find(CodeName(c).str()), std::string::npos) << box.last_text();
  EXPECT_TRUE(seen.events.empty());
}

TEST_F(RuntimeEntryTest, TheEntryCanRunAgainOnTheSameRuntime) {
  ASSERT_EQ(RuntimeEntry(rt, args), 0);
  seen = Seen();
  args.command_line = u"\\vendalo /TRACE:3 /RUN:'PrcExec'";
  EXPECT_EQ(RuntimeEntry(rt, args), 0);
  EXPECT_EQ(seen.trace, "3");
  EXPECT_EQ(seen.command_line, "\\vendalo /TRACE:3 /RUN:'PrcExec'");
}

}  // namespace
}  // namespace vendalo
