#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/result_stack.h"
#include "programs/help_about.h"
#include "programs/help_files.h"
#include "programs/help_program.h"
#include "programs/program_runner.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/temp_folder.h"
#include "programs_fixture.h"
#include "screen/accept_form.h"

namespace vendalo {
namespace {

using programs_testing::ProgramsTest;

class HelpTest : public ProgramsTest {
 protected:
  void SetUp() override {
    ProgramsTest::SetUp();
    Env(env::kDocPath, "\\App");
    Env(env::kHelpPath, "\\App\\Help");
  }
  std::string Found(const std::string& name) {
    ResultMark mark(rt.results());
    return Str(FindHelpFile(rt, TextValue::Of(name)));
  }
};

TEST_F(HelpTest, HelpFilesAreFoundInTheFoldersThenAsTheLanguageVariant) {
  struct Case {
    const char* language;
    std::vector<std::string> files;
    const char* name;
    const char* found;
  } cases[] = {
      {"EN", {"\\App\\ORHELP.HLP"}, "", "\\App\\ORHELP.HLP"},  // the default name
      {"EN", {"\\App\\Help\\X.HLP"}, "X.HLP", "\\App\\Help\\X.HLP"},
      {"EN", {"\\X.HLP", "\\App\\X.HLP"}, "\\X.HLP", "\\X.HLP"},  // as given first
      {"ES", {"\\App\\Help\\ORHELP_es.HLP"}, "ORHELP.HLP", "\\App\\Help\\ORHELP_es.HLP"},
      {"ES", {"\\App\\ORHELP_es.HLP", "\\App\\Help\\ORHELP.HLP"}, "ORHELP.HLP",
       "\\App\\Help\\ORHELP.HLP"},  // the bare name anywhere wins
      {"FR", {"\\App\\ORHELP_es.HLP"}, "ORHELP.HLP", ""},
  };
  for (const Case& c : cases) {
    for (const std::string& f : c.files) Put(f, "01 t\r\n");
    Env(env::kLanguage, c.language);
    EXPECT_EQ(Found(c.name), c.found) << c.language << " " << c.name;
    for (const std::string& f : c.files) ASSERT_EQ(fs.Delete(f), perr::kOk);
  }
}

TEST_F(HelpTest, ShowHelpSectionReadsTwoOrFourDigitSections) {
  // Without a window system a page goes to an information box, which
  // shows what was read.
  rt.platform().windows = nullptr;
  Put("\\App\\ORHELP.HLP",
      "03 Customers\r\n03 Code: the customer's code\r\n03 Name: as written\r\n"
      "0503 Order line\r\n0503 Quantity\r\n"
      "07 Title only\r\n");
  struct Case {
    const char* command;
    Code code;
    const char* caption;
    const char* text;
  } cases[] = {
      {"ORHELP.HLP,3", 0, "Customers", "Code: the customer's code\r\nName: as written"},
      {"ORHELP.HLP,503", 0, "Order line", "Quantity"},
      {"ORHELP.HLP,7", 0, "Title only", ""},
      {"ORHELP.HLP,9", rc::kFileNotFound, nullptr, nullptr},
      {"NOHELP.HLP,3", rc::kFileNotFound, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const int before = boxes.shown();
    EXPECT_EQ(ShowHelpSection(rt, TextValue::Of(c.command)), c.code) << c.command;
    if (!c.caption) {
      EXPECT_EQ(boxes.shown(), before) << c.command;
      continue;
    }
    EXPECT_EQ(boxes.last_caption(), c.caption);
    EXPECT_EQ(boxes.last_text(), c.text);
  }
  EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0) << "the lines are not left behind";
  rt.platform().windows = &ws;
}

TEST_F(HelpTest, FieldHelpTurnsTheChoiceIntoACommand) {
  struct Case {
    const char* help;
    const char* windows;
    std::uint16_t field;
    const char* command;
    bool run;
    const char* choices;
  } cases[] = {
      {"ORHELP.HLP", "", 3, "Help ORHELP.HLP,3", true, "Help"},
      {"ORHELP.HLP,5", "", 3, "Help ORHELP.HLP,503", true, "Help"},
      {"", "Calculator", 2, "Accept 'Kgs:'", true, "Untitled Window #1"},
      {"", "ITEMS,,,,,,,,Items", 2, "MantMain ITEMS", true, "Items"},
      // Two entries and no list dialog: nothing chosen, so only a built-in
      // form (here the last entry) runs.
      {"ORHELP.HLP", "ITEMS", 1, "MantMain ITEMS", false, "Help;Untitled Window #1"},
      {"ORHELP.HLP", "Add_Applet", 1, "Accept 'Kgs:':'26':,", true, "Help;Untitled Window #1"},
      {"", "", 1, "", false, ""},
  };
  for (const Case& c : cases) {
    ResultMark mark(rt.results());
    bool run = false;
    const std::string command =
        Str(FieldHelpCommand(rt, TextValue::Of(c.help), TextValue::Of(c.windows), c.field, &run));
    EXPECT_EQ(command.substr(0, std::string(c.command).size()), c.command)
        << c.help << " / " << c.windows;
    EXPECT_EQ(run, c.run) << c.help << " / " << c.windows;
    EXPECT_EQ(Str(FieldHelpChoices(rt, TextValue::Of(c.help), TextValue::Of(c.windows))),
              c.choices);
  }
}

TEST_F(HelpTest, F1OnAnAcceptFormShowsTheFieldsPageAndTheFormGoesOn) {
  // The help key of the form reaches the field help registered at start:
  // HELP$ "ORHELP.HLP,5" on field 2 is section 502, shown in a help page
  // window; Esc closes it and the form takes the next keys.
  Put("\\App\\ORHELP.HLP", "0502 Items: name\r\n0502 As printed on orders.\r\n");
  testing_support::TempFolder folder;
  KeyScript keys;
  std::string error;
  ASSERT_EQ(ParseKeyScript("PEN <Tab> <F1> screen:" + (folder / "page.txt") + " <Esc> Pen <Enter>",
                           keys, error),
            0)
      << error;
  HeadlessFrontEnd front(ws, std::move(keys));
  front.Attach(80, 25);
  AcceptResult r = RunAccept(rt, "Item"_tv,
                             "'Code:':'A8':c$,'Name:':'A20':n$ /HELP$=\"ORHELP.HLP,5\""_tv, true);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.values.str(), "'PEN','Pen'");
  std::ifstream in(folder / "page.txt");
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_NE(page.str().find("= Items: name ="), std::string::npos) << page.str();
  EXPECT_NE(page.str().find("As printed on orders."), std::string::npos) << page.str();
  EXPECT_EQ(boxes.shown(), 0) << boxes.last_text();
}

TEST_F(HelpTest, TheAboutBoxShowsItsTenValues) {
  Env(env::kCommandLine, "\"/opt/v/vendalo\" --ui headless");
  Env(env::kDocPath, "\\App");
  ASSERT_EQ(RunProgram(rt, 15, "About"_tv, 0), 0);
  EXPECT_EQ(boxes.last_caption(), "About Box");
  EXPECT_EQ(boxes.last_text(),
            "Year: 2017\r\nApplication: Vendalo\r\nVersion: 2.20\r\nRelease: 0\r\n"
            "Language: EN\r\nDecimals: 2\r\nBuild: 1500\r\nProgram: /opt/v/vendalo\r\n"
            "Documents: \\App\r\nShared folder: \\My Documents");
}

TEST_F(HelpTest, AMessageFileFormatIsUsedOnlyWhenItFitsTheValues) {
  struct Case {
    const char* format;
    const char* shown;
  } cases[] = {
      {"%s|%s|%s|%i|%s|%i|%s|%s|%s|%s", "2017|Vendalo|2.20|0|ES|2|1500||\\App|\\My Documents"},
      {"%-5s|%9s", "2017 |  Vendalo"},  // a first part of the values, with widths
      {"%s %d %s", "Year: 2017\r\n"},  // %d would read a text as a number
      {"%s %s %s %i %s %i %s %s %s %s %s", "Year: 2017\r\n"},  // one value too many
  };
  Env(env::kLanguage, "ES");
  for (const Case& c : cases) {
    Runtime fresh(programs_testing::ProgramsPlatform(&fs, &clock, &ws, &boxes));
    ASSERT_EQ(fresh.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(fresh), 0);
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kLanguage, "ES"_tv), 0);
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kDocPath, "\\App"_tv), 0);
    ASSERT_EQ(SetEnvironmentElement(fresh, env::kDescription, "Vendalo"_tv), 0);
    Put("\\App\\KV_LANG_ES.MSJ", std::string("0076 ") + c.format + "\r\n");
    ResultMark mark(fresh.results());
    const std::string text = Str(AboutText(fresh));
    EXPECT_EQ(text.substr(0, std::string(c.shown).size()), c.shown) << c.format;
    (void)fresh.ReleaseCoreStores();
  }
}

TEST_F(HelpTest, HelpWithoutPagesSaysSo) {
  ASSERT_EQ(RunProgram(rt, 15, ""_tv, 0), 0);
  EXPECT_EQ(boxes.last_caption(), "Help Pages");
  EXPECT_EQ(boxes.last_text(), "Help Page not defined\r\n");
}

}  // namespace
}  // namespace vendalo
