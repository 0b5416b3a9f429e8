// Print documents: lines and items, directives, the record loop with its
// settings and copies, sections with totals and page continuation, and
// the bad templates that end a print with a code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/evaluator.h"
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

}  // namespace
}  // namespace vendalo::testing_support
