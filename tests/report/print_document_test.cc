// Print documents: lines and items, directives, the record loop with its
// settings and copies, sections with totals and page continuation, and
// the bad templates that end a print with a code.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "data/stream_table.h"
#include "lang/evaluator.h"
#include "lang/system_variables.h"
#include "report/print_test_support.h"

namespace vendalo::testing_support {
namespace {

using PrintDocumentTest = PrintTest;

TEST_F(PrintDocumentTest, ThreeItemsFromColumnFiveOneRowBelowThePreviousLine) {
  Template("T.PRT", {"01001Head",
                     "01005###|\\\\\\|##.##" + kM4 + " 1+2 , 'abc' , 2.5"});
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "Head\r\n      3 abc  2.50\r\n");
}

TEST_F(PrintDocumentTest, AnItemWithoutExpressionPrintsItsMaskText) {
  Template("T.PRT", {"02003Total:|###|(net)" + kM1 + ",2*3,"});
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "\r\n  Total:   6 (net)\r\n");
}

TEST_F(PrintDocumentTest, AnIncludedFilePrintsAsIfItsLinesStoodInPlace) {
  const std::vector<std::string> three = {"01001one", "02001two|###" + kM1 + ",7", "03004three"};
  Template("PART.PRT", three);
  Template("T.PRT", {"     :INCLUDE PART.PRT"});
  Template("SAME.PRT", three);
  ASSERT_EQ(Print("SAME.PRT"), 0);
  const std::string inline_out = Out();
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), inline_out);
  EXPECT_EQ(inline_out, "one\r\ntwo   7\r\n   three\r\n");
}

TEST_F(PrintDocumentTest, WithoutARepeatConditionOneDocumentIsPrinted) {
  Template("T.PRT", {"01001\\\\\\" + kM1 + "CODE{1}"});
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "BOX\r\n");
  ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  ASSERT_EQ(Print("T.PRT", ",,1"), 0);  // repeated while true: every record
  EXPECT_EQ(Out(), "BOX\r\nINK\r\nPAD\r\nPEN\r\n");
}

TEST_F(PrintDocumentTest, SettingsSelectPrintAndRecords) {
  Template("T.PRT", {"01001\\\\\\" + kM1 + "CODE{1}"});
  struct Case {
    const char* settings;
    Code code;
    const char* out;
  } cases[] = {
      {"0", rc::kOutOfData, ""},  // print condition false
      {",STOCK{1}<5", rc::kOk, "BOX\r\n"},  // field 2: the current record only
      {",STOCK{1}<5,1", rc::kOk, "BOX\r\nPAD\r\n"},  // ... and the next ones
      {",,1,STOCK{1}>5", rc::kOk, "INK\r\nPEN\r\n"},
      {",,1,CODE{1}=='Z*'", rc::kOk, ""},
  };
  for (const Case& c : cases) {
    Put("\\OUT.TXT", "");
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
    EXPECT_EQ(Print("T.PRT", c.settings), c.code) << c.settings;
    EXPECT_EQ(Out(), c.out) << c.settings;
  }
}

TEST_F(PrintDocumentTest, EmptySettingsAndNoLinesPrintNothing) {
  Template("EMPTY.PRT", {});
  EXPECT_EQ(Print("EMPTY.PRT"), 0);
  EXPECT_EQ(Out(), "");
}

// A section over the items with the stock added into _#(1); the total
// after it.
const std::vector<std::string> kStockList = {
    "01001ITEMS",
    "01001\\\\\\|######" + kM16 + "CODE{1},STOCK{1} /TOTALBASE%:1",
    "01001TOTAL|######" + kM4 + ",_#(2)"};

TEST_F(PrintDocumentTest, ASectionWalksTheRecordsAndTheTotalFollows) {
  Template("T.PRT", kStockList);
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(),
            "ITEMS\r\nBOX      1\r\nINK     25\r\nPAD      4\r\nPEN     10\r\n"
            "TOTAL     40\r\n");
}

TEST_F(PrintDocumentTest, ALineStreamInInhndFeedsTheSectionInsteadOfTheFile) {
  Template("T.PRT", kStockList);
  Put("\\FEED.TXT", "first\r\nsecond\r\n");
  const std::uint16_t stream = rt->store<StreamTable>().Open("\\FEED.TXT"_tv, open_flag::kReadOnly);
  ASSERT_GE(stream, StreamTable::kFirstFile);
  ASSERT_EQ(SetStateWord(*rt, sysvar::kInHnd, stream), 0);
  const std::uint16_t lines = rt->strings().Count(30);
  // The first record, then one more time for each line of the stream; the
  // file does not move.  The section leaves string list 30 as it was.
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "ITEMS\r\nBOX      1\r\nBOX      1\r\nBOX      1\r\nTOTAL      3\r\n");
  EXPECT_EQ(rt->strings().Count(30), lines);
  (void)SetStateWord(*rt, sysvar::kInHnd, 0);
  EXPECT_EQ(rt->store<StreamTable>().Close(stream), 0);
}

