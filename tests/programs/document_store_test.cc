// Reading and writing a header-and-lines document: an order with its
// lines and the stock they take, read back, changed and written again,
// and writes that fail part-way (a read-only file, disk errors at every
// write of a three-line order) leaving either the whole order or none of
// it, with sound indexes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/data_files_fixture.h"
#include "data/field_operands.h"
#include "data/index_check.h"
#include "data/open_files.h"
#include "data/record_engine.h"
#include "data/relational_updates.h"
#include "lang/builtin_table.h"
#include "lang/builtins_data.h"
#include "lang/system_variables.h"
#include "programs/document_keywords.h"
#include "programs/document_line_table.h"
#include "programs/document_store.h"
#include "programs/document_write_log.h"
#include "screen/bracket_substitution.h"
#include "shell/environment.h"

namespace vendalo::testing_support {
namespace {

// File numbers follow the order of the FileLine entries in SetUp, and the expressions use the same
// numbers in braces: QTY{3} is a field of the lines file. Reordering the dictionary means changing
// these constants and the expressions together.
constexpr std::uint16_t kItems = 1;
constexpr std::uint16_t kOrders = 2;
constexpr std::uint16_t kLines = 3;
constexpr std::uint16_t kHeads = 4;  // header records numbered by N_LINE

using Op = FaultyFileSystem::Op;

// Fields come back at their full width, so helpers strip blanks before comparing. An all-blank
// string becomes empty.
std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// The members are kept as text because they go into table cells as typed. The two disk-fault tests
// pass qty to std::stoi, so it has to hold a whole number.
struct Line {
  std::string item, qty, price;
};

// Items, order headers and order lines; a line takes its quantity from
// the item's stock and adds its amount to the order's total.
class DocumentStoreTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartEvaluation());
    std::vector<std::string> rel = {"63:1R1K1=ITEM{3}", "63:2R1K1=ORDER{3}"};
    // The layout ties the other parts together: line fields 3, 4 and 5 (ITEM, QTY, PRICE) have
    // widths 6, 5 and 7, which the column specs below repeat. ORDER is six characters wide in the
    // orders, lines and heads files, so one padded key serves them alike.
    ASSERT_EQ(Load({FileLine("items"), FieldLine(6, 'A', "CODE"), FieldLine(6, 'N', "STOCK"),
                    KeyLine(1, {{1, 6}}), FileLine("orders"), FieldLine(6, 'A', "ORDER"),
                    FieldLine(6, 'A', "CUST"), FieldLine(9, 'N', "TOTAL"),
                    KeyLine(2, {{1, 6}}), FileLine("lines"), FieldLine(6, 'A', "ORDER"),
                    FieldLine(3, 'N', "N_LINE"), FieldLine(6, 'A', "ITEM"),
                    FieldLine(5, 'N', "QTY"), FieldLine(7, 'N', "PRICE"), FileLine("heads"),
                    FieldLine(6, 'A', "ORDER"), FieldLine(3, 'N', "N_LINE"),
                    FieldLine(4, 'A', "TEXT")},
                   &rel),
              0);
    // _SGN gives each update its direction: with 1 a line PEN, 10 at 2 lowers the stock by 10 and
    // raises the total by 20, and with -1 the same text gives both back. Rewriting an order relies
    // on this. The file is written before any data file is opened.
    Put("\\App\\ORRELUP.DAT",
        Lines({"0300FILEREL(3;1;1;0;STOCK{1}=STOCK{1}-_SGN*QTY{3})",
               "0300FILEREL(3;2;1;0;TOTAL{2}=TOTAL{2}+_SGN*QTY{3}*PRICE{3})"}));
    OpenAll();
    for (const auto& [code, stock] : kStock) ASSERT_EQ(AddItem(code, stock), 0);
    // Each pair is a cell width and the field of the lines file it maps to, so cell 1 is ITEM,
    // cell 2 QTY and cell 3 PRICE. ORDER and N_LINE have no column. The 10 passed below is the
    // maximum number of lines, which the test of reading past the maximum depends on.
    const LineColumnSpec cols[] = {{6, 3}, {5, 4}, {7, 5}};
    ASSERT_EQ(CreateLineTable(*rt, cols, 3, kLines, line_mode::kDocument, 10, &table), 0);
    // By default the header is saved from the orders record buffer. Tests that save it through
    // write_cabs blank this first.
    kw.write_cab0 = "1"_tv;
  }
  void TearDown() override {
    // The table may be missing if SetUp stopped early. It is freed while the files are still open
    // because freeing can take back an unfinished write, which changes records. EXPECT rather than
    // ASSERT lets the close below run even when this fails.
    if (LineTableExists(*rt, table)) {
      EXPECT_EQ(FreeLineTable(*rt, table), 0);
    }
    EXPECT_EQ(CloseAllDataFiles(*rt), 0);
  }

  // Statuses up to 2 are accepted as opened. The heads file is left out, so a test that needs it
  // opens it itself. Calling this again after a close also ends any read-only opening a test has
  // made.
  void OpenAll() {
    // Opened for update; the orders last, so that they are the current file.
    for (std::uint16_t f : {kItems, kLines, kOrders})
      ASSERT_LE(OpenDataFile(*rt, f, openmode::kMakeCurrent), 2) << f;
  }
  // Clearing the buffer first keeps values of the previous item out of the new record. A status
  // that IsError does not count as an error is turned into 0, so the caller can compare with 0.
  Code AddItem(const std::string& code, const std::string& stock) {
    if (Code c = ClearRecord(*rt, kItems, half::kBoth)) return c;
    if (Code c = SetField(*rt, kItems, 1, TextValue::Of(code))) return c;
    if (Code c = SetField(*rt, kItems, 2, TextValue::Of(stock))) return c;
    Code c = InsertRecord(*rt, kItems);
    return IsError(c) ? c : 0;
  }
  // The header of a new order in the orders record buffer.
  void StartOrder(const std::string& order, const std::string& cust) {
    // TOTAL stays blank: the line updates build it up from nothing, so a total in a test comes
    // only from the lines that were written.
    ASSERT_EQ(ClearRecord(*rt, kOrders, half::kBoth), 0);
    ASSERT_EQ(SetField(*rt, kOrders, 1, TextValue::Of(order)), 0);
    ASSERT_EQ(SetField(*rt, kOrders, 2, TextValue::Of(cust)), 0);
  }
  // Table lines count from 1 while the vector counts from 0, hence the k + 1. Clearing first means
  // a shorter list leaves no lines of a longer one behind.
  void FillTable(const std::vector<Line>& lines) {
    ASSERT_EQ(ClearLines(*rt, table), 0);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const auto n = static_cast<std::uint16_t>(k + 1);
      ASSERT_EQ(WriteCell(*rt, table, n, 1, TextValue::Of(lines[k].item)), 0);
      ASSERT_EQ(WriteCell(*rt, table, n, 2, TextValue::Of(lines[k].qty)), 0);
      ASSERT_EQ(WriteCell(*rt, table, n, 3, TextValue::Of(lines[k].price)), 0);
    }
  }
  // The key comes from whatever the orders buffer holds now, so a helper that moves the orders
  // record changes it. The text is copied into a std::string before the mark goes out of scope.
  std::string Key() {
    ResultMark mark(rt->results());
    return DocumentKey(*rt, kOrders).str();
  }
  // The header is taken from the record buffer, the lines from the table and the options from kw,
  // so a test sets up all three before calling this. The key is passed separately so that a test
  // can give an empty one.
  Code Write(const std::string& key) {
    return WriteDocument(*rt, kOrders, table, TextValue::Of(key), kw);
  }

  // The code is padded to the key width, so PEN is looked up as PEN and three blanks; a code must
  // not be longer than six characters. The lookup replaces the items buffer.
  std::string Stock(const std::string& code) {
    std::string key = code + std::string(6 - code.size(), ' ');
    if (Find(*rt, kItems, 1, TextValue::Of(key), 0) != 0) return "<no item>";
    return Trim(FieldText(kItems, 2));
  }
  std::map<std::string, std::string> Stocks() {
    std::map<std::string, std::string> out;
    for (const auto& [code, stock] : kStock) out[code] = Stock(code);
    return out;
  }
  // "customer total" of an order, or "" when there is none.
  std::string Header(const std::string& order) {
    // The lookup loads the order into the orders buffer, so a header that was typed but not yet
    // written is lost by calling this. Any status but 0 counts as no order, including one that
    // stops at a neighbouring key.
    std::string key = order + std::string(6 - order.size(), ' ');
    if (Find(*rt, kOrders, 1, TextValue::Of(key), 0) != 0) return "";
    return Trim(FieldText(kOrders, 2)) + " " + Trim(FieldText(kOrders, 3));
  }
  // "n:item:qty" for each line record of an order.
  std::vector<std::string> LineRecords(const std::string& order) {
    std::vector<std::string> out;
    std::string key = order + std::string(6 - order.size(), ' ');
    // The search gives only the order part of the key and lands on its first line. The walk ends
    // at the first record of another order or at a nonzero status, so gaps, duplicates and wrong
    // numbering show up in the result.
    for (Code c = Find(*rt, kLines, 1, TextValue::Of(key), 0);
         c == 0 && FieldText(kLines, 1) == key; c = Navigate(*rt, kLines, navflag::kNext))
      out.push_back(Trim(FieldText(kLines, 2)) + ":" + Trim(FieldText(kLines, 3)) + ":" +
                    Trim(FieldText(kLines, 4)));
    return out;
  }
  // The findings of the index check of every file, closed first.
  std::string Soundness() {
    // An empty result means no fault was found. The files are closed for the check and opened
    // again afterwards, which blanks the record buffers: take what is needed from them before
    // calling this.
    std::string out;
    EXPECT_EQ(CloseAllDataFiles(*rt), 0);
    for (std::uint16_t f : {kItems, kOrders, kLines}) {
      IndexCheckReport report;
      if (Code c = CheckIndexAgainstData(*rt, f, &report)) {
        // A check that cannot run is reported as text too, so it cannot pass for a sound file.
        out += "file " + std::to_string(f) + ": check " + std::to_string(c) + "; ";
        continue;
      }
      // Findings not marked as faults are left out, as they would otherwise break the comparison
      // with an empty string.
      for (const IndexFinding& finding : report.findings)
        if (finding.fault) out += "file " + std::to_string(f) + ": " + finding.text + "; ";
    }
    OpenAll();
    return out;
  }

  const std::map<std::string, std::string> kStock = {{"PEN", "100"}, {"INK", "50"}, {"PAD", "20"}};
  // The amounts are 10*2 = 20, 5*3 = 15 and 1*7 = 7, which gives the total of 42 expected in many
  // tests. Stocks of 100, 50 and 20 become 90, 45 and 19 after one such order.
  const std::vector<Line> kThree = {{"PEN", "10", "2"}, {"INK", "5", "3"}, {"PAD", "1", "7"}};
  std::uint16_t table = kNoLineTable;
  DocumentKeywords kw;
};

