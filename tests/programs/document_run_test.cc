// The order entry of the demo (Sales > Orders, the document program) driven
// by key scripts, with the data files read back by vendalo-tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "programs/maintenance_run_support.h"
#include "tool/run_command.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

struct Demo {
  TempFolder tmp;
  std::string root;
  Demo() {
    root = tmp / "demo";
    const std::string seeded = testing_support::SeedDemo(root);
    EXPECT_NE(seeded.find("(all sound)"), std::string::npos) << seeded;
  }
  // A run in English; what it said on standard error is in Err().
  int Keys(const std::string& keys) { return testing_support::RunVendalo(tmp, root, keys); }
  std::string Err() { return tmp.Get("run-err.txt"); }
  // The live records of the file, fields joined by one blank, in key order.
  std::vector<std::string> Records(const std::string& file) {
    int exit_code = -1;
    const std::string dump = testing_support::RunFd(tmp, root, "dump", &exit_code, file);
    EXPECT_EQ(exit_code, 0) << dump;
    return testing_support::LiveRecords(dump);
  }
  void ExpectSound() {
    for (const char* file : {"customers", "items", "orders", "lines"})
      testing_support::ExpectSoundIndex(tmp, root, file);
  }
  std::string Screen(const std::string& name) { return tmp.Get(name); }
  // Replaces `from` by `to` in the device's copy of a definition file.
  void Change(const std::string& file, const std::string& from, const std::string& to) {
    ASSERT_NO_FATAL_FAILURE(testing_support::Plant(root + "/" + file, from, to));
  }
};

bool Has(const std::vector<std::string>& records, const std::string& r) {
  for (const std::string& x : records)
    if (x == r) return true;
  return false;
}

std::vector<std::string> Matching(const std::vector<std::string>& records,
                                  const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& r : records)
    if (r.rfind(prefix, 0) == 0) out.push_back(r);
  return out;
}

// Sales > Orders, a header for customer C002, three lines (Enter past the
// last field of a line stores it and shows the next), PgDn to the summary,
// PgDn to confirm.
const char kCaptureThree[] =
    "<Enter> <Enter>\n"
    "A00009<Tab>20250105<Tab>C002<Tab>\n"
    "PEN<Tab>3<Tab><Tab>\n"
    "PAD<Tab>2<Tab> screen:second.txt <Tab>\n"
    "BOX<Tab>1<Tab> screen:third.txt <Tab> screen:lines.txt\n"
    "<PgDn> screen:summary.txt\n"
    "<PgDn> screen:after.txt\n";

const std::vector<std::string> kSeedOrders = {
    "A0000120240315C001 26.00", "A0000220240316C002 21.90", "A0000320240620C001",
    "A0000420250110C001"};

const std::vector<std::string> kSeedItems = {"BOX Storage box 6.00 24", "INK Ink bottle 4.20 38",
                                             "PAD Notepad A5 2.75 76", "PEN Blue pen 1.50 185",
                                             "PENR Red pen 1.50 150"};

