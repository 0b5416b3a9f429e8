// Start-up of an application through the runtime entry: configuration
// (names, folders, dictionary, font file, events), the first command and
// the application's event handler and program runner.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "data/dictionary.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "platform/memory_file_system.h"
#include "platform/plain_message_box.h"
#include "programs/program_runner.h"
#include "programs/program_types.h"
#include "screen/window_manager.h"
#include "shell/application_entry.h"
#include "shell/entry_state.h"
#include "shell/environment.h"
#include "shell/first_command.h"
#include "shell/runtime_entry.h"

namespace vendalo {
namespace {

// Two files, 01 and 02. The tests rely on this: FileCount gives 2, and the variable named after
// the second file holds 2.
constexpr const char* kDictionary = "01*   *01customers\r\n01       006 ACODE\r\n"
                                    "02*   *02items\r\n02       006 ICODE\r\n";

// What the event handler saw; a plain function's record, reset per test.
struct Seen {
  std::vector<int> events;
  bool delegate_ready = false;            // run the application's ready work
  Code ready_answer = 0;                  // else answer this
  std::function<void(Runtime&)> at_exit;  // look around before shutdown
};
// The at_exit functions capture locals of their test by reference, so SetUp must replace the
// record before another test starts a runtime.
Seen seen;

// Start and ready codes carry the start flags above the kind: flags 2 give 33 and 34, flags 6 give
// 97 and 98. The ready event is therefore recognised by its kind, while the exit event has one
// fixed code.
Code Handler(Runtime& rt, int event) {
  seen.events.push_back(event);
  if (EventKind(event) == 2)
    return seen.delegate_ready ? ApplicationEventHandler(rt, event) : seen.ready_answer;
  if (event == kExitEvent && seen.at_exit) seen.at_exit(rt);
  return 0;
}

class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen();
    args.command_line = u"\\vendalo";
    args.application_code = "OR0000";
    args.description = "Vendalo";
    args.first_command = "";
    // The value behind the 33 and 34 expected below: 2 * 16 + 1 and 2 * 16 + 2.
    args.start_flags = startflag::kLoadDictionary;
    args.event_handler = &Handler;
  }
  // Runtimes made here share the fixture's files and message boxes, so boxes.shown() adds up over
  // several runtimes within one test.
  Platform MakePlatform() {
    Platform p;
    p.files = &fs;
    p.boxes = &boxes;
    return p;
  }
  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(fs.PutFile(name, data), perr::kOk) << name;
  }
  // The program path lies in the root, so that is where the dictionary and the other start-up
  // files are looked for. Tests that need a second runtime set line and args themselves, since
  // this one uses rt.
  Code Run(const std::u16string& options) {
    line = u"\\vendalo " + options;
    args.command_line = line;
    return RuntimeEntry(rt, args);
  }
  static std::string Env(Runtime& rt, std::uint16_t element) {
    return EnvironmentElement(rt, element).str();
  }
  // A missing value is told apart from an empty text. The text is copied out before the mark is
  // released.
  static std::string Text(Runtime& rt, const char* expression) {
    ResultMark mark(rt.results());
    const TextValue t = EvaluateAsText(rt, TextValue::Of(expression));
    return t.missing() ? "<missing>" : t.str();
  }

  MemoryFileSystem fs;
  PlainMessageBox boxes{nullptr};
  // Declared after fs and boxes because its platform points to both; members are destroyed in
  // reverse order, so the runtime goes first.
  Runtime rt{MakePlatform()};
  RuntimeEntryArgs args;
  // Holds the text that args.command_line is set from. As a member it lasts as long as args, which
  // a temporary string in Run would not.
  std::u16string line;
};

TEST_F(StartUpTest, NamesFoldersAndTrace) {
  Put("\\apps\\demo\\ORDICC.DAT", kDictionary);
  std::string name, docs, help, prefix;
  std::int32_t trace = 0;
  // The environment has to be read during the exit event, because shutdown releases the stores it
  // lives in.
  seen.at_exit = [&](Runtime& rt) {
    name = Env(rt, env::kAppName);
    docs = Env(rt, env::kDocPath);
    help = Env(rt, env::kHelpPath);
    trace = GetStateWord(rt, sysvar::kTrace);
  };
  line = u"\\apps\\demo\\vendalo /TRACE:8 /RUN:'PrcExec'";
  args.command_line = line;
  ASSERT_EQ(RuntimeEntry(rt, args), 0) << boxes.last_text();
  EXPECT_EQ(name, "OR0000");
  EXPECT_EQ(docs, "\\apps\\demo");
  EXPECT_EQ(help, "\\apps\\demo\\Help");
  // The number comes out one higher than given: 8 gives 9, and 6 gives 7 below. YES and no option
  // at all both give 1.
  EXPECT_EQ(trace, 9);
  EXPECT_EQ(seen.events, (std::vector<int>{33, 34, kExitEvent}));

  struct Case {
    const char16_t* option;
    std::int32_t trace;
  } cases[] = {{u"/TRACE:YES", 1}, {u"", 1}, {u"/TRACE:6", 7}};
  for (const Case& c : cases) {
    Put("\\ORDICC.DAT", kDictionary);
    // A new runtime for each case, so no trace setting carries over. The at_exit function set
    // above stays in place and writes to the same local.
    Runtime fresh(MakePlatform());
    line = std::u16string(u"\\vendalo /RUN:'PrcExec' ") + c.option;
    args.command_line = line;
    ASSERT_EQ(RuntimeEntry(fresh, args), 0);
    EXPECT_EQ(trace, c.trace) << int(c.trace);
  }
}