// The cases fix three rules: blanks around a part and an empty last part are dropped, semicolons
// inside parentheses or quotes do not split, and a parenthesis inside quotes opens no level.
// Without the last rule X="(";Y=1 would stay in one piece.
TEST_F(DocumentStoreTest, UpdatePartsSplitAtTopLevelSemicolons) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}},
      {"A=1", {"A=1"}},
      {"A=1; B=2 ;", {"A=1", "B=2"}},
      {"FILEREL(3;1;1;0;S=1);T='a;b'", {"FILEREL(3;1;1;0;S=1)", "T='a;b'"}},
      {"X=\"(\";Y=1", {"X=\"(\"", "Y=1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdateParts(TextValue::Of(c.text)), c.parts) << c.text;
}

TEST_F(DocumentStoreTest, TheUndoStepsSurviveTheirBytesAndRefuseOthers) {
  StartOrder("A1", "C1");
  DocumentWriteLog log(*rt);
  ASSERT_EQ(log.Insert(kOrders), 0);
  // The insert and this update count as one step each, which is why the restored log has a size of
  // 2.
  ASSERT_EQ(log.Apply(kOrders, RecordView(*rt, kOrders, half::kCurrent), "_USER02=1"_tv), 0);
  const std::string bytes = log.Serialize();
  DocumentWriteLog back(*rt);
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  ASSERT_TRUE(back.Restore(p, static_cast<std::uint32_t>(bytes.size())));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back.Serialize(), bytes);
  // The log held two steps before the first cut, so the size of 0 shows that a refused restore
  // empties the log instead of keeping old or half-read steps.
  for (std::uint32_t cut : {0u, 4u, 9u, static_cast<std::uint32_t>(bytes.size() - 1)}) {
    EXPECT_FALSE(back.Restore(p, cut)) << cut;
    EXPECT_EQ(back.size(), 0u);
  }
  // One byte too many is refused as well: the bytes must end exactly where the last step does.
  const std::string longer = bytes + "x";
  EXPECT_FALSE(back.Restore(reinterpret_cast<const unsigned char*>(longer.data()),
                            static_cast<std::uint32_t>(longer.size())));
  // Taken back: the record is gone again.
  ASSERT_EQ(log.Rollback(), 0);
  EXPECT_EQ(log.size(), 0u);
  EXPECT_EQ(Header("A1"), "");
}