TEST(DocumentRun, AnOrderOfThreeLinesIsWrittenWithItsStockAndInvoice) {
  Demo d;
  EXPECT_EQ(d.Keys(kCaptureThree), 0) << d.Err();
  EXPECT_NE(d.Screen("lines.txt").find("= Order lines"), std::string::npos) << d.Screen("lines.txt");
  // The item gives the price, the quantity the amount.
  EXPECT_NE(d.Screen("second.txt").find("Price:         2.75"), std::string::npos)
      << d.Screen("second.txt");
  EXPECT_NE(d.Screen("second.txt").find("Amount:          5.50"), std::string::npos)
      << d.Screen("second.txt");
  // The status of the third line, then of the blank line after it.
  EXPECT_NE(d.Screen("third.txt").find(" 3 / 2"), std::string::npos) << d.Screen("third.txt");
  EXPECT_NE(d.Screen("lines.txt").find(" 4 / 3"), std::string::npos) << d.Screen("lines.txt");
  // FITCLC$ adds the lines up when the summary opens.
  EXPECT_NE(d.Screen("summary.txt").find("Total:          16.00"), std::string::npos)
      << d.Screen("summary.txt");
  // After the summary a fresh header.
  EXPECT_NE(d.Screen("after.txt").find("Order:    ______"), std::string::npos)
      << d.Screen("after.txt");
  EXPECT_TRUE(Has(d.Records("orders"), "A0000920250105C002 16.00"));
  EXPECT_EQ(Matching(d.Records("lines"), "A00009"),
            (std::vector<std::string>{"A00009 1PEN 3 1.50", "A00009 2PAD 2 2.75",
                                      "A00009 3BOX 1 6.00"}));
  EXPECT_EQ(d.Records("items"),
            (std::vector<std::string>{"BOX Storage box 6.00 23", "INK Ink bottle 4.20 38",
                                      "PAD Notepad A5 2.75 74", "PEN Blue pen 1.50 182",
                                      "PENR Red pen 1.50 150"}));
  const std::string invoice =
      d.tmp.Get("demo/My Documents/invoice.txt");
  for (const char* text : {"INVOICE A00009", "Customer: C002   Kiosk Mar", "PEN            3      1.50        4.50",
                           "PAD            2      2.75        5.50", "BOX            1      6.00        6.00",
                           "Total                            16.00"})
    EXPECT_NE(invoice.find(text), std::string::npos) << text << "\n" << invoice;
  d.ExpectSound();
}

TEST(DocumentRun, ReopenedOrderShowsItsLinesAndADeletedLineGivesItsStockBack) {
  Demo d;
  ASSERT_EQ(d.Keys(kCaptureThree), 0) << d.Err();
  // The typed number of an existing order reads it; its first line shows;
  // F8 deletes that line (PEN), the summary and its confirmation save.
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00009<Tab> screen:header.txt <Tab><Tab> screen:first.txt "
                   "<F8> screen:deleted.txt <PgDn> <PgDn>"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("header.txt").find("Customer: C002"), std::string::npos) << d.Screen("header.txt");
  EXPECT_NE(d.Screen("first.txt").find("Item:     PEN"), std::string::npos) << d.Screen("first.txt");
  EXPECT_NE(d.Screen("first.txt").find(" 1 / 3"), std::string::npos) << d.Screen("first.txt");
  EXPECT_EQ(Matching(d.Records("lines"), "A00009"),
            (std::vector<std::string>{"A00009 1PAD 2 2.75", "A00009 2BOX 1 6.00"}));
  const std::vector<std::string> items = d.Records("items");
  EXPECT_TRUE(Has(items, "PEN Blue pen 1.50 185"));
  EXPECT_TRUE(Has(items, "PAD Notepad A5 2.75 74"));
  EXPECT_TRUE(Has(d.Records("orders"), "A0000920250105C002 11.50"));
  d.ExpectSound();
}