TEST_F(PrintDocumentTest, ACopyCountOfOnePrintsTwiceWithFreshTotals) {
  Template("T.PRT", kStockList);
  ASSERT_EQ(Print("T.PRT", "", 1), 0);
  const std::string one =
      "ITEMS\r\nBOX      1\r\nINK     25\r\nPAD      4\r\nPEN     10\r\n"
      "TOTAL     40\r\n";
  EXPECT_EQ(Out(), one + one);
}

// The output is held in blocks and written at their ends and at the
// close; a write that fails at any of those points fails the print and
// leaves the report printed before as it was.
TEST_F(PrintDocumentTest, AWriteThatFailsAnywhereLeavesThePreviousReportWhole) {
  Template("T.PRT", kStockList);
  const std::string old = "the previous report\r\n";
  Put("\\OUT.TXT", old);
  faulty.Reset();
  ASSERT_EQ(Print("T.PRT", "", 199), 0);  // 200 copies: several blocks
  const std::string one =
      "ITEMS\r\nBOX      1\r\nINK     25\r\nPAD      4\r\nPEN     10\r\n"
      "TOTAL     40\r\n";
  std::string report;
  for (int copy = 0; copy < 200; ++copy) report += one;
  EXPECT_EQ(Out(), report);
  const int writes = faulty.calls(FaultyFileSystem::Op::kWrite);
  ASSERT_GT(writes, 2);
  for (int k = 1; k <= writes; ++k) {
    Put("\\OUT.TXT", old);
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
    faulty.Reset();
    faulty.FailAt(FaultyFileSystem::Op::kWrite, k, perr::kDiskFull);
    EXPECT_GE(Print("T.PRT", "", 199), 128) << "write " << k;
    EXPECT_EQ(Out(), old) << "write " << k;
    EXPECT_EQ(Leftovers(), std::vector<std::string>()) << "write " << k;
  }
  // Printed again without a fault: the same report.
  ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  faulty.Reset();
  ASSERT_EQ(Print("T.PRT", "", 199), 0);
  EXPECT_EQ(Out(), report);
}

TEST_F(PrintDocumentTest, AFullPageIsContinuedWithTheHeaderAgain) {
  // Pages of 6 lines; the section may use rows 3 to 4.  The doubled marker
  // prints on the first page only.
  Template("T.PRT", {"01001ITEMS", "02001first page" + kM1 + kM1,
                     "03001\\\\\\" + kM16 + "CODE{1} /MAXLINE%:4",
                     "01001END" + kM4});
  ASSERT_EQ(Print("T.PRT", "", 0, "\\OUT.TXT /LP:6"), 0);
  EXPECT_EQ(Out(),
            "ITEMS\r\nfirst page\r\nBOX\r\nINK\r\n\r\n\r\n"
            "ITEMS\r\n\r\nPAD\r\nPEN\r\nEND\r\n\r\n");
}

TEST_F(PrintDocumentTest, ContinuePrintsTheLastSectionLinesAgainOnTheNewPage) {
  Template("T.PRT", {"01001ITEMS", "02001\\\\\\|######" + kM16 +
                                       "CODE{1},STOCK{1} /MAXLINE%:4 /TOTALBASE%:1 /CONTINUE%='9:1'",
                     "01001TOTAL|######" + kM4 + ",_#(2)"});
  ASSERT_EQ(Print("T.PRT", "", 0, "\\OUT.TXT /LP:5"), 0);
  // Three items a page, the last of a page again at the top of the next;
  // the total counts each item once.
  EXPECT_EQ(Out(),
            "ITEMS\r\nBOX      1\r\nINK     25\r\nPAD      4\r\n\r\n"
            "ITEMS\r\nPAD      4\r\nPEN     10\r\nTOTAL     40\r\n\r\n");
}

TEST_F(PrintDocumentTest, TheKeyTextBoundsTheWalk) {
  Template("T.PRT", kStockList);
  key = "P";
  ASSERT_EQ(Find(*rt, kItems, 1, "P"_tv, navflag::kReadNear), 0);
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "ITEMS\r\nPAD      4\r\nPEN     10\r\nTOTAL     14\r\n");
}

