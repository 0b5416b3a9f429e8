// The demo in each of its languages, headless: with the language's message
// file in the document folder and the window system's buttons in the same
// language, a question box shows the language's caption, question and
// Yes/No buttons, answers to the language's letters, and dates show the
// language's month names.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "core/catalog.h"
#include "core/catalog_test_support.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/dates.h"
#include "lang/locale_texts.h"
#include "platform/clock.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/latin1_utf8.h"
#include "platform/memory_file_system.h"
#include "platform/memory_window_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

// Texts as the screen shows them (UTF-8).
struct Speaks {
  const char* code;
  const char* caption;   // message 0014, the question box's caption
  const char* question;  // message 0039
  const char* buttons;   // the button row, Yes focused
  const char* yes_key;   // the key that presses Yes
  const char* long_date;  // 20241231 in form 4
  const char* month_year;  // form 3
  const char* numeric;     // form 2: day first for ES, FR, IT
};
void PrintTo(const Speaks& s, std::ostream* os) { *os << s.code; }

constexpr Speaks kSpeaks[] = {
    {"ES", "Información", "¿Continuar?", ">   Sí   <  [   No   ]", "s", "31 de diciembre de 2024", "dic 2024",
     "31-12-2024"},
    {"FR", "Information", "Continuer ?", ">  Oui   <  [  Non   ]", "o", "31 décembre 2024", "déc 2024",
     "31-12-2024"},
    {"DE", "Information", "Fortfahren?", ">   Ja   <  [  Nein  ]", "j", "31. Dezember 2024", "Dez 2024",
     "12-31-2024"},
    {"IT", "Informazione", "Continuare?", ">   Sì   <  [   No   ]", "s", "31 dicembre 2024", "dic 2024",
     "31-12-2024"},
};

Platform WindowPlatform(FileSystem* files, Clock* clock, WindowSystem* windows) {
  Platform p;
  p.files = files;
  p.clock = clock;
  p.windows = windows;  // no box host: the boxes show on the window system
  return p;
}

class DemoLanguageTest : public ::testing::TestWithParam<Speaks> {
 protected:
  DemoLanguageTest() : rt(WindowPlatform(&fs, &clock, &ws)) {}

  void SetUp() override {
    const std::string code = GetParam().code;
    const std::string file = "KV_LANG_" + code + ".MSJ";
    const std::string data = testing_support::DemoFile(file);
    ASSERT_FALSE(data.empty()) << file;
    ASSERT_EQ(fs.PutFile("\\Demo\\" + file, data), 0u);
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    // As the executable and configuration leave them for --lang XX with the
    // application in \Demo.
    ws.SetButtonLanguage(code);
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvLanguage, TextValue::Of(code)), 0);
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, kEnvDocumentFolder, "\\Demo"_tv), 0);
  }

  // Runs `script` against the boxes asked below it.
  void Type(const std::string& script) {
    KeyScript parsed;
    std::string error;
    ASSERT_EQ(ParseKeyScript(script, parsed, error), 0) << error;
    front = std::make_unique<HeadlessFrontEnd>(ws, std::move(parsed));
    front->SetEndWhenUsedUp(false);
    front->Attach(80, 25);
  }

  MemoryFileSystem fs;
  FixedClock clock{DateTime{2024, 12, 31, 9, 5, 7, 0}};
  MemoryWindowSystem ws;
  Runtime rt;
  std::unique_ptr<HeadlessFrontEnd> front;
  testing_support::TempFolder tmp;
};

TEST_P(DemoLanguageTest, AQuestionBoxSpeaksTheLanguage) {
  const Speaks& s = GetParam();
  // Box 1 is answered by name, box 2 by the first letter of Yes in the
  // language, box 3 by the N of No.
  Type("screen:" + (tmp / "box.txt") + " answer:Y " + s.yes_key + " n");
  ResultMark mark(rt.results());
  TextValue question = rt.results().PushCopy(CatalogMessageNumber(rt, 39));
  EXPECT_EQ(YesNoQuestion(rt, question), 1);
  EXPECT_EQ(YesNoQuestion(rt, question), 1);
  EXPECT_EQ(YesNoQuestion(rt, question), 0);
  EXPECT_TRUE(front->notes().empty()) << front->notes().front();

  const std::string screen = tmp.Get("box.txt");
  EXPECT_NE(screen.find(s.caption), std::string::npos) << screen;
  EXPECT_NE(screen.find(s.question), std::string::npos) << screen;
  EXPECT_NE(screen.find(s.buttons), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Yes"), std::string::npos) << screen;
}

TEST_P(DemoLanguageTest, DatesShowTheMonthNamesOfTheLanguage) {
  const Speaks& s = GetParam();
  // What start-up does once the document folder is known.
  ResultMark mark(rt.results());
  TextValue numbers = rt.results().PushCopy(CatalogMessageNumber(rt, 19));
  TextValue dates = rt.results().PushCopy(CatalogMessageNumber(rt, 117));
  ASSERT_EQ(SetLocaleTexts(rt, numbers, dates), 0);
  const struct {
    int form;
    const char* want;
  } cases[] = {{4, s.long_date}, {3, s.month_year}, {2, s.numeric}};
  for (const auto& c : cases)
    EXPECT_EQ(Latin1ToUtf8(ShowDate(rt, "20241231"_tv, c.form).view()), c.want) << c.form;
  // Typed dates are read in the language's order too.
  EXPECT_EQ(ReadDate(rt, TextValue::Of(s.numeric)).str(), "20241231");
}

INSTANTIATE_TEST_SUITE_P(DemoLanguages, DemoLanguageTest, ::testing::ValuesIn(kSpeaks),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace vendalo