// Runs that must write nothing: the seed data stays as it was.
TEST(DocumentRun, RefusedOrAbandonedOrdersWriteNothing) {
  struct Case {
    const char* name;
    const char* keys;
    const char* screen_shows;  // on shown.txt
  };
  const Case cases[] = {
      {"unknown customer", "<Enter> <Enter> A00010<Tab>20250105<Tab>C999<Tab> screen:shown.txt answer:OK",
       "No such customer"},
      // The number of an existing order typed, and Next at once: the order
      // shows instead of a new one being written over it; leaving it with
      // Esc loses nothing.
      {"existing number, Next at once",
       "<Enter> <Enter> A00002<PgDn> screen:shown.txt <Esc>", "Customer: C002"},
      // Lines typed for one number, back to the header, another number.
      {"number changed under the lines",
       "<Enter> <Enter> A00010<Tab>20250105<Tab>C001<Tab> PEN<Tab>3<Tab><Tab> <PgUp> "
       "A00001<PgDn> screen:shown.txt answer:OK <Esc> answer:Y",
       "The number cannot change once lines are entered"},
      {"Esc from the lines, loss confirmed",
       "<Enter> <Enter> A00010<Tab>20250105<Tab>C001<Tab> PEN<Tab>3<Tab><Tab> <Esc> "
       "screen:shown.txt answer:Y <Esc>",
       "Posible loss of data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo d;
    EXPECT_EQ(d.Keys(c.keys), 0) << d.Err();
    EXPECT_NE(d.Screen("shown.txt").find(c.screen_shows), std::string::npos) << d.Screen("shown.txt");
    EXPECT_EQ(d.Records("orders"), kSeedOrders);
    EXPECT_EQ(d.Records("orders").size(), 4u);
    EXPECT_EQ(d.Records("lines").size(), 5u);
    EXPECT_EQ(d.Records("items"), kSeedItems);
    d.ExpectSound();
  }
}

// Esc asks before it loses something only when the user changed the order
// since it was read: a line stored with other values, inserted or deleted,
// or a field typed.  Either way the seed data stays as it was.
TEST(DocumentRun, EscAsksOnlyWhenTheReopenedOrderWasChanged) {
  struct Case {
    const char* name;
    const char* keys;  // shown.txt: the screen right after the first Esc
    bool asks;
  };
  const Case cases[] = {
      {"lines shown, nothing changed",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <Esc> screen:shown.txt <Esc> screen:left.txt", false},
      {"lines walked with Enter and Prev., nothing changed",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <Tab><Tab><Tab><Tab> screen:second.txt "
       "<PgUp> <Esc> screen:shown.txt screen:left.txt",
       false},
      {"a field typed",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <Tab>7 <Esc> screen:shown.txt answer:Y <Esc> "
       "screen:left.txt",
       true},
      {"a line deleted",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <F8> <Esc> screen:shown.txt answer:Y <Esc> "
       "screen:left.txt",
       true},
      {"a line changed and stored, then Esc in the header",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <Tab>7<Tab><Tab> <PgUp> <Esc> "
       "screen:shown.txt answer:Y screen:left.txt",
       true},
      {"the header's customer typed over after the lines",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <PgUp> <Tab><Tab>C002 <Esc> screen:shown.txt "
       "answer:Y screen:left.txt",
       true},
      {"a line changed and stored, then Prev. in the header",
       "<Enter> <Enter> A00001<Tab><Tab><Tab> <Tab>7<Tab><Tab> <PgUp> <PgUp> "
       "screen:shown.txt answer:Y screen:left.txt",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo d;
    EXPECT_EQ(d.Keys(c.keys), 0) << d.Err();
    EXPECT_EQ(d.Screen("shown.txt").find("Posible loss of data") != std::string::npos, c.asks)
        << d.Screen("shown.txt");
    // The program has ended: neither its windows nor a question are left.
    const std::string left = d.Screen("left.txt");
    for (const char* gone : {"= Order", "Posible loss"})
      EXPECT_EQ(left.find(gone), std::string::npos) << left;
    EXPECT_EQ(d.Err(), "");
    EXPECT_EQ(d.Records("orders"), kSeedOrders);
    EXPECT_EQ(d.Records("lines").size(), 5u);
    EXPECT_EQ(d.Records("items"), kSeedItems);
    d.ExpectSound();
  }
}

TEST(DocumentRun, AWriteThatCannotApplyItsUpdatesLeavesNothingAndTheSummaryStays) {
  Demo d;
  // The items are opened read only: the lines' stock update cannot apply.
  d.Change("ORORDER.PPN", "items;2", "items;1");
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00015<Tab>20250105<Tab>C002<Tab> PEN<Tab>3<Tab><Tab> "
                   "<PgDn> <PgDn> screen:refused.txt answer:OK screen:summary.txt "
                   "<Esc> <Esc> answer:Y"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("refused.txt").find("Permission Denied(DataFile): \\My Documents\\items.FD"),
            std::string::npos)
      << d.Screen("refused.txt");
  EXPECT_NE(d.Screen("summary.txt").find("= Order summary"), std::string::npos)
      << d.Screen("summary.txt");
  EXPECT_EQ(d.Records("orders"), kSeedOrders);
  EXPECT_EQ(d.Records("lines").size(), 5u);
  EXPECT_EQ(d.Records("items"), kSeedItems);
  d.ExpectSound();
}

TEST(DocumentRun, TheHeaderButtons) {
  struct Case {
    const char* name;
    const char* keys;
    std::vector<std::string> shows;  // on shown.txt
  };
  const Case cases[] = {
      // The typed number of an existing order shows it; Delete (F8) in the
      // header starts a new one.
      {"new document", "<Enter> <Enter> A00001<Tab> screen:found.txt <F8> screen:shown.txt",
       {"Order:    ______", "Customer: ______"}},
      // Prev. (PgUp) in the header leaves the program: the Sales menu is on top.
      {"back out", "<Enter> <Enter> <PgUp> screen:shown.txt", {"=  Vendalo", "[ Customers  ]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo d;
    EXPECT_EQ(d.Keys(c.keys), 0) << d.Err();
    for (const std::string& text : c.shows)
      EXPECT_NE(d.Screen("shown.txt").find(text), std::string::npos) << d.Screen("shown.txt");
    EXPECT_EQ(d.Records("orders").size(), 4u);
    EXPECT_EQ(d.Records("items"), kSeedItems);
    d.ExpectSound();
  }
}

TEST(DocumentRun, BackFromTheLinesToTheHeaderAndForwardKeepsTheLines) {
  Demo d;
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00011<Tab>20250105<Tab>C001<Tab> PEN<Tab>3<Tab><Tab> "
                   "PAD<Tab>1<Tab> <PgUp> screen:header.txt <PgDn> screen:lines.txt "
                   "<PgDn> <PgDn>"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("header.txt").find("= Order ="), std::string::npos) << d.Screen("header.txt");
  EXPECT_NE(d.Screen("header.txt").find("Customer: C001"), std::string::npos) << d.Screen("header.txt");
  // Forward again: the first of the two lines.
  EXPECT_NE(d.Screen("lines.txt").find(" 1 / 2"), std::string::npos) << d.Screen("lines.txt");
  EXPECT_NE(d.Screen("lines.txt").find("Item:     PEN"), std::string::npos) << d.Screen("lines.txt");
  EXPECT_EQ(Matching(d.Records("lines"), "A00011"),
            (std::vector<std::string>{"A00011 1PEN 3 1.50", "A00011 2PAD 1 2.75"}));
  d.ExpectSound();
}

TEST(DocumentRun, EscFromTheSummaryGoesBackToTheLastLine) {
  Demo d;
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00014<Tab>20250105<Tab>C001<Tab> PEN<Tab>3<Tab><Tab> "
                   "PAD<Tab>1<Tab><Tab> <PgDn> <Esc> screen:lines.txt <PgDn> <PgDn>"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("lines.txt").find(" 2 / 2"), std::string::npos) << d.Screen("lines.txt");
  EXPECT_NE(d.Screen("lines.txt").find("Item:     PAD"), std::string::npos) << d.Screen("lines.txt");
  EXPECT_EQ(Matching(d.Records("lines"), "A00014"),
            (std::vector<std::string>{"A00014 1PEN 3 1.50", "A00014 2PAD 1 2.75"}));
  d.ExpectSound();
}

TEST(DocumentRun, ALineBeyondMaxlinIsRefusedAndTheLinesBeforeItAreKept) {
  Demo d;
  // The demo's lines screen holds MAXLIN%=20: Enter past the twentieth line
  // says so and stays on it.
  std::string keys = "<Enter> <Enter> A00012<Tab>20250105<Tab>C003<Tab>\n";
  for (int i = 0; i < 20; ++i) keys += "PEN<Tab>1<Tab><Tab>\n";
  keys += "screen:full.txt answer:OK screen:after.txt <PgDn> <PgDn>";
  EXPECT_EQ(d.Keys(keys), 0) << d.Err();
  EXPECT_NE(d.Screen("full.txt").find("at most 20 lines"), std::string::npos) << d.Screen("full.txt");
  EXPECT_NE(d.Screen("after.txt").find(" 20 / 20"), std::string::npos) << d.Screen("after.txt");
  const std::vector<std::string> lines = Matching(d.Records("lines"), "A00012");
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "A00012 1PEN 1 1.50");
  EXPECT_EQ(lines.back(), "A00012 20PEN 1 1.50");
  EXPECT_TRUE(Has(d.Records("items"), "PEN Blue pen 1.50 165"));
  EXPECT_TRUE(Has(d.Records("orders"), "A0001220250105C003 30.00"));
  d.ExpectSound();
}

// F9 opens a blank line before the current one, F8 deletes the current
// one; LNINS$ and LNDEL$ of the lines screen may refuse either.  Each case
// captures PEN and PAD, goes back to the header and forward again (the
// first line shows), and ends with the summary confirmed.
TEST(DocumentRun, LinesAreInsertedAndDeletedAtTheCurrentLine) {
  struct Case {
    const char* name;
    const char* definition;  // added to the lines screen ("" none)
    const char* keys;        // on line 1 of 2
    std::vector<std::string> lines;
    const char* shown;       // on shown.txt
    const char* kept = "";  // on kept.txt ("" not taken)
  };
  const Case cases[] = {
      {"insert before the first", "", "<F9> screen:shown.txt BOX<Tab>1<Tab><Tab>",
       {"A00030 1BOX 1 6.00", "A00030 2PEN 3 1.50", "A00030 3PAD 2 2.75"}, " 1 / 3"},
      // The line typed over is stored before the blank line opens.
      {"insert after a change", "", "<Tab>5 <F9> screen:shown.txt INK<Tab>1<Tab><Tab>",
       {"A00030 1INK 1 4.20", "A00030 2PEN 5 1.50", "A00030 3PAD 2 2.75"},
       "Item:     ________"},
      {"insert refused by LNINS$", "02 LNINS$=\"1>2,\"\r\n", "<F9> screen:shown.txt",
       {"A00030 1PEN 3 1.50", "A00030 2PAD 2 2.75"}, "Item:     PEN"},
      {"delete the first", "", "<F8> screen:shown.txt",
       {"A00030 1PAD 2 2.75"}, " 1 / 1"},
      // LNDEL$ keeps the pens: F8 on the first line does nothing, on the
      // second it deletes PAD and the last line left shows.
      {"delete refused by LNDEL$", "02 LNDEL$=\"FN$TRIM(_SCRF1$)<>'PEN',\"\r\n",
       "<F8> screen:kept.txt <Tab><Tab><Tab> <F8> screen:shown.txt",
       {"A00030 1PEN 3 1.50"}, "Item:     PEN", " 1 / 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo d;
    if (*c.definition)
      d.Change("ORORDER.PPN", "02 MAXLIN%=20\r\n", std::string("02 MAXLIN%=20\r\n") + c.definition);
    EXPECT_EQ(d.Keys(std::string("<Enter> <Enter> A00030<Tab>20250105<Tab>C001<Tab> "
                                 "PEN<Tab>3<Tab><Tab> PAD<Tab>2<Tab><Tab> <PgUp> <PgDn> ") +
                     c.keys + " <PgDn> <PgDn>"),
              0)
        << d.Err();
    EXPECT_NE(d.Screen("shown.txt").find(c.shown), std::string::npos) << d.Screen("shown.txt");
    if (*c.kept) {
      EXPECT_NE(d.Screen("kept.txt").find(c.kept), std::string::npos) << d.Screen("kept.txt");
    }
    EXPECT_EQ(Matching(d.Records("lines"), "A00030"), c.lines);
    d.ExpectSound();
  }
}

TEST(DocumentRun, AFullDocumentRefusesAnInsertedLineAndKeepsItsLast) {
  Demo d;
  std::string keys = "<Enter> <Enter> A00031<Tab>20250105<Tab>C003<Tab>\n";
  for (int i = 0; i < 19; ++i) keys += "PEN<Tab>1<Tab><Tab>\n";
  keys += "PAD<Tab>1<Tab><Tab> answer:OK <PgUp> <PgDn> <F9> screen:full.txt answer:OK "
          "screen:after.txt <PgDn> <PgDn>";
  EXPECT_EQ(d.Keys(keys), 0) << d.Err();
  EXPECT_NE(d.Screen("full.txt").find("at most 20 lines"), std::string::npos)
      << d.Screen("full.txt");
  EXPECT_NE(d.Screen("after.txt").find(" 1 / 20"), std::string::npos) << d.Screen("after.txt");
  const std::vector<std::string> lines = Matching(d.Records("lines"), "A00031");
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines.front(), "A00031 1PEN 1 1.50");
  EXPECT_EQ(lines.back(), "A00031 20PAD 1 2.75");
  d.ExpectSound();
}

// The lines' item linked to a pick window over the items (its SAVED$ hands
// the code back): Enter on the typed item opens it, the item sought and
// saved there comes back into the line, whose price the item gives.
TEST(DocumentRun, EnterOnTheItemRunsItsPickWindowAndTheCodeComesBack) {
  Demo d;
  std::filesystem::copy_file(d.root + "/ORITEM.PAN", d.root + "/ORPICKI.PAN");
  std::string pick;
  std::istringstream item(d.tmp.Get("demo/ORITEM.PPN"));
  for (std::string line; std::getline(item, line);)
    if (line.find("WINDOWS$") == std::string::npos && line.find("HELP$") == std::string::npos)
      pick += line + "\n";
  std::ofstream(d.root + "/ORPICKI.PPN") << pick << "01 SAVED$=\"_$(.wret;0;FN$TRIM(_SCRF1$))\"\n";
  d.Change("ORORDER.PPN", "02 MAXLIN%=20\r\n",
           "02 MAXLIN%=20\r\n02 WINDOWS$=\"'ORPICKI,1,,,,,,,Items';Calculator\"\r\n");
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00032<Tab>20250105<Tab>C001<Tab>\n"
                   "x<Enter> screen:pick.txt <Esc> PAD<Enter> <Enter><Enter><Enter> <Esc> "
                   "screen:back.txt <Tab>2<Tab> screen:line.txt <Tab> <PgDn> <PgDn>"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("pick.txt").find("= Items ="), std::string::npos) << d.Screen("pick.txt");
  EXPECT_NE(d.Screen("back.txt").find("Item:     PAD"), std::string::npos) << d.Screen("back.txt");
  EXPECT_NE(d.Screen("back.txt").find("= Order lines ="), std::string::npos)
      << d.Screen("back.txt");
  EXPECT_NE(d.Screen("line.txt").find("Amount:          5.50"), std::string::npos)
      << d.Screen("line.txt");
  EXPECT_EQ(Matching(d.Records("lines"), "A00032"), std::vector<std::string>{"A00032 1PAD 2 2.75"});
  EXPECT_TRUE(Has(d.Records("items"), "PAD Notepad A5 2.75 74"));
  d.ExpectSound();
}