TEST_F(StartUpTest, ApNameRenamesTheApplicationAndDecidesTheDictionaryWithFlag8) {
  Put("\\XYDICC.DAT", kDictionary);
  // A dictionary with a single file, so that loading it by mistake would show as a count of 1
  // instead of 2.
  Put("\\ORDICC.DAT", "01*   *01other\r\n01       006 OCODE\r\n");
  std::string name, prefix;
  std::uint16_t files = 0;
  std::string items;
  seen.at_exit = [&](Runtime& rt) {
    name = Env(rt, env::kAppName);
    prefix = ApplicationPrefix(rt).str();
    files = FileCount(rt);
    items = Text(rt, "items");
  };
  args.start_flags = startflag::kLoadDictionaryIfRenamed;
  // The name ends at the comma and is put in capitals, giving XY01. Its first two letters choose
  // XYDICC.DAT.
  ASSERT_EQ(Run(u"/APNAME:xy01,other /RUN:'PrcExec'"), 0);
  EXPECT_EQ(name, "XY01");
  EXPECT_EQ(prefix, "XY");
  EXPECT_EQ(files, 2) << "renamed: flag 8 loads the dictionary";
  EXPECT_EQ(items, "2") << "one variable per file, holding its number";
  EXPECT_EQ(seen.events.front(), StartEventCode(8));

  // Clears the events alone; resetting the whole record would also drop at_exit, which the second
  // run needs.
  seen.events.clear();
  Runtime plain(MakePlatform());
  line = u"\\vendalo /RUN:'PrcExec'";
  args.command_line = line;
  ASSERT_EQ(RuntimeEntry(plain, args), 0);
  EXPECT_EQ(name, "OR0000");
  EXPECT_EQ(files, 0) << "not renamed: no dictionary";
}

TEST_F(StartUpTest, AMissingDictionaryEndsStartUpUnlessFlag4) {
  // Both attempts fail, yet one box is shown, and it names the second folder. Failing here also
  // skips the exit event, unlike a failure of the first command.
  ASSERT_EQ(Run(u"/RUN:'PrcExec'"), rc::kFileNotFound);
  EXPECT_EQ(seen.events, std::vector<int>{33}) << "no ready event, no exit event";
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_NE(boxes.last_text().find("ORDICC.DAT"), std::string::npos) << boxes.last_text();
  EXPECT_NE(boxes.last_text().find("Backup\\Tevrin\\APPS"), std::string::npos)
      << "the second attempt's folder: " << boxes.last_text();

  seen = Seen();
  Runtime lenient(MakePlatform());
  // Flags 2 and 4 together make 6, so the events become 6 * 16 + 1 = 97 and 98.
  args.start_flags = startflag::kLoadDictionary | startflag::kMissingDictionaryIsFine;
  line = u"\\vendalo /RUN:'PrcExec'";
  args.command_line = line;
  EXPECT_EQ(RuntimeEntry(lenient, args), 0);
  EXPECT_EQ(seen.events, (std::vector<int>{97, 98, kExitEvent}));
}

TEST_F(StartUpTest, TheSecondAttemptLooksInDPath) {
  // The root has no dictionary, so the first attempt fails; the folder that succeeds also becomes
  // the document path.
  Put("\\Data\\App\\ORDICC.DAT", kDictionary);
  std::string docs;
  std::uint16_t files = 0;
  seen.at_exit = [&](Runtime& rt) {
    docs = Env(rt, env::kDocPath);
    files = FileCount(rt);
  };
  ASSERT_EQ(Run(u"/DPATH:'\\Data\\App' /RUN:'PrcExec'"), 0) << boxes.last_text();
  EXPECT_EQ(docs, "\\Data\\App");
  EXPECT_EQ(files, 2);
}