// Key 1 of the lines file goes on with N_LINE. The document key leaves that part out, so the 4 set
// below does not appear and the result can find the lines of the order as a group.
TEST_F(DocumentStoreTest, TheDocumentKeyIsKeyOneWithoutTheLineNumber) {
  StartOrder("A1", "C1");
  EXPECT_EQ(Key(), "A1    ");
  ASSERT_EQ(SetField(*rt, kLines, 1, "B7"_tv), 0);
  ASSERT_EQ(SetField(*rt, kLines, 2, "4"_tv), 0);
  ResultMark mark(rt->results());
  EXPECT_EQ(DocumentKey(*rt, kLines).str(), "B7    ");
}

TEST_F(DocumentStoreTest, AnOrderIsWrittenWithItsLinesAndTheirStock) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(WriteCell(*rt, table, 6, 1, ""_tv), 0);  // three blank lines at the end
  kw.write_lins.expression = "_USER02=_USER02+_LNUM"_tv;
  kw.saved = "_USER03=9"_tv;
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 0), 0);
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(LinesInUse(*rt, table), 3) << "trailing blank lines are not written";
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 6) << "WRITELINS$ once per line";
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser03), 9) << "SAVED$ after the write";
  EXPECT_EQ(LineTableChanged(*rt, table) & line_changed::kUnsaved, 0);
  EXPECT_EQ(Header("A1"), "C1 42");
  EXPECT_EQ(LineRecords("A1"), (std::vector<std::string>{"1:PEN:10", "2:INK:5", "3:PAD:1"}));
  EXPECT_EQ(Stocks(), (std::map<std::string, std::string>{{"INK", "45"}, {"PAD", "19"},
                                                          {"PEN", "90"}}));
  EXPECT_EQ(Soundness(), "");
}

