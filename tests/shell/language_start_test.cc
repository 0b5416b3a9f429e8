// The run's language at start-up: the message file is loaded from the
// document folder as configuration leaves it, before the ready event, so
// the application's calculation files, its dates and every message box
// (start-up's own error box too) speak the language.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/catalog.h"
#include "core/catalog_test_support.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "platform/latin1_utf8.h"
#include "platform/memory_file_system.h"
#include "platform/plain_message_box.h"
#include "shell/entry_state.h"
#include "shell/runtime_entry.h"

namespace vendalo {
namespace {

constexpr const char* kDictionary = "01*   *01customers\r\n01       006 ACODE\r\n";
constexpr const char* kSpanishLongDate = "31 de diciembre de 2024";
constexpr const char* kSpanishFatal = "Se produjo un error grave";  // 0013

// What the ready event saw; a plain function's record, reset per test.
struct Seen {
  std::string long_date;  // FN$DATE(20241231;4)
  std::string fatal;      // message 0013
  std::string yes_no;     // message 0011
  int ready_events = 0;
};
Seen seen;

Code Handler(Runtime& rt, int event) {
  if (EventKind(event) != 2) return 0;
  ++seen.ready_events;
  ResultMark mark(rt.results());
  const TextValue date = EvaluateAsText(rt, "FN$DATE(20241231;4)"_tv);
  seen.long_date = date.missing() ? "<missing>" : Latin1ToUtf8(date.view());
  seen.fatal = Latin1ToUtf8(CatalogMessageNumber(rt, 13).view());
  seen.yes_no = CatalogMessageNumber(rt, 11).str();
  return 0;
}

class LanguageStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen();
    spanish = testing_support::DemoFile("KV_LANG_ES.MSJ");
    ASSERT_FALSE(spanish.empty());
    args.application_code = "OR0000";
    args.description = "Vendalo";
    args.first_command = "";
    args.start_flags = 0;
    args.event_handler = &Handler;
    args.language = "ES";
  }
  static Platform MakePlatform(MemoryFileSystem* fs, PlainMessageBox* boxes) {
    Platform p;
    p.files = fs;
    p.boxes = boxes;
    return p;
  }

  std::string spanish;
  RuntimeEntryArgs args;
};

TEST_F(LanguageStartTest, TheReadyEventSeesTheMessageFileOfTheFinalDocumentFolder) {
  // A decoy at the device root tells a load made too early (in the first
  // folder) from the one made where configuration ends up.
  const std::string decoy =
      "0011 Dd,Nn\r\n0013 Decoy\r\n0117 'a,b,c,d,e,f,g,h,i,j,k,decoy','[M] [D] [Y]'\r\n";
  struct Case {
    const char* name;
    const char16_t* command_line;
    std::uint8_t flags;
    std::vector<std::pair<std::string, std::string>> files;
    const char* long_date;
    const char* fatal;
    const char* yes_no;
  } cases[] = {
      {"the application at the device root (empty document folder)", u"\\vendalo", 0,
       {{"\\KV_LANG_ES.MSJ", spanish}}, kSpanishLongDate, kSpanishFatal, "Ss,Nn"},
      {"the application in its own folder", u"\\Demo\\vendalo", 0,
       {{"\\Demo\\KV_LANG_ES.MSJ", spanish}, {"\\KV_LANG_ES.MSJ", decoy}}, kSpanishLongDate,
       kSpanishFatal, "Ss,Nn"},
      {"the dictionary found in the /DPATH: folder at the second attempt",
       u"\\vendalo /DPATH:'\\Other'", 2,
       {{"\\Other\\ORDICC.DAT", kDictionary}, {"\\Other\\KV_LANG_ES.MSJ", spanish},
        {"\\KV_LANG_ES.MSJ", decoy}},
       kSpanishLongDate, kSpanishFatal, "Ss,Nn"},
      {"no message file: the built-in English texts", u"\\Demo\\vendalo", 0,
       {{"\\KV_LANG_ES.MSJ", decoy}}, "December 31,2024", "Fatal Error Ocurred", "Yy,Nn"},
  };
  for (const Case& c : cases) {
    seen = Seen();
    MemoryFileSystem fs;
    PlainMessageBox boxes{nullptr};
    for (const auto& [name, data] : c.files) ASSERT_EQ(fs.PutFile(name, data), perr::kOk) << name;
    const std::u16string line = std::u16string(c.command_line) + u" /RUN:'PrcExec'";
    args.command_line = line;
    args.start_flags = c.flags;
    Runtime rt(MakePlatform(&fs, &boxes));
    ASSERT_EQ(RuntimeEntry(rt, args), 0) << c.name << ": " << boxes.last_text();
    EXPECT_EQ(seen.ready_events, 1) << c.name;
    EXPECT_EQ(seen.long_date, c.long_date) << c.name;
    EXPECT_EQ(seen.fatal, c.fatal) << c.name;
    EXPECT_EQ(seen.yes_no, c.yes_no) << c.name;
  }
}

TEST_F(LanguageStartTest, AStartUpThatFailsShowsItsErrorInTheLanguage) {
  // No dictionary in either folder: start-up ends with 164 before the
  // ready event, and its error box already speaks Spanish.
  MemoryFileSystem fs;
  PlainMessageBox boxes{nullptr};
  ASSERT_EQ(fs.PutFile("\\Apps\\KV_LANG_ES.MSJ", spanish), perr::kOk);
  const std::u16string line = u"\\vendalo /DPATH:'\\Apps'";
  args.command_line = line;
  args.start_flags = 2;
  Runtime rt(MakePlatform(&fs, &boxes));
  EXPECT_EQ(RuntimeEntry(rt, args), 164);
  EXPECT_EQ(seen.ready_events, 0);
  ASSERT_EQ(boxes.shown(), 1);
  EXPECT_EQ(Latin1ToUtf8(boxes.last_caption()), kSpanishFatal);
  EXPECT_NE(boxes.last_text().find("ORDICC.DAT"), std::string::npos) << boxes.last_text();
}

}  // namespace
}  // namespace vendalo