TEST_F(StartUpTest, AShortPrefixIs156AndTheReadyEventStillComes) {
  seen.ready_answer = 0;
  // No dictionary was put here either, but with a one-letter prefix start-up does not end with
  // kFileNotFound; it goes on to the ready event.
  EXPECT_EQ(Run(u"/APNAME:X /RUN:'PrcExec'"), 0) << "the ready event's answer replaces 156";
  EXPECT_EQ(seen.events, (std::vector<int>{33, 34, kExitEvent}));
  seen = Seen();
  // A ready answer other than 0 is kept and becomes the result of the entry.
  seen.ready_answer = rc::kLoadStrError;
  Runtime again(MakePlatform());
  line = u"\\vendalo /APNAME:X /RUN:'PrcExec'";
  args.command_line = line;
  EXPECT_EQ(RuntimeEntry(again, args), rc::kLoadStrError);
}

TEST_F(StartUpTest, TheReadyEventRunsTheCalculationFiles) {
  Put("\\ORDICC.DAT", kDictionary);
  Put("\\ORCLCUSR.DAT", "RATE=7\r\nNAME$='shop'\r\n");
  // Reads RATE, so it works only if the user file has run before it: 7 * 2 = 14.
  Put("\\ORCLCFIX.DAT", "DOUBLE=RATE*2\r\n");
  std::string twice, printer;
  // Hands the ready event to ApplicationEventHandler, which runs the calculation files; otherwise
  // the handler would just answer 0.
  seen.delegate_ready = true;
  seen.at_exit = [&](Runtime& rt) {
    twice = Text(rt, "DOUBLE");
    printer = Text(rt, "PRN$");
  };
  ASSERT_EQ(Run(u"/RUN:'PrcExec'"), 0);
  EXPECT_EQ(twice, "14");
  // Neither calculation file sets PRN$, so this value comes from start-up itself.
  EXPECT_EQ(printer, "CON");
}

TEST_F(StartUpTest, AMissingUserCalculationFileStillRunsTheFixedOne) {
  Put("\\ORDICC.DAT", kDictionary);
  Put("\\ORCLCFIX.DAT", "FIXED=1\r\n");
  std::string fixed;
  seen.delegate_ready = true;
  seen.at_exit = [&](Runtime& rt) { fixed = Text(rt, "FIXED"); };
  ASSERT_EQ(Run(u"/RUN:'PrcExec'"), 0);
  EXPECT_EQ(fixed, "1");
}

TEST_F(StartUpTest, AFailingUserCalculationFileStopsStartUp) {
  Put("\\ORDICC.DAT", kDictionary);
  // The parenthesis is never closed, so evaluating the line fails. A user file that is merely
  // absent is no error, as the test above shows.
  Put("\\ORCLCUSR.DAT", "A=(1\r\n");
  Put("\\ORCLCFIX.DAT", "FIXED=1\r\n");
  seen.delegate_ready = true;
  const Code c = Run(u"/RUN:'PrcExec'");
  EXPECT_GE(c, 128);
  EXPECT_EQ(boxes.shown(), 1);
}

TEST_F(StartUpTest, WithoutAnyFirstCommandStartUpShows163) {
  Put("\\ORDICC.DAT", kDictionary);
  // No entry command, no /RUN: and no menu file. Configuration has succeeded by then, so the exit
  // event is still sent.
  EXPECT_EQ(Run(u""), rc::kBadInputData);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_NE(boxes.last_text().find("BADINPUTDATA"), std::string::npos) << boxes.last_text();
  EXPECT_EQ(seen.events.back(), kExitEvent);
}

TEST_F(StartUpTest, TheFirstCommandComesFromTheEntryApStartOrTheDefaultMenu) {
  Put("\\ORDICC.DAT", kDictionary);
  // The entry's command wins and needs no file. /APSTART: needs a menu file named by the part
  // before the comma, so 'Shop,2' asks for Shop. If that is absent the result is empty, without
  // falling back to ORMENU. The default menu is the two-letter prefix followed by MENU, as a PMT
  // or a PPN file.
  struct Case {
    const char* entry;
    const char* options;
    const char* app;
    std::vector<std::string> files;
    const char* want;
  } cases[] = {
      {"ORVIK-I,1", "", "OR0000", {}, "ORVIK-I,1"},  // the entry's, unchecked
      {"", "", "OR0000", {"\\ORMENU.PMT"}, "ORMENU"},
      {"", "", "OR0000", {"\\ORMENU.PPN"}, "ORMENU"},
      {"", "", "OR0000", {}, ""},
      {"", "/APSTART:'Shop,2'", "OR0000", {"\\Shop.pmt"}, "Shop,2"},
      {"", "/APSTART:'Shop,2'", "OR0000", {"\\ORMENU.PMT"}, ""},
      {"", "", "XY", {"\\XYMENU.PMT"}, "XYMENU"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    for (const std::string& f : c.files) ASSERT_EQ(files.PutFile(f, "A,PrcExec\r\n"), perr::kOk);
    Platform p;
    p.files = &files;
    p.boxes = &boxes;
    Runtime fresh(p);
    // Calls BuildFirstCommand without the rest of start-up, so the stores and the environment
    // elements set below have to be prepared by hand.
    ASSERT_EQ(fresh.CreateCoreStores(), 0);
    EntryState& entry = fresh.store<EntryState>();
    entry.first_command = c.entry;
    const std::string command_line = std::string("\\vendalo ") + c.options;
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kCommandLine, TextValue::Of(command_line)), 0);
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kAppName, TextValue::Of(c.app)), 0);
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kDocPath, "\\"_tv), 0);
    {
      ResultMark mark(fresh.results());
      // Compared while the mark is open, because the text returned lies on the result stack.
      EXPECT_EQ(BuildFirstCommand(fresh, entry).str(), c.want) << c.want;
    }
    ASSERT_EQ(fresh.ReleaseCoreStores(), 0);
  }
}