TEST_F(DocumentStoreTest, AnOrderIsReadBackIntoANewTable) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  // A second order gives the read something to run into: reading A1 must stop before the line of
  // B2.
  StartOrder("B2", "C2");
  FillTable({{"PEN", "1", "2"}});
  ASSERT_EQ(Write(Key()), 0);
  // With a new table, the cells compared below can only have come from the files.
  ASSERT_EQ(FreeLineTable(*rt, table), 0);
  const LineColumnSpec cols[] = {{6, 3}, {5, 4}, {7, 5}};
  ASSERT_EQ(CreateLineTable(*rt, cols, 3, kLines, line_mode::kDocument, 10, &table), 0);

  ASSERT_EQ(ClearRecord(*rt, kOrders, half::kBoth), 0);
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 0), 0);
  // The first member, run for each further header record, is empty here; the second runs once at
  // the end.
  HeaderReadForm read{TextValue(), "_USER02=7"_tv};
  EXPECT_EQ(ReadDocumentHeader(*rt, kOrders, "A1    "_tv, read), 0);
  EXPECT_EQ(Trim(FieldText(kOrders, 2)), "C1");
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 7) << "the final expression";
  // A0 sorts before A1, so a larger key exists and the status is 1. Nothing follows Z9, which
  // gives 2.
  EXPECT_EQ(ReadDocumentHeader(*rt, kOrders, "A0    "_tv, read), 1) << "no such order";
  EXPECT_EQ(ReadDocumentHeader(*rt, kOrders, "Z9    "_tv, read), 2) << "past the last";

  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 0), 0);
  // Key() is built from the orders buffer, so this also relies on the two failed reads above
  // having left A1 there. B2 has one line and could not give the three expected.
  ASSERT_EQ(ReadDocumentLines(*rt, table, TextValue::Of(Key()), "_USER02=_USER02+_LNUM"_tv), 0);
  EXPECT_EQ(LinesInUse(*rt, table), 3);
  EXPECT_EQ(CurrentLine(*rt, table), 1);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kLNum), 1);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kIer), 0);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 6);
  EXPECT_EQ(LineTableChanged(*rt, table) & line_changed::kUnsaved, 0);
  std::vector<std::string> cells;
  for (std::uint16_t k = 1; k <= 3; ++k) {
    ResultMark mark(rt->results());
    cells.push_back(ReadCell(*rt, table, k, 1).str() + "/" + ReadCell(*rt, table, k, 2).str() +
                    "/" + ReadCell(*rt, table, k, 3).str());
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"PEN/10/2", "INK/5/3", "PAD/1/7"}));
  // An order without lines reads none; the status goes to _IER.
  ASSERT_EQ(ClearLines(*rt, table), 0);
  EXPECT_EQ(ReadDocumentLines(*rt, table, "A0    "_tv, TextValue()), 1);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kIer), 1);
  EXPECT_EQ(LinesInUse(*rt, table), 0);
}

