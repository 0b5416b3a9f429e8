// The files of docs/GUIDE.md (examples/guide) run as the guide runs them:
// lint, the dictionary, the data, the form, the menu and its help, the
// document with lines, the printed report.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/temp_folder.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::RunCommandLine;
using testing_support::TempFolder;

// The paths are joined to the command lines without quotes, so the build, source and temporary
// paths must hold no blanks.
const std::string kTool = VENDALO_TOOL_PATH;
const std::string kVendalo = VENDALO_PATH;
const std::string kGuide = std::string(VENDALO_SOURCE_DIR) + "/examples/guide";

// Each test works on its own copy of the guide's files, so what it writes stays out of
// examples/guide and no test depends on another. The copy holds no records until LoadData has run,
// and the tests that need them call it first.
class GuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only regular files directly in the guide folder are copied; subfolders are passed over.
    for (const auto& e : std::filesystem::directory_iterator(kGuide))
      if (e.is_regular_file())
        std::filesystem::copy_file(e.path(), std::filesystem::path(root.path()) / e.path().filename());
  }
  // Standard error is included, so a message from the tool appears in the text that a failed check
  // prints.
  std::string Tool(const std::string& args) {
    return RunCommandLine(kTool + " " + args + " 2>&1");
  }
  // The data of step 2, written by the guide's script.
  std::string LoadData() {
    return RunCommandLine(kGuide + "/load-data.sh " + kTool + " " + root.path() + " 2>&1");
  }
  TempFolder root;
};

TEST_F(GuideTest, LintIsClean) {
  const std::string out = Tool("lint " + root.path());
  EXPECT_NE(out.find("no problems"), std::string::npos) << out;
  // RunCommandLine adds "<exit N>" for a failing exit, so its absence means that lint ended with
  // 0.
  EXPECT_EQ(out.find("<exit"), std::string::npos) << out;
}

