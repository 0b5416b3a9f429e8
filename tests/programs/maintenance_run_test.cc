// File maintenance driven by key scripts through the demo's customer menu
// entry, with the data file checked afterwards by vendalo-tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

int Run(const std::string& cmd) {
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The demo without data files: the customers file starts empty.
std::string EmptyDemo(const TempFolder& tmp) {
  const std::string root = tmp / "demo";
  std::filesystem::copy(VENDALO_SOURCE_DIR "/examples/vendalo", root,
                        std::filesystem::copy_options::recursive);
  return root;
}

int Vendalo(const TempFolder& tmp, const std::string& root, const std::string& keys) {
  std::ofstream(tmp / "run.keys") << keys;
  return Run("cd '" + tmp.path() + "' && '" VENDALO_PATH "' --root '" + root +
             "' --lang EN --ui headless --keys run.keys </dev/null >out.txt 2>err.txt");
}

std::string Tool(const TempFolder& tmp, const std::string& root, const std::string& what,
                 int* exit_code, const std::string& file = "customers") {
  *exit_code = Run("'" VENDALO_TOOL_PATH "' fd --root '" + root + "' --app '" + root +
                   "' --prefix OR " + what + " " + file + " >'" + (tmp / "tool.txt") + "' 2>&1");
  return tmp.Get("tool.txt");
}

// The live records of a dump, each as its fields joined by one blank
// ("C101 Ann Elche 1"), in the order of the dump.
std::vector<std::string> LiveRecords(const std::string& dump) {
  std::vector<std::string> out;
  std::istringstream lines(dump);
  std::string line;
  std::getline(lines, line);  // the file's summary
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == 'D') continue;
    std::istringstream words(line);
    std::string word, record;
    words >> word;  // the record number
    while (words >> word) record += (record.empty() ? "" : " ") + word;
    out.push_back(record);
  }
  return out;
}

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

// Sales > Customers on the empty file (it opens on a new record), three
// customers typed in, Esc back to index search.
const char kOpenAndCreateThree[] =
    "<Enter> <Down> <Enter> "
    "C101<Tab>Ann<Tab>Elche<Tab>1<Enter> "
    "C102<Tab>Bob<Tab>Elx<Tab>2<Enter> "
    "C103<Tab>Cid<Tab>Orba<Tab>3<Enter> <Esc> ";

// The buttons of the customer window's bar, as cells of the 80x25 screen.
const char kTop[] = "click:17,30 ";
const char kBottom[] = "click:17,51 ";
const char kSave[] = "click:17,65 ";

struct Step {
  std::string keys;
  std::vector<std::string> shows;  // texts the screen shows after the keys
};

// Checks the file: exactly `expected` live records, and a sound index.
void ExpectFile(const TempFolder& tmp, const std::string& root, const std::string& file,
                const std::vector<std::string>& expected) {
  int exit_code = -1;
  const std::string dump = Tool(tmp, root, "dump", &exit_code, file);
  EXPECT_EQ(exit_code, 0) << dump;
  EXPECT_EQ(LiveRecords(dump), expected) << dump;
  const std::string check = Tool(tmp, root, "check", &exit_code, file);
  EXPECT_EQ(exit_code, 0) << check;
  EXPECT_TRUE(Shows(check, "ok")) << check;
}

// Runs `start`, then the steps with a screen written after each, checks
// each screen, then checks `file`.
void Walk(const std::vector<Step>& steps, const std::vector<std::string>& expected,
          const std::string& start = kOpenAndCreateThree,
          const std::string& file = "customers") {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  std::string keys = start;
  for (std::size_t i = 0; i < steps.size(); ++i)
    keys += steps[i].keys + " screen:step" + std::to_string(i) + ".txt\n";
  keys += "<Esc> <Esc> <Esc>";
  EXPECT_EQ(Vendalo(tmp, root, keys), 0) << tmp.Get("err.txt");
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const std::string screen = tmp.Get("step" + std::to_string(i) + ".txt");
    for (const std::string& text : steps[i].shows)
      EXPECT_TRUE(Shows(screen, text)) << "after " << steps[i].keys << "\n" << screen;
  }
  ExpectFile(tmp, root, file, expected);
}

TEST(MaintenanceRun, BrowseSearchChangeDeleteAndCancel) {
  const std::string top = kTop, bottom = kBottom, save = kSave;
  Walk(
      {
          {"", {"Index search [PgDn/PgUp]", "[ 1 ]"}},
          {top, {"C101", "Ann", "Editing [PgDn/PgUp]"}},
          {"<PgDn>", {"C102", "Bob"}},
          {"<PgUp>", {"C101", "Ann"}},
          {bottom, {"C103", "Cid"}},
          {"<PgDn>", {"End of file"}},
          {"answer:OK", {"Index search [PgDn/PgUp]"}},
          // A key prefix finds the first record that begins with it.
          {"C10<Enter>", {"C101", "Ann", "Editing [PgDn/PgUp]"}},
          // The name shown is replaced by what is typed, then saved.
          {"Anna " + save, {"Index search [PgDn/PgUp]"}},
          {"C101<Enter>", {"Anna_", "Editing [PgDn/PgUp]"}},
          // Another key typed over the positioned record: nothing is deleted.
          {"<Esc> C109 <F8>", {"Delete Record(s)?"}},
          {"answer:Yes", {"Key Updated Canceled"}},
          {"answer:OK", {"C101", "Index search [PgDn/PgUp]"}},
          {"C102<Enter> <F8>", {"Delete Record(s)?"}},
          {"answer:No", {"Bob", "Editing [PgDn/PgUp]"}},
          {"<Esc> C103<Enter> <F8> answer:Yes", {"Index search [PgDn/PgUp]"}},
          // Changed data asks before it is dropped.
          {"C101<Enter> Zed <Esc>", {"Posible loss of data"}},
          {"answer:No", {"Zed", "Editing [PgDn/PgUp]"}},
          {"<Esc>", {"Posible loss of data"}},
          {"answer:Yes", {"Index search [PgDn/PgUp]"}},
      },
      {"C101 Anna Elche 1", "C102 Bob Elx 2"});
}