TEST_F(DocumentStoreTest, ReadingLinesStopsAtTheMaximum) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  ASSERT_EQ(ClearLines(*rt, table), 0);
  ASSERT_EQ(SetCurrentLine(*rt, table, 9), 0);  // room for two of the three
  ASSERT_EQ(ReadDocumentLines(*rt, table, TextValue::Of(Key()), TextValue()), 0);
  EXPECT_EQ(LinesInUse(*rt, table), 10);
  ResultMark mark(rt->results());
  EXPECT_EQ(ReadCell(*rt, table, 9, 1).str(), "PEN");
  EXPECT_EQ(ReadCell(*rt, table, 10, 1).str(), "INK");
  EXPECT_EQ(CurrentLine(*rt, table), 9);
}

TEST_F(DocumentStoreTest, WritingAgainReplacesTheLinesAndGivesTheStockBack) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  // The user deletes the second line and changes the customer.
  ASSERT_EQ(DeleteLine(*rt, table, 2), 0);
  StartOrder("A1", "C9");
  // This loads the stored header with its total, so that only the customer differs from the record
  // in the file.
  ASSERT_EQ(Find(*rt, kOrders, 1, "A1    "_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kOrders, 2, "C9"_tv), 0);
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(Header("A1"), "C9 27");
  EXPECT_EQ(LineRecords("A1"), (std::vector<std::string>{"1:PEN:10", "2:PAD:1"}));
  EXPECT_EQ(Stocks(), (std::map<std::string, std::string>{{"INK", "50"}, {"PAD", "19"},
                                                          {"PEN", "90"}}));
  EXPECT_EQ(Soundness(), "");
}

// An empty key would match the start of any line key, so treating it as a document would touch the
// lines of other orders. Writing refuses it with an error, while reading returns 2 and leaves the
// table empty.
TEST_F(DocumentStoreTest, AnEmptyKeyNeitherTakesNorReadsOtherDocumentsLines) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(Write(""), rc::kBadInputData);
  EXPECT_EQ(LineRecords("A1").size(), 3u);
  ASSERT_EQ(ClearLines(*rt, table), 0);
  EXPECT_EQ(ReadDocumentLines(*rt, table, ""_tv, TextValue()), 2);
  EXPECT_EQ(LinesInUse(*rt, table), 0);
}

TEST_F(DocumentStoreTest, FitOverTheLinesSeesEachLineInTheLinesRecord) {
  FillTable(kThree);
  ASSERT_EQ(SetField(*rt, kLines, 3, "KEEP"_tv), 0);
  // The second expression runs before the lines: run after them it would leave 0 in place of 20 +
  // 15 + 7 = 42.
  FitForm fit{"_USER02=_USER02+QTY{3}*PRICE{3}"_tv, "_USER02=0"_tv};
  ASSERT_EQ(ApplyOverLines(*rt, table, "A1    "_tv, fit), 0);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 42);
  EXPECT_EQ(Trim(FieldText(kLines, 3)), "KEEP") << "the lines record is given back";
  // An expression that cannot be evaluated comes back as an error status of 128 or more.
  FitForm bad{"(("_tv, TextValue()};
  EXPECT_GE(ApplyOverLines(*rt, table, "A1    "_tv, bad), 128);
}

TEST_F(DocumentStoreTest, AnUpdateThatCannotApplyLeavesNoneOfTheOrder) {
  // With the items file read-only the stock updates cannot be stored. The stocks could not change
  // anyway, so the checks of the header and the line records are what show the write being taken
  // back.
  ASSERT_LE(OpenDataFile(*rt, kItems, openmode::kReadOnly), 2);
  StartOrder("A1", "C1");
  FillTable(kThree);
  EXPECT_EQ(Write(Key()), rc::kPermissionDenied);
  EXPECT_EQ(Header("A1"), "");
  EXPECT_EQ(LineRecords("A1"), std::vector<std::string>{});
  EXPECT_EQ(Stocks(), kStock);
  EXPECT_EQ(LinesInUse(*rt, table), 3) << "the lines stay for another try";
  EXPECT_EQ(Soundness(), "");
}