TEST_F(GuideTest, DictionaryLoadsAndTheDataKeepTheCounts) {
  const std::string list = Tool("fd --root " + root.path() + " list OR");
  EXPECT_NE(list.find("file 2 notes"), std::string::npos) << list;
  EXPECT_NE(list.find("relations :1R1K1=CONTACT{2}"), std::string::npos) << list;
  const std::string loaded = LoadData();
  // A failed step prints a line that starts with "E " and its code, so the text must not occur
  // anywhere in the script's output.
  EXPECT_EQ(loaded.find("E "), std::string::npos) << loaded;
  // The relational update counted the notes of each contact.
  const std::string dump = Tool("fd --root " + root.path() + " dump contacts");
  // The last column is the count that the update keeps: two notes for K01 and one for K02.
  EXPECT_NE(dump.find("K01   Ana Ruiz                      600100200        2"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("K02   Luis Gil                      600300400        1"), std::string::npos)
      << dump;
  EXPECT_EQ(Tool("fd --root " + root.path() + " check notes").find("<exit"), std::string::npos);
}

TEST_F(GuideTest, TheFormTakesAContact) {
  // In the key text double quotes enclose what is typed, which keeps the blank in Eva Sanz, and
  // the single quotes hand the whole text to the shell as one word. The fourth field, the count,
  // is passed without typing and comes back as three blanks.
  const std::string out =
      Tool("form --root " + root.path() +
           " --dict OR @ORCONT,1 --keys '\"K03\" <Tab> \"Eva Sanz\" <Tab> \"600500600\" <Tab> <Enter>'");
  EXPECT_EQ(out, "N 0\nT 'K03','Eva Sanz','600500600','   '\nT \n");
}

TEST_F(GuideTest, TheMenuShowsHeadless) {
  // The run starts in the root because guide.keys is given by its bare name. The screens checked
  // below are read from the same folder.
  const std::string out = RunCommandLine("cd " + root.path() + " && " + kVendalo + " --root " +
                                         root.path() + " --ui headless --keys guide.keys 2>&1");
  EXPECT_EQ(out, "");
  const std::string menu = root.Get("guide-1-menu.txt");
  // The chosen entry stands between > and <, the others in brackets. Contacts is therefore the one
  // that Enter would open.
  EXPECT_NE(menu.find(">   Contacts   <"), std::string::npos) << menu;
  EXPECT_NE(menu.find("[    Notes     ]"), std::string::npos) << menu;
  EXPECT_NE(menu.find("[ Contact list ]"), std::string::npos) << menu;
  const std::string contacts = root.Get("guide-2-contacts.txt");
  EXPECT_NE(contacts.find("= Contacts ="), std::string::npos) << contacts;  // the window
  EXPECT_NE(contacts.find("[New]"), std::string::npos) << contacts;         // its bar
  EXPECT_NE(contacts.find("Phone:"), std::string::npos) << contacts;
  const std::string help = root.Get("guide-3-field-help.txt");
  EXPECT_NE(help.find("= Contacts: code ="), std::string::npos) << help;
  EXPECT_NE(help.find("every contact needs one."), std::string::npos) << help;
}

// Step 4: a new contact with two notes captured through header, lines and
// summary (notes.keys); the notes are written under the contact, the
// relational update counts them and the summary printed them.
TEST_F(GuideTest, TheDocumentTakesAContactWithTwoNotes) {
  // ASSERT stops the test here, since without the loaded records the counts and record numbers
  // below could not come out.
  ASSERT_EQ(LoadData().find("E "), std::string::npos);
  const std::string out = RunCommandLine("cd " + root.path() + " && " + kVendalo + " --root " +
                                         root.path() + " --ui headless --keys notes.keys 2>&1");
  EXPECT_EQ(out, "");
  const std::string header = root.Get("guide-4-contact.txt");
  EXPECT_NE(header.find("= Contact ="), std::string::npos) << header;
  EXPECT_NE(header.find("Name:  Eva Sanz"), std::string::npos) << header;
  // The blank line after the two notes: line 3 of 2.
  const std::string lines = root.Get("guide-5-notes.txt");
  EXPECT_NE(lines.find("= Notes ="), std::string::npos) << lines;
  EXPECT_NE(lines.find(" 3 / 2"), std::string::npos) << lines;
  const std::string summary = root.Get("guide-6-summary.txt");
  EXPECT_NE(summary.find("Notes:   2"), std::string::npos) << summary;
  // K03 is appended as record 2 with a count of 2 and a blank phone. The counts of K01 and K02
  // must stay at 2 and 1.
  EXPECT_EQ(Tool("fd --root " + root.path() + " dump contacts"),
            "file 1 contacts: 3 records, 0 deleted, key 1\n"
            "       0 K01   Ana Ruiz                      600100200        2\n"
            "       1 K02   Luis Gil                      600300400        1\n"
            "       2 K03   Eva Sanz                                       2\n");
  // The new notes follow the three loaded ones and are numbered from 1 again under K03. The five
  // records agree with the counts 2 + 1 + 2 in contacts.
  EXPECT_EQ(Tool("fd --root " + root.path() + " dump notes"),
            "file 2 notes: 5 records, 0 deleted, key 1\n"
            "       0 K01     1Called about the order                  \n"
            "       1 K01     2Sent the price list                     \n"
            "       2 K02     1Wants a visit                           \n"
            "       3 K03     1Met at the fair                         \n"
            "       4 K03     2Send the catalogue                      \n");
  // Storing a note also changes the count in contacts, so the indexes of both files are checked.
  for (const char* file : {"contacts", "notes"})
    EXPECT_EQ(Tool("fd --root " + root.path() + " check " + file).find("<exit"),
              std::string::npos)
        << file;
  EXPECT_EQ(root.Get("My Documents/notes.txt"),
            "NOTES OF K03    Eva Sanz                      \r\n"
            "\r\n"
            "  1 Met at the fair                         \r\n"
            "  2 Send the catalogue                      \r\n");
}

// Step 4: F1 in each phase of the document shows the help of its field
// (HELP$ of the header, the lines and the summary: sections 6, 7 and 8).
TEST_F(GuideTest, TheDocumentsFieldsHaveTheirHelp) {
  ASSERT_EQ(LoadData().find("E "), std::string::npos);
  // A screen: line saves what is shown at that moment under the given name. Each one must come
  // after its F1 and before the Esc that closes the help, or the file would hold the form instead.
  // The keys between them move from the header to the lines and, with PgDn, on to the summary.
  root.Put("help.keys",
           "<Down> <Enter> <Enter>\n<F1>\nscreen:help-1.txt\n<Esc>\n"
           "K03<Tab>\"Eva Sanz\"<Tab>\n<F1>\nscreen:help-2.txt\n<Esc>\n"
           "\"Met\"<Tab>\n<PgDn>\n<F1>\nscreen:help-3.txt\n<Esc>\n<Esc> <Esc> <Esc> <Esc>\n");
  (void)RunCommandLine("cd " + root.path() + " && " + kVendalo + " --root " + root.path() +
                       " --ui headless --keys help.keys </dev/null >/dev/null 2>&1");
  // The title tells which help section was opened, and the second text shows that its body was
  // drawn too.
  const struct {
    const char* screen;
    const char* title;
    const char* text;
  } phases[] = {
      {"help-1.txt", "= Notes: contact code =", "a contact needs one."},
      {"help-2.txt", "= Notes: note =", "Tab past it stores it"},
      {"help-3.txt", "= Notes: count =", "the summary counts them"},
  };
  for (const auto& p : phases) {
    const std::string shown = root.Get(p.screen);
    EXPECT_NE(shown.find(p.title), std::string::npos) << p.screen << "\n" << shown;
    EXPECT_NE(shown.find(p.text), std::string::npos) << p.screen << "\n" << shown;
  }
}

// Step 5: the report prints the same list through vendalo-tool and from
// the menu entry Contact list.
TEST_F(GuideTest, TheReportPrintsTheContactList) {
  ASSERT_EQ(LoadData().find("E "), std::string::npos);
  const std::string printed = root.path() + "/My Documents/contacts.txt";
  // The same report by two ways. The tool prints its result, N 0, while the menu run must print
  // nothing. Two steps down from Contacts, past Notes, lead to Contact list.
  const struct {
    const char* how;
    std::string command;
    const char* says;
  } cases[] = {
      {"vendalo-tool report", kTool + " report --root " + root.path() + " --dict OR ORLIST.PPN,1",
       "N 0\n"},
      {"the menu", "cd " + root.path() + " && " + kVendalo + " --root " + root.path() +
                       " --ui headless --keys '<Down*2> <Enter> <Esc>'",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // Without this the second case could pass on the file that the first one printed. Before the
    // first case there is no file, and remove then just returns false.
    std::filesystem::remove(printed);
    EXPECT_EQ(RunCommandLine(c.command + " 2>&1"), c.says);
    // The total is the sum of the count column, 2 + 1 = 3, and the lines end in CR LF.
    EXPECT_EQ(root.Get("My Documents/contacts.txt"),
              "CONTACTS\r\n"
              "\r\n"
              "Code   Name                           Notes\r\n"
              "K01    Ana Ruiz                           2\r\n"
              "K02    Luis Gil                           1\r\n"
              "\r\n"
              "Total notes                               3\r\n");
  }
}

}  // namespace
}  // namespace vendalo