// The number of an existing order typed on a new header reads that order:
// going on edits it (a line added after its two), and no second header or
// copy of its lines is written.
TEST(DocumentRun, ATypedNumberOfAnExistingOrderEditsThatOrder) {
  Demo d;
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00001<Tab> screen:header.txt <Tab><Tab> "
                   "<Tab><Tab><Tab> <Tab><Tab><Tab> screen:third.txt BOX<Tab>1<Tab><Tab> "
                   "<PgDn> <PgDn>"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("header.txt").find("Customer: C001"), std::string::npos)
      << d.Screen("header.txt");
  EXPECT_NE(d.Screen("third.txt").find(" 3 / 2"), std::string::npos) << d.Screen("third.txt");
  const std::vector<std::string> orders = d.Records("orders");
  EXPECT_EQ(orders.size(), 4u);
  EXPECT_TRUE(Has(orders, "A0000120240315C001 32.00"));
  EXPECT_EQ(Matching(d.Records("lines"), "A00001"),
            (std::vector<std::string>{"A00001 1PEN 10 1.50", "A00001 2PAD 4 2.75",
                                      "A00001 3BOX 1 6.00"}));
  EXPECT_EQ(d.Records("items"),
            (std::vector<std::string>{"BOX Storage box 6.00 23", "INK Ink bottle 4.20 38",
                                      "PAD Notepad A5 2.75 76", "PEN Blue pen 1.50 185",
                                      "PENR Red pen 1.50 150"}));
  d.ExpectSound();
}