TEST_F(DocumentStoreTest, AReadOnlyLinesFileLeavesTheOldOrderAsItWas) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  ASSERT_EQ(DeleteLine(*rt, table, 1), 0);
  // The header can still be saved, but the old lines can be neither removed nor replaced. The new
  // customer C9 must therefore be undone as well, which the check for C1 shows.
  ASSERT_LE(OpenDataFile(*rt, kLines, openmode::kReadOnly), 2);
  ASSERT_EQ(Find(*rt, kOrders, 1, "A1    "_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kOrders, 2, "C9"_tv), 0);
  EXPECT_EQ(Write(Key()), rc::kPermissionDenied);
  EXPECT_EQ(Header("A1"), "C1 42") << "the header saved before the lines is put back";
  EXPECT_EQ(LineRecords("A1"), (std::vector<std::string>{"1:PEN:10", "2:INK:5", "3:PAD:1"}));
  EXPECT_EQ(Stocks(), (std::map<std::string, std::string>{{"INK", "45"}, {"PAD", "19"},
                                                          {"PEN", "90"}}));
  EXPECT_EQ(Soundness(), "");
}

TEST_F(DocumentStoreTest, AHeaderOfSeveralRecordsIsReadInKeyOrder) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  // The line records stand in for a header of three records here.
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 0), 0);
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser03, 0), 0);
  // The first expression skips the first record, so the sum is 5 + 1 = 6 and not 16. Afterwards
  // the read goes back to the first record, whose N_LINE is 1.
  HeaderReadForm each{"_USER02=_USER02+QTY{3}"_tv, "_USER03=1"_tv};
  EXPECT_EQ(ReadDocumentHeader(*rt, kLines, "A1    "_tv, each), 0);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 6) << "after each record but the first";
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser03), 1);
  EXPECT_EQ(Trim(FieldText(kLines, 2)), "1") << "the first record of the key is shown";
  // Without a per-record expression the key is extended by N_LINE's width.
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser03, 0), 0);
  // The longer key equals no stored line key, so the status is 1 where the read above gave 0. The
  // final expression still runs.
  HeaderReadForm one{TextValue(), "_USER03=2"_tv};
  EXPECT_EQ(ReadDocumentHeader(*rt, kLines, "A1    "_tv, one), 1);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser03), 2);
}

TEST_F(DocumentStoreTest, AnOrderWithoutLinesGivesAllTheStockBack) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  // With no new lines only the taking back is left: the total goes from 42 to 0 and the header
  // stays stored.
  ASSERT_EQ(ClearLines(*rt, table), 0);
  ASSERT_EQ(Find(*rt, kOrders, 1, "A1    "_tv, 0), 0);
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(Header("A1"), "C1 0");
  EXPECT_EQ(LineRecords("A1"), std::vector<std::string>{});
  EXPECT_EQ(Stocks(), kStock);
  EXPECT_EQ(Soundness(), "");
}

TEST_F(DocumentStoreTest, WritecabsWritesTheHeaderUnlessItIsBlank) {
  kw.write_cab0 = TextValue();
  kw.has_write_cabs = true;
  // The first member names the header file and the second is run for the header record, with _HNUM
  // as its number. A single header record gives 1.
  kw.write_cabs = {"orders"_tv, "_USER02=_HNUM"_tv, TextValue(), TextValue()};
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 0), 0);
  StartOrder("A1", "C1");
  FillTable(kThree);
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(GetStateWord(*rt, sysvar::kUser02), 1);
  EXPECT_EQ(Header("A1"), "C1 42");
  // A header without its key is not written; the lines are.
  StartOrder("", "C2");
  FillTable({{"PEN", "1", "1"}});
  // The key here is six blanks, not an empty string, so the write is not refused as it is for an
  // empty key.
  ASSERT_EQ(Write(Key()), 0);
  EXPECT_EQ(Header(""), "");
  EXPECT_EQ(LineRecords(""), (std::vector<std::string>{"1:PEN:1"}));
  // An undeclared file is refused before anything is written.
  kw.write_cabs.file = "nosuchfile"_tv;
  StartOrder("B1", "C1");
  EXPECT_EQ(Write(Key()), rc::kDataOutBound);
  EXPECT_EQ(LineRecords("B1"), std::vector<std::string>{});
}

