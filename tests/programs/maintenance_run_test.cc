// File maintenance driven by key scripts through the demo's customer menu
// entry, with the data file checked afterwards by vendalo-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "programs/maintenance_run_support.h"

namespace vendalo {
namespace {

using testing_support::EmptyDemo;
using testing_support::ExpectFile;
using testing_support::kBottom;
using testing_support::kOpenAndCreateThree;
using testing_support::kSave;
using testing_support::kStatusButton;
using testing_support::kTop;
using testing_support::Shows;
using testing_support::TempFolder;

int Vendalo(const TempFolder& tmp, const std::string& root, const std::string& keys) {
  return testing_support::RunVendalo(tmp, root, keys);
}

struct Step {
  std::string keys;
  std::vector<std::string> shows;  // texts the screen shows after the keys
};

// Runs `start`, then the steps with a screen written after each, checks
// each screen, then checks `file`.
void Walk(const std::vector<Step>& steps, const std::vector<std::string>& expected,
          const std::string& start = kOpenAndCreateThree,
          const std::string& file = "customers",
          const std::function<void(const std::string& root)>& setup = {}) {
  TempFolder tmp;
  const std::string root = EmptyDemo(tmp);
  if (setup) setup(root);
  std::string keys = start;
  for (std::size_t i = 0; i < steps.size(); ++i)
    keys += steps[i].keys + " screen:step" + std::to_string(i) + ".txt\n";
  keys += "<Esc> <Esc> <Esc>";
  EXPECT_EQ(Vendalo(tmp, root, keys), 0) << tmp.Get("run-err.txt");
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
          // The whole labels of the bar on the 80x25 screen; Search and Save
          // are disabled in index search.
          {"",
           {"Index search [PgDn/PgUp]", "[ 1 ]",
            "[  New  ][  Top  ][ Prev. ][ Next  ][Bottom ](Search )( Save  )[Delete ]"}},
          {top,
           {"C101", "Ann", "Editing [PgDn/PgUp]", "[Bottom ][Search ][ Save  ][Delete ]"}},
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

// F9 is Insert: the record the form holds goes in as a new record, and a
// code that is in the file already is refused ("Bad Key"), so only a record
// typed after New is written; a read record (a window just opened holds
// its first one) is never written twice.
TEST(MaintenanceRun, F9InsertsOnlyARecordWhoseCodeIsNew) {
  const std::string add = "click:17,10 ";  // New
  Walk(
      {
          {"<Esc> <Enter> <F9>", {"Bad Key"}},
          {"answer:OK", {"Index search [PgDn/PgUp]"}},
          {add + "C104<Tab>Dan<Tab>Oliva<Tab>4 <F9>", {"Index search [PgDn/PgUp]"}},
          {"C104<Enter>", {"Dan", "Oliva", "Editing [PgDn/PgUp]"}},
          {"<Esc> " + add + "C101<Tab>Dup<Tab>Xàtiva<Tab>9 <F9>", {"Bad Key"}},
          {"answer:OK C102<Enter> Bobby <F9>", {"Bad Key"}},
          {"answer:OK C109 <F9>", {"Key Updated Canceled"}},
          {"answer:OK", {"Index search [PgDn/PgUp]"}},
      },
      {"C101 Ann Elche 1", "C102 Bob Elx 2", "C103 Cid Orba 3", "C104 Dan Oliva 4"});
}

// Stock > Items: the price typed into the calculator (F1) comes back to
// the field; the status button switches to the name index, where a typed
// name finds its item.
TEST(MaintenanceRun, ItemsTakeACalculatedPriceAndAreFoundByName) {
  Walk(
      {
          {"I1<Tab>Pen<Tab> <F1>", {"Calculator"}},
          {"5 <Tab> <Enter>", {"Price:      5.00"}},
          {"<Tab> 7<Enter> I2<Tab>Ink<Tab>2<Tab>3<Enter> <Esc> " + std::string(kStatusButton),
           {"[ 2 ]", "Index search [PgDn/PgUp]"}},
          {"Pen<Enter>", {"I1", "Editing [PgDn/PgUp]"}},
      },
      {"I1 Pen 5.00 7", "I2 Ink 2.00 3"}, "<Down> <Enter> <Enter> ", "items");
}

// Enter on the item's price, a field linked to the calculator, opens the
// calculator; its total comes back to the price and the Enter goes on to
// the stock.
TEST(MaintenanceRun, EnterOnALinkedFieldOpensItsCalculator) {
  Walk(
      {
          {"I1<Tab>Pen<Tab>3<Enter>", {"Calculator", "Kgs:"}},
          {"5 <Tab> <Enter>", {"Price:      5.00"}},
          {"7<Enter>", {"Modify"}},
      },
      {"I1 Pen 5.00 7"}, "<Down> <Enter> <Enter> ", "items");
}

// ORPICK: a copy of the customer window whose SAVED$ puts the saved
// customer's name on the hand-back list (.wret).
void AddCustomerPick(const std::string& root) {
    std::filesystem::copy_file(root + "/ORCUST.PAN", root + "/ORPICK.PAN");
    std::ifstream cust(root + "/ORCUST.PPN");
    std::string ppn((std::istreambuf_iterator<char>(cust)), {});
    std::ofstream(root + "/ORPICK.PPN") << ppn << "01 SAVED$=\"_$(.wret;0;FN$TRIM(_SCRF2$))\"\n";
}

// A name field linked to a customers window (the arguments of a
// maintenance command in WINDOWS$, then a calculator, which is no
// condition): Enter opens the first, and what its SAVED$
// leaves on the hand-back list (.wret) becomes the field's value once the
// items window is active again.
TEST(MaintenanceRun, EnterOnAFieldLinkedToAWindowTakesItsValueBack) {
  auto setup = [](const std::string& root) {
    AddCustomerPick(root);
    std::ifstream item(root + "/ORITEM.PPN");
    std::string items((std::istreambuf_iterator<char>(item)), {});
    const std::string from = "WINDOWS$=\",,Calculator\"";
    items.replace(items.find(from), from.size(),
                  "WINDOWS$=\",'ORPICK,1,,,,,,,Customers';Calculator,Calculator\"");
    std::ofstream(root + "/ORITEM.PPN") << items;
  };
  Walk(
      {
          {"I1<Tab>x<Enter>", {"= Customers =", "- Items -"}},
          {"<Esc> C101<Enter> Anna<Tab><Tab><Enter>", {"Index search [PgDn/PgUp]"}},
          {"<Esc>", {"Name:  Anna_", "= Items ="}},
          {"<Tab>2<Tab>4<Enter>", {"Modify"}},
      },
      {"I1 Anna 2.00 4"},
      "<Enter> <Down> <Enter> C101<Tab>Ann<Tab>Elche<Tab>1<Enter> <Esc> <Esc> <Esc> "
      "<Down> <Enter> <Enter> ",
      "items", setup);
}

// F1 on a field whose one sub-window is a customers window (a screen
// without HELP$): what is typed there acts on the customers window until
// it closes (a seek, a save), and then the name its SAVED$ hands back
// fills the item's field.
TEST(MaintenanceRun, F1OpensASubWindowThatTakesTheKeysUntilItCloses) {
  auto setup = [](const std::string& root) {
    AddCustomerPick(root);
    std::ifstream item(root + "/ORITEM.PPN");
    std::string items, line;
    while (std::getline(item, line)) {
      if (line.find("HELP$") != std::string::npos) continue;
      if (line.find("WINDOWS$") != std::string::npos)
        line = "01 WINDOWS$=\",'ORPICK,1,,,,,,,Customers'\"";
      items += line + "\n";
    }
    std::ofstream(root + "/ORITEM.PPN") << items;
  };
  Walk(
      {
          {"I1<Tab><F1>", {"= Customers =", "- Items -", "Modify"}},
          {"<Esc> C102<Enter>", {"Bob_", "= Customers =", "- Items -", "Editing [PgDn/PgUp]"}},
          {"<Tab><Tab><Enter>", {"= Customers =", "Index search [PgDn/PgUp]"}},
          {"<Esc>", {"Name:  Bob_", "= Items ="}},
          {"<Tab>2<Tab>4<Enter>", {"Modify"}},
      },
      {"I1 Bob 2.00 4"},
      "<Enter> <Down> <Enter> C101<Tab>Ann<Tab>Elche<Tab>1<Enter> "
      "C102<Tab>Bob<Tab>Elx<Tab>2<Enter> <Esc> <Esc> <Esc> <Down> <Enter> <Enter> ",
      "items", setup);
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
  ASSERT_EQ(Vendalo(tmp, root, kOpenAndCreateThree), 0) << tmp.Get("run-err.txt");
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
      << tmp.Get("run-err.txt");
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