// Stand-in for a program that fails.
Code FailingProgram(Runtime&, TextValue, std::uint16_t) { return rc::kFileNotFound; }

TEST_F(StartUpTest, ARunCommandThatFailsIsShownOnce) {
  Put("\\ORDICC.DAT", kDictionary);
  std::int32_t screen_state = 0;
  // Read at the exit event, while the state words still exist.
  seen.at_exit = [&](Runtime& rt) { screen_state = GetStateWord(rt, sysvar::kScrStat); };
  // Through the dispatcher alone: the first command shows it.  Perform has
  // no program in this system.
  EXPECT_EQ(Run(u"/RUN:'Perform LST'"), rc::kBadInputData);
  EXPECT_EQ(boxes.shown(), 1);
  EXPECT_NE(boxes.last_text().find("Process not defined"), std::string::npos) << boxes.last_text();
  EXPECT_TRUE(screen_state & kRunOptionScreenBit);

  // Through the application's runner: it shows the error and answers 0.
  Runtime app(MakePlatform());
  // Registered before RuntimeEntry is called; start-up leaves the registrations in place.
  RegisterProgramRunner(app, &ApplicationProgramRunner);
  RegisterProgram(app, program_type::kMantMovs, &FailingProgram);
  line = u"\\vendalo /RUN:'MantMovs LST'";
  args.command_line = line;
  // The runner has already shown the error and turned it into 0, so the first command has nothing
  // to show again.
  EXPECT_EQ(RuntimeEntry(app, args), 0);
  // One box from the first half and one from this run.
  EXPECT_EQ(boxes.shown(), 2);
  EXPECT_NE(boxes.last_text().find("File Not Found"), std::string::npos) << boxes.last_text();
}

TEST_F(StartUpTest, TheFontFileRegistersTheNextFont) {
  Put("\\ORDICC.DAT", kDictionary);
  // The first line is height, width, weight and face, separated by semicolons: 30, 12, BOLD as
  // 700, and the face without its trailing blank. Further lines are ignored. A line without usable
  // numbers, or no file, registers no font and does not stop start-up.
  struct Case {
    const char* file;
    int fonts;  // font records after start-up (none before: this entry pushes none)
  } cases[] = {
      {"30;12;BOLD;Courier New \r\nsecond line\r\n", 1},
      {"garbage without numbers\r\n", 0},
      {";;;\r\n", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    MemoryFileSystem files;
    ASSERT_EQ(files.PutFile("\\ORDICC.DAT", kDictionary), perr::kOk);
    if (c.file) {
      ASSERT_EQ(files.PutFile("\\KVFONT.PPN", c.file), perr::kOk);
    }
    Platform p;
    p.files = &files;
    p.boxes = &boxes;
    Runtime fresh(p);
    // Starts at -1 so that the 0 expected below also shows that the exit event was reached.
    int definitions = -1;
    seen.at_exit = [&](Runtime& rt) {
      definitions = rt.strings().Count(strlist::kDefinitionStack);
    };
    line = u"\\vendalo /RUN:'PrcExec'";
    args.command_line = line;
    ASSERT_EQ(RuntimeEntry(fresh, args), 0);
    // The window manager's store is still readable after shutdown, so the fonts need not be looked
    // at in at_exit.
    const FontStack& fonts = fresh.store<WindowManager>().fonts();
    EXPECT_EQ(fonts.count(), c.fonts) << (c.file ? c.file : "no file");
    if (c.fonts) {
      EXPECT_EQ(fonts.top()->cell_height, 30);
      EXPECT_EQ(fonts.top()->cell_width, 12);
      EXPECT_EQ(fonts.top()->weight, 700);
      EXPECT_STREQ(fonts.top()->face, "Courier New");
    }
    EXPECT_EQ(definitions, 0) << "the font text is popped again";
  }
}

}  // namespace
}  // namespace vendalo