TEST_F(DocumentStoreTest, NumcabHeaderRecordsAreNumberedAndWrittenAgainInPlace) {
  // OpenAll leaves this file out, so the test opens it.
  ASSERT_LE(OpenDataFile(*rt, kHeads, openmode::kMakeCurrent), 2);
  kw.write_cab0 = TextValue();
  kw.has_write_cabs = true;
  kw.header_records = 2;
  // Each record takes its number from _HNUM, so with _USER02 at 10 the two texts are 11 and 12.
  // The second write uses 20, which tells records saved over (21 and 22) from records added.
  kw.write_cabs = {"heads"_tv, "TEXT{4}=_USER02+_HNUM"_tv, TextValue(), TextValue()};
  auto heads = [&] {
    std::vector<std::string> out;
    for (Code c = Find(*rt, kHeads, 1, "A1    "_tv, 0); c == 0 && FieldText(kHeads, 1) == "A1    ";
         c = Navigate(*rt, kHeads, navflag::kNext))
      out.push_back(Trim(FieldText(kHeads, 2)) + ":" + Trim(FieldText(kHeads, 3)));
    return out;
  };
  ASSERT_EQ(ClearRecord(*rt, kHeads, half::kBoth), 0);
  ASSERT_EQ(SetField(*rt, kHeads, 1, "A1"_tv), 0);
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 10), 0);
  FillTable(kThree);
  ASSERT_EQ(Write("A1    "), 0);
  EXPECT_EQ(heads(), (std::vector<std::string>{"1:11", "2:12"}));
  ASSERT_EQ(SetStateWord(*rt, sysvar::kUser02, 20), 0);
  // heads() has moved through the file and left its last reading in the buffer, so the header is
  // built afresh with only its order.
  ASSERT_EQ(ClearRecord(*rt, kHeads, half::kBoth), 0);
  ASSERT_EQ(SetField(*rt, kHeads, 1, "A1"_tv), 0);
  ASSERT_EQ(Write("A1    "), 0);
  EXPECT_EQ(heads(), (std::vector<std::string>{"1:21", "2:22"})) << "saved over, not added";
  EXPECT_EQ(LineRecords("A1").size(), 3u);
}

TEST_F(DocumentStoreTest, LettingTheDocumentGoTakesBackWhatAFullDiskLeft) {
  StartOrder("A1", "C1");
  FillTable(kThree);
  // A disk full from the eighth write on: in the middle of the lines.
  faulty.FailAt(Op::kWrite, 8, perr::kDiskFull, true);
  // The rollback has to write too and meets the same full disk, so its remaining steps stay with
  // the line table as pending undo.
  EXPECT_GE(Write(Key()), 128);
  faulty.FailAt(Op::kWrite, 0);
  std::uint32_t size = 0;
  ASSERT_NE(PendingUndo(*rt, table, &size), nullptr) << "the rollback could not finish";
  EXPECT_NE(Header("A1"), "") << "part of the order is in the files";
  // Freeing the table runs the pending steps, which works only because the fault was switched off
  // above.
  ASSERT_EQ(FreeLineTable(*rt, table), 0);
  EXPECT_EQ(Header("A1"), "");
  EXPECT_EQ(LineRecords("A1"), std::vector<std::string>{});
  EXPECT_EQ(Stocks(), kStock);
  EXPECT_EQ(Soundness(), "");
}