// The function keys that stand for buttons no phase uses (Search, Print,
// the lists, Import, delete document) leave the phase and the lines as
// they are; F9 inserts nothing in the summary.
TEST(DocumentRun, ButtonsOfNoDocumentActionChangeNothing) {
  Demo d;
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00033<Tab>20250105<Tab> <F3><F4><F5><F6><F7><F9><F10><F11> "
                   "screen:header.txt C001<Tab> PEN<Tab>3<Tab><Tab> <F3><F4><F5><F6><F7><F10><F11> "
                   "screen:lines.txt <PgDn> <F3><F4><F5><F6><F7><F9><F10><F11> "
                   "screen:summary.txt <PgDn>"),
            0)
      << d.Err();
  for (const char* text : {"= Order =", "Order:    A00033", "Date:     01-05-25"})
    EXPECT_NE(d.Screen("header.txt").find(text), std::string::npos) << d.Screen("header.txt");
  EXPECT_NE(d.Screen("lines.txt").find(" 2 / 1"), std::string::npos) << d.Screen("lines.txt");
  EXPECT_NE(d.Screen("summary.txt").find("Total:           4.50"), std::string::npos)
      << d.Screen("summary.txt");
  EXPECT_EQ(Matching(d.Records("lines"), "A00033"), std::vector<std::string>{"A00033 1PEN 3 1.50"});
  EXPECT_TRUE(Has(d.Records("orders"), "A0003320250105C001 4.50"));
  d.ExpectSound();
}

