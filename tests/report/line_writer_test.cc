// The line writer: numbered line records inserted with their relational
// updates, and a failing line that stops the writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/relational_updates.h"
#include "data/stock_fixture.h"
#include "report/line_writer.h"

namespace vendalo::testing_support {
namespace {

// Rows handed to the fill callback through its data pointer. Rows count from 1 in fail_at, so its
// default 0 matches none.
struct LineTable {
  std::vector<std::pair<std::string, std::string>> lines;  // item, quantity
  std::uint16_t fail_at = 0;
};

// Leaves field 2 alone, since the writer puts the line number there. A nonzero result stops the
// writer.
Code FillFromTable(Runtime& rt, void* data, std::uint16_t f, std::uint16_t n) {
  auto* table = static_cast<LineTable*>(data);
  if (n == table->fail_at) return rc::kBadInputData;
  const auto& [item, qty] = table->lines[n - 1];
  if (Code c = SetField(rt, f, 1, "A1"_tv)) return c;
  if (Code c = SetField(rt, f, 3, TextValue::Of(item))) return c;
  return SetField(rt, f, 4, TextValue::Of(qty));
}

class LineWriterTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    PutUpdates({kStockUpdate});
    Open(kItems);
    ASSERT_EQ(Add(kItems, {"PEN", "pen", "100"}), 0);
    ASSERT_EQ(Add(kItems, {"INK", "ink", "50"}), 0);
    Open(kLines);
    ASSERT_EQ(LoadUpdates(*rt, kLines, ""_tv), 0);
  }
  std::vector<std::string> LineKeys() {
    std::vector<std::string> keys;
    for (Code c = Navigate(*rt, kLines, navflag::kTop); c == 0;
         c = Navigate(*rt, kLines, navflag::kNext))
      keys.push_back(Trimmed(FieldText(kLines, 2)) + ":" + Trimmed(FieldText(kLines, 3)));
    return keys;
  }
};

TEST_F(LineWriterTest, LinesAreNumberedFromTheFirstNumberAndUpdateTheStock) {
  LineTable table{{{"PEN", "10"}, {"INK", "5"}, {"PEN", "1"}}};
  // Numbering goes on after the first 3, and the second 3 is how many lines to write: 4, 5 and 6.
  ASSERT_EQ(WriteDocumentLines(*rt, kLines, ""_tv, 3, 3, FillFromTable, &table), 0);
  EXPECT_EQ(LineKeys(), (std::vector<std::string>{"4:PEN", "5:INK", "6:PEN"}));
  EXPECT_EQ(Word(sysvar::kLNum), 3);
  // Both PEN lines are taken off: 100 - 10 - 1 = 89.
  EXPECT_EQ(Stock("PEN"), "89");
  EXPECT_EQ(Stock("INK"), "45");
}

TEST_F(LineWriterTest, AFailingLineEndsTheWriterAfterTheLinesBefore) {
  LineTable table{{{"PEN", "10"}, {"INK", "5"}}, 2};
  EXPECT_EQ(WriteDocumentLines(*rt, kLines, ""_tv, 0, 2, FillFromTable, &table),
            rc::kBadInputData);
  EXPECT_EQ(LineKeys(), (std::vector<std::string>{"1:PEN"}));
  EXPECT_EQ(Stock("INK"), "50");
}

}  // namespace
}  // namespace vendalo::testing_support