// Stock > Items: the price typed into the calculator (F1) comes back to
// the field; the status button switches to the name index, where a typed
// name finds its item.
TEST(MaintenanceRun, ItemsTakeACalculatedPriceAndAreFoundByName) {
  Walk(
      {
          {"I1<Tab>Pen<Tab> <F1>", {"Calculator"}},
          {"5 <Tab> <Enter>", {"Price:      5.00"}},
          {"<Tab> 7<Enter> I2<Tab>Ink<Tab>2<Tab>3<Enter> <Esc> click:11,23",
           {"[ 2 ]", "Index search [PgDn/PgUp]"}},
          {"Pen<Enter>", {"I1", "Editing [PgDn/PgUp]"}},
      },
      {"I1 Pen 5.00 7", "I2 Ink 2.00 3"}, "<Down> <Enter> <Enter> ", "items");
}

// Bad input leaves the window usable and the file sound.
TEST(MaintenanceRun, WarningsLeaveTheWindowUsable) {
  const std::string bottom = kBottom;
  Walk(
      {
          {bottom + "<PgDn>", {"End of file"}},
          {"answer:OK <PgUp>", {"C102", "Editing [PgDn/PgUp]"}},
          // The key field takes no more than the key: C10299 is not there.
          {"<Esc> C1029999<Enter>", {"Key not Found"}},
          {"answer:OK", {"C10299", "Index search [PgDn/PgUp]"}},
          {"C103<Enter>", {"Cid", "Editing [PgDn/PgUp]"}},
      },
      {"C101 Ann Elche 1", "C102 Bob Elx 2", "C103 Cid Orba 3"});
}

// A file another program holds is not opened: the box names the lock, the
// window does not open and nothing is written.
TEST(MaintenanceRun, ALockedFileIsNeitherOpenedNorWritten) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  ASSERT_EQ(Vendalo(tmp, root, kOpenAndCreateThree), 0) << tmp.Get("err.txt");
  std::ofstream(root + "/customers.lock") << " 1 elsewhere";
  ASSERT_EQ(Vendalo(tmp, root,
                    "<Enter> <Down> <Enter> screen:locked.txt answer:OK C104<Tab>Dan<Enter> "
                    "screen:after.txt"),
            0);
  const std::string locked = tmp.Get("locked.txt");
  EXPECT_TRUE(Shows(locked, "Permission Denied: customers.lock")) << locked;
  EXPECT_FALSE(Shows(tmp.Get("after.txt"), "Code:")) << tmp.Get("after.txt");
  std::filesystem::remove(root + "/customers.lock");
  ExpectFile(tmp, root, "customers", {"C101 Ann Elche 1", "C102 Bob Elx 2", "C103 Cid Orba 3"});
}

// A screen without a data file: the record buttons and keys do nothing,
// Esc closes it.
TEST(MaintenanceRun, AScreenWithoutAFileOnlyCloses) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  std::ofstream(root + "/ORNOTE.PPN") << "01 SCREENSIZE$=\"58,5\"\n";
  std::ofstream(root + "/ORNOTE.PAN") << " 0100000<?>Note|\n 0100102Text:|\n"
                                         " 0110108000110A|\n";
  std::ofstream(root + "/ORVIK-I.PMT") << "Notes\n\tNote,MantMain ORNOTE\n";
  ASSERT_EQ(Vendalo(tmp, root,
                    "<Enter> <Enter> abc <PgDn> <F8> answer:Yes <PgUp> screen:note.txt <Esc> "
                    "screen:closed.txt"),
            0)
      << tmp.Get("err.txt");
  const std::string note = tmp.Get("note.txt");
  EXPECT_TRUE(Shows(note, "Text:")) << note;
  EXPECT_FALSE(Shows(note, "Error")) << note;
  EXPECT_FALSE(Shows(tmp.Get("closed.txt"), "Text:")) << tmp.Get("closed.txt");
}

struct Fault {
  const char* what;
  std::string keys;
  std::vector<std::string> expected;
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.what; }

class MaintenanceDataSafety : public testing::TestWithParam<Fault> {};

// Each of these once wrote or deleted another record than the one the form
// showed.
TEST_P(MaintenanceDataSafety, OnlyTheRecordShownIsWritten) {
  Walk({{GetParam().keys, {}}}, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, MaintenanceDataSafety,
    testing::Values(
        Fault{"TypingAfterASeekReplacesTheShownText",
              "C102<Enter> Bobby<Tab>Alcoy " + std::string(kSave),
              {"C101 Ann Elche 1", "C102 Bobby Alcoy 2", "C103 Cid Orba 3"}},
        Fault{"F8AfterAnotherKeyDeletesTheRecordSoughtNext",
              "C101<Enter> <Esc> C109 <F8> answer:Yes answer:OK C103<Enter> <F8> answer:Yes",
              {"C101 Ann Elche 1", "C102 Bob Elx 2"}},
        Fault{"F8OnAFreshWindowShowsTheRecordBeforeDeletingIt",
              "<Esc> <Enter> <F8> answer:Yes answer:OK",
              {"C101 Ann Elche 1", "C102 Bob Elx 2", "C103 Cid Orba 3"}}),
    [](const testing::TestParamInfo<Fault>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vendalo