TEST(DocumentRun, APrintThatFailsIsOfferedAgainAndTheOrderStaysStored) {
  Demo d;
  // The summary prints into a folder that does not exist.
  d.Change("ORORDER.PPN", "03 DEVICE$='\\My Documents\\invoice.txt'",
           "03 DEVICE$='\\No such folder\\invoice.txt'");
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00013<Tab>20250105<Tab>C002<Tab> PEN<Tab>3<Tab><Tab> "
                   "<PgDn> <PgDn> screen:first.txt answer:Retry screen:again.txt "
                   "answer:Cancel screen:after.txt"),
            0)
      << d.Err();
  for (const char* screen : {"first.txt", "again.txt"}) {
    const std::string shown = d.Screen(screen);
    EXPECT_NE(shown.find("Error File Not Found(Streams): \\No such folder\\invoice.txt"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("Retry"), std::string::npos) << shown;
  }
  // Given up: a fresh header, the order written.
  EXPECT_NE(d.Screen("after.txt").find("Order:    ______"), std::string::npos) << d.Screen("after.txt");
  EXPECT_TRUE(Has(d.Records("orders"), "A0001320250105C002 4.50"));
  EXPECT_EQ(Matching(d.Records("lines"), "A00013"), std::vector<std::string>{"A00013 1PEN 3 1.50"});
  EXPECT_TRUE(Has(d.Records("items"), "PEN Blue pen 1.50 182"));
  d.ExpectSound();
}