TEST_F(PrintDocumentTest, TheBackgroundImageIsFoundByNameThenByPattern) {
  struct Case {
    std::vector<std::string> images;
    const char* stored;
  } cases[] = {
      {{"pdf_T1.PRT.png"}, "\\App\\pdf_T1.PRT.png"},
      {{"pdf_T@.PRT.png"}, "\\App\\pdf_T@.PRT.png"},  // "@": any one character
      {{"pdf_T@.PRT.png", "pdf_T1.PRT.png"}, "\\App\\pdf_T1.PRT.png"},
      {{"pdf_X@.PRT.png", "pdf_T@@.PRT.png"}, ""},
      {{}, ""},  // nothing found: no image of the document before stays
  };
  Template("T1.PRT", {"01001x"});
  for (const Case& c : cases) {
    for (const std::string& image : c.images) Put("\\App\\" + image, "png");
    ASSERT_EQ(Print("T1.PRT"), 0);
    EXPECT_EQ(rt->strings().Get(strlist::kMisc, 3).str(), c.stored) << c.images.size();
    for (const std::string& image : c.images) ASSERT_EQ(mem.Delete("\\App\\" + image), perr::kOk);
  }
}

struct BadTemplate {
  const char* what;
  std::vector<std::string> lines;
  std::string document;
  Code code;
  const char* detail;  // a part of the error detail
  const char* device = "\\OUT.TXT /LP:10";
};
void PrintTo(const BadTemplate& b, std::ostream* os) { *os << b.what; }

class PrintBadTemplateTest : public PrintTest,
                             public ::testing::WithParamInterface<BadTemplate> {};

TEST_P(PrintBadTemplateTest, EndsWithACodeAndClosesTheDevice) {
  const BadTemplate& b = GetParam();
  Template("BAD.PRT", b.lines);
  Template("LOOP.PRT", {"     :INCLUDE BAD.PRT"});
  Put("\\OUT.TXT", "the previous report\r\n");
  EXPECT_EQ(Print(b.document, "", 0, b.device), b.code);
  EXPECT_NE(Detail().find(b.detail), std::string::npos) << Detail();
  // The failed print leaves the report printed before whole.
  EXPECT_EQ(Out(), "the previous report\r\n");
  EXPECT_EQ(Leftovers(), std::vector<std::string>());
  // Tear-down checks that the device name was released (device closed).
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrintBadTemplateTest,
    ::testing::Values(
        BadTemplate{"short line", {"0100"}, "BAD.PRT", rc::kBadInputData, "0100"},
        BadTemplate{"marker without expressions", {"01001###" + kM1}, "BAD.PRT",
                    rc::kBadInputData, "###"},
        BadTemplate{"more expressions than masks", {"01001###" + kM1 + "1,2"}, "BAD.PRT",
                    rc::kBadInputData, "1,2"},
        // The evaluator's code for a call left open, with paging or without.
        BadTemplate{"failing expression", {"01001###" + kM1 + "NOFUNC(1"}, "BAD.PRT",
                    rc::kLoopFailure, "NOFUNC(1"},
        BadTemplate{"failing expression without paging", {"01001###" + kM1 + "NOFUNC(1"},
                    "BAD.PRT", rc::kLoopFailure, "NOFUNC(1", "\\OUT.TXT /LP:0"},
        BadTemplate{"failing section expression", {"01001###" + kM16 + "NOFUNC(1"}, "BAD.PRT",
                    rc::kLoopFailure, "NOFUNC(1", "\\OUT.TXT"},
        BadTemplate{"missing include", {"     :INCLUDE NONE.PRT"}, "BAD.PRT", rc::kFileNotFound,
                    "NONE.PRT"},
        BadTemplate{"include cycle", {"     :INCLUDE LOOP.PRT"}, "BAD.PRT", rc::kLoopFailure,
                    "BAD.PRT"},
        BadTemplate{"maxline beyond the page", {"01001###" + kM16 + "1 /MAXLINE%:99"}, "BAD.PRT",
                    rc::kDataOutBound, "MAXLINE%"},
        BadTemplate{"missing template", {}, "NONE.PRT", rc::kFileNotFound, "NONE.PRT"},
        BadTemplate{"no document name", {}, "", rc::kFileNotFound, "Not defined"}),
    [](const ::testing::TestParamInfo<BadTemplate>& info) {
      std::string name;
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST_F(PrintDocumentTest, DynamicLinesPrintOneRowBelowTheLast) {
  Put("\\App\\NOTES.TXT", Lines({"first note", "second note"}));
  Template("T.PRT", {"01001Notes:", "     :DYNAMIC_LINE 'NOTES.TXT'", "01001end" + kM4});
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "Notes:\r\nfirst note\r\nsecond note\r\nend\r\n");
}

TEST_F(PrintDocumentTest, AConditionalLinePrintsOnTheCurrentRowWhenItHolds) {
  Template("T.PRT", {"01001Pen", "00010CODE{1}=='BOX*'\tmatches",
                     "00020CODE{1}=='PEN*'\tnot this"});
  ASSERT_EQ(Print("T.PRT"), 0);
  EXPECT_EQ(Out(), "Pen      matches\r\n");
}

}  // namespace
}  // namespace vendalo::testing_support