TEST_F(DocumentStoreTest, AfterADiskThatStaysFullTheNextWriteStoresTheOrderOnce) {
  StartOrder("A0", "C0");
  FillTable(kThree);
  const int before = faulty.calls(Op::kWrite);
  ASSERT_EQ(Write(Key()), 0);
  // The count from one clean order sets the range of the loop, so the fault starts once at each
  // write counted here.
  const int writes = faulty.calls(Op::kWrite) - before;
  // Starts at the stocks left by A0: PEN 90, INK 45, PAD 19. Each round must lower them by exactly
  // one order, whether it took one save or two.
  std::map<std::string, int> stock;
  for (const auto& [code, s] : kStock) stock[code] = std::stoi(s);
  for (const Line& l : kThree) stock[l.item] -= std::stoi(l.qty);
  int pending = 0;
  for (int k = 1; k <= writes; ++k) {
    SCOPED_TRACE("writes fail from " + std::to_string(k) + " of " + std::to_string(writes));
    const std::string order = "S" + std::to_string(k);
    StartOrder(order, "C1");
    FillTable(kThree);
    faulty.FailAt(Op::kWrite, k, perr::kDiskFull, true);
    const Code c = Write(Key());
    faulty.FailAt(Op::kWrite, 0);
    EXPECT_TRUE(c == 0 || c >= 128) << c;
    // Taken before the soundness check, which blanks the buffer; the second save needs this
    // header.
    const std::string typed = Rec(kOrders, half::kBoth);  // the header the program holds
    std::uint32_t size = 0;
    if (PendingUndo(*rt, table, &size)) ++pending;
    EXPECT_EQ(Soundness(), "");
    if (c != 0) {
      // The disk has room again: the user saves once more.  (The check
      // above reopened the files, which blanks the buffers: the header is
      // put back as the program held it.)
      ASSERT_EQ(SetRecord(*rt, kOrders, half::kBoth, TextValue::Of(typed)), 0);
      // The second save must first take back what the failed one left and then store the order.
      // Without that the stock would be taken twice or lines would double.
      ASSERT_EQ(Write(Key()), 0);
    }
    EXPECT_EQ(PendingUndo(*rt, table, &size), nullptr);
    EXPECT_EQ(Header(order), "C1 42");
    EXPECT_EQ(LineRecords(order), (std::vector<std::string>{"1:PEN:10", "2:INK:5", "3:PAD:1"}));
    for (const Line& l : kThree) stock[l.item] -= std::stoi(l.qty);
    for (const auto& [code, s] : stock) EXPECT_EQ(Stock(code), std::to_string(s)) << code;
    EXPECT_EQ(Soundness(), "");
  }
  // Guards the test itself: with no pending undo in any round, the case it is meant for was never
  // reached.
  EXPECT_GT(pending, 0) << "some rollbacks could not finish on the full disk";
}

TEST_F(DocumentStoreTest, AWriteFailingAtAnyWriteStoresTheWholeOrderOrNone) {
  // How many writes a clean three-line order takes.
  StartOrder("A0", "C0");
  FillTable(kThree);
  const int before = faulty.calls(Op::kWrite);
  ASSERT_EQ(Write(Key()), 0);
  const int writes = faulty.calls(Op::kWrite) - before;
  ASSERT_GT(writes, 6);
  std::map<std::string, int> stock;  // expected, from the orders stored
  for (const auto& [code, s] : kStock) stock[code] = std::stoi(s);
  for (const Line& l : kThree) stock[l.item] -= std::stoi(l.qty);

  int none = 0, whole = 0;
  // The last round fails one write past the count of the clean order, to cover a save that can run
  // through.
  for (int k = 1; k <= writes + 1; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(writes) + " fails");
    const std::string order = "K" + std::to_string(k);
    StartOrder(order, "C1");
    FillTable(kThree);
    // Without the last argument only the k-th write fails and later ones succeed, so the rollback
    // has a disk it can write to.
    faulty.FailAt(Op::kWrite, k, perr::kDiskFull);
    const Code c = Write(Key());
    faulty.FailAt(Op::kWrite, 0);
    EXPECT_EQ(Soundness(), "");
    const std::string header = Header(order);
    const std::vector<std::string> lines = LineRecords(order);
    // The files decide the outcome, not the status: a stored header requires the full set of lines
    // and the stock taken once, and a missing header requires no lines and the stock unchanged.
    if (header.empty()) {
      ++none;
      EXPECT_NE(c, 0) << "nothing stored is no success";
      EXPECT_EQ(lines, std::vector<std::string>{});
    } else {
      ++whole;
      EXPECT_EQ(header, "C1 42");
      EXPECT_EQ(lines, (std::vector<std::string>{"1:PEN:10", "2:INK:5", "3:PAD:1"}));
      for (const Line& l : kThree) stock[l.item] -= std::stoi(l.qty);
    }
    for (const auto& [code, s] : stock) EXPECT_EQ(Stock(code), std::to_string(s)) << code;
  }
  // Both outcomes have to occur, or the loop has tested only one of its branches.
  EXPECT_GT(none, 0);
  EXPECT_GT(whole, 0);
}

}  // namespace
}  // namespace vendalo::testing_support