// The invoice of an earlier order stays whole when the next order's
// invoice fails part-way (here at its total, after the lines were
// printed): the new invoice goes to a temporary file that is dropped, and
// none is left in the folder.
TEST(DocumentRun, AnInvoiceThatFailsPartWayLeavesTheEarlierInvoiceWhole) {
  Demo d;
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00015<Tab>20250105<Tab>C002<Tab> PEN<Tab>3<Tab><Tab> "
                   "<PgDn> <PgDn> screen:after.txt"),
            0)
      << d.Err();
  const std::string invoice = d.tmp.Get("demo/My Documents/invoice.txt");
  ASSERT_NE(invoice.find("A00015"), std::string::npos) << invoice;
  d.Change("ORINVOIC.PRT", "_#(4)", "NOFUNC(1");
  EXPECT_EQ(d.Keys("<Enter> <Enter> A00016<Tab>20250105<Tab>C002<Tab> PAD<Tab>2<Tab><Tab> "
                   "<PgDn> <PgDn> screen:shown.txt answer:Cancel screen:after.txt"),
            0)
      << d.Err();
  EXPECT_NE(d.Screen("shown.txt").find("NOFUNC(1"), std::string::npos) << d.Screen("shown.txt");
  EXPECT_EQ(d.tmp.Get("demo/My Documents/invoice.txt"), invoice);
  for (const auto& entry : std::filesystem::directory_iterator(d.root + "/My Documents")) {
    EXPECT_EQ(entry.path().filename().string().rfind(".vendalo-new-", 0), std::string::npos)
        << entry.path();
  }
  EXPECT_TRUE(Has(d.Records("orders"), "A0001620250105C002 5.50"));
  d.ExpectSound();
}

// A document's DEVICE$ is a device specification, its options after " /".
// A report's comma form copied into it (a file name, then ",LP:0") is
// refused with the value named, and no file with a comma in its name is
// made; the order is stored all the same.  The " /" form prints.
TEST(DocumentRun, ADeviceInTheReportsCommaFormIsRefusedAndTheOrderStaysStored) {
  struct Case {
    const char* name;
    const char* device;
    const char* refusal;  // on shown.txt; empty: the invoice prints
    const char* file;     // in My Documents
  };
  const Case cases[] = {
      {"a file with options after a comma", "'\\My Documents\\invoice.txt,LP:0'",
       "DEVICE$ \\My Documents\\invoice.txt,LP:0", "invoice.txt,LP:0"},
      {"a printer port with options after commas", "'LPT1,LP:66,WD:80'",
       "DEVICE$ LPT1,LP:66,WD:80", "LPT1,LP:66,WD:80"},
      {"the options after \" /\"", "'\\My Documents\\invoice.txt /LP:0'", "", "invoice.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Demo d;
    d.Change("ORORDER.PPN", "03 DEVICE$='\\My Documents\\invoice.txt'",
             std::string("03 DEVICE$=") + c.device);
    const bool refused = *c.refusal != 0;
    EXPECT_EQ(d.Keys(std::string("<Enter> <Enter> A00014<Tab>20250105<Tab>C002<Tab> "
                                 "PEN<Tab>3<Tab><Tab> <PgDn> <PgDn> screen:shown.txt ") +
                     (refused ? "answer:OK " : "") + "screen:after.txt"),
              0)
        << d.Err();
    EXPECT_EQ(d.Err(), "");
    if (refused) {
      const std::string shown = d.Screen("shown.txt");
      EXPECT_NE(shown.find(c.refusal), std::string::npos) << shown;
    }
    EXPECT_EQ(std::filesystem::exists(d.root + "/My Documents/" + c.file), !refused) << c.file;
    EXPECT_NE(d.Screen("after.txt").find("Order:    ______"), std::string::npos)
        << d.Screen("after.txt");
    EXPECT_TRUE(Has(d.Records("orders"), "A0001420250105C002 4.50"));
    EXPECT_EQ(Matching(d.Records("lines"), "A00014"), std::vector<std::string>{"A00014 1PEN 3 1.50"});
    d.ExpectSound();
  }
}

}  // namespace
}  // namespace vendalo
