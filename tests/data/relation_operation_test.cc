// The relation operation (read, update, create, delete, walk the related
// record) and update matching.
#include "data/relation_operation.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "data/dictionary.h"
#include "data/stock_fixture.h"
#include "lang/system_variables.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::kLines;
using testing_support::Trimmed;

// The operation builds a key from the current line, finds the item with it and, depending on the
// flags, reads, updates, creates, deletes or walks. The text is evaluated with the item as the
// current record, and kRelRes tells afterwards what was done. The line exists only in the record
// buffer and is never saved, so changing its item field is all a test needs to look for another
// item. Stock values are read back to see which records were touched.
class RelationTest : public testing_support::StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    Open(kItems);
    ASSERT_EQ(Add(kItems, {"INK", "ink", "50"}), 0);
    ASSERT_EQ(Add(kItems, {"PEN", "pen", "100"}), 0);
    ASSERT_EQ(Add(kItems, {"PENB", "blue pen", "7"}), 0);
    Open(kLines);
    LineFor("PEN");
  }
  // The current line's item (what relation 1R1K1 looks for).
  void LineFor(const std::string& item) {
    ASSERT_EQ(ClearRecord(*rt, kLines, half::kBoth), 0);
    ASSERT_EQ(SetField(*rt, kLines, 3, TextValue::Of(item)), 0);
    ASSERT_EQ(SetField(*rt, kLines, 4, "2"_tv), 0);
  }
  Code Relate(std::uint16_t flags, const std::string& text) {
    return RelationOperation(*rt, kLines, kItems, 1, flags, TextValue::Of(text));
  }
  std::string ItemCode() { return Trimmed(FieldText(kItems, 1)); }
};

TEST_F(RelationTest, FoundRecordIsReadAndUpdatedByTheText) {
  EXPECT_EQ(Relate(0, ""), 0);
  EXPECT_EQ(ItemCode(), "PEN");
  // The number in braces is the file, 1 for items and 2 for lines, so one text can combine both
  // records.
  EXPECT_EQ(Relate(relflag::kNew, "STOCK{1}=STOCK{1}+QTY{2}"), 0);
  EXPECT_EQ(Word(sysvar::kRelRes), 0);
  EXPECT_EQ(Stock("PEN"), "102");
  // The buffer is the record as saved.
  EXPECT_FALSE(RecordChanged(*rt, kItems));
}

TEST_F(RelationTest, MissingRelationOptionIs163) {
  EXPECT_EQ(RelationOperation(*rt, kLines, kItems, 3, 0, ""_tv), rc::kBadInputData);
  EXPECT_EQ(Detail(), "1R3K");
  // Relations have a direction: lines lead to items, but there is no option from items to lines.
  EXPECT_EQ(RelationOperation(*rt, kItems, kLines, 1, 0, ""_tv), rc::kBadInputData);
}

TEST_F(RelationTest, EmptyKeyValueDoesNothing) {
  LineFor("");
  ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  // Relation 2 gives an empty value for a blank item, so the operation ends before any find and
  // INK stays in the buffer. Relation 1 gives the blanks themselves and does search.
  EXPECT_EQ(RelationOperation(*rt, kLines, kItems, 2, relflag::kCreate, ""_tv), 0);
  EXPECT_EQ(ItemCode(), "INK");
  // A blank key value is not empty: the find runs, but no record is made
  // with a blank key.
  EXPECT_EQ(Relate(relflag::kCreate, "STOCK{1}=1"), 1);
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 3");
}

TEST_F(RelationTest, NotFoundWithFlag4CreatesTheRecordWithItsKey) {
  LineFor("PAD");
  // The text sets only name and stock; the key PAD comes from the operation itself.
  EXPECT_EQ(Relate(relflag::kNew | relflag::kCreate, "NAME{1}='pad',STOCK{1}=5"), 0);
  EXPECT_EQ(Word(sysvar::kRelRes), 4);
  EXPECT_EQ(Stock("PAD"), "5");
  EXPECT_EQ(Trimmed(FieldText(kItems, 2)), "pad");
}

TEST_F(RelationTest, CreatingAfterAReadNearNeverCopiesTheNextRecord) {
  // PENA sorts between PEN and PENB: a find with flag 2 reads PENB.
  LineFor("PENA");
  // Clears the paging state, so that the operation does a plain find and no walk.
  SetWord(sysvar::kScrStat, 0);
  EXPECT_EQ(Relate(relflag::kReadNear | relflag::kCreate | relflag::kAnyKey, ""), 0);
  EXPECT_EQ(Word(sysvar::kRelRes), 4);
  // The find left PENB with stock 7 in the buffer. An empty stock shows that the new record
  // started blank and took over nothing but its key.
  EXPECT_EQ(Stock("PENA"), "");
  EXPECT_EQ(Stock("PENB"), "7");
  EXPECT_EQ(Trimmed(FieldText(kItems, 2)), "blue pen");
}

TEST_F(RelationTest, NotFoundWithoutFlag4ChangesNothing) {
  LineFor("PAD");
  EXPECT_EQ(Relate(relflag::kNew, "STOCK{1}=5"), 1);
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 3");
}

TEST_F(RelationTest, FlagsFourAndEightDelete) {
  EXPECT_EQ(Relate(relflag::kDelete, ""), 0);
  EXPECT_EQ(Word(sysvar::kRelRes), 12);
  EXPECT_EQ(Stock("PEN"), "<no item PEN>");
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 2");
  // Nothing to delete: nothing happens.
  EXPECT_EQ(Relate(relflag::kDelete, ""), 1);
  EXPECT_EQ(Word(sysvar::kRelRes), 0);
}

TEST_F(RelationTest, EvaluationErrorsEndTheOperation) {
  // The text fails before anything is saved, so the stock stays at 100.
  EXPECT_EQ(Relate(0, "1+"), rc::kSyntaxError);
  EXPECT_EQ(Stock("PEN"), "100");
}

TEST_F(RelationTest, FieldPagingWalksOnAndClearsTheBit) {
  LineFor("PEN");
  SetWord(sysvar::kScrStat, kScrStatPaging);
  SetWord(sysvar::kLastKey, 29);
  // With the paging bit set, the operation moves on from PEN to PENB instead of reading PEN again.
  // The bit serves one call only, so it is set again before the walk backwards.
  EXPECT_EQ(Relate(relflag::kReadNear, ""), 0);
  EXPECT_EQ(ItemCode(), "PENB");
  EXPECT_EQ(Word(sysvar::kRelRes), 2);
  EXPECT_FALSE(TestStateBits(*rt, sysvar::kScrStat, kScrStatPaging));
  // Backwards with PgUp (23), walking while the condition is false.
  SetWord(sysvar::kScrStat, kScrStatPaging);
  SetWord(sysvar::kLastKey, kLastKeyPageUp);
  EXPECT_EQ(Relate(relflag::kReadNear | relflag::kCondition, "NAME{1}=='ink*'"), 0);
  EXPECT_EQ(ItemCode(), "INK");
}

TEST_F(RelationTest, SqlModeUpdatesEveryRecordWithTheKeyPrefix) {
  // Adding 32 to the state word turns the mode on. The key PEN then acts as a prefix and reaches
  // PEN and PENB, but not INK.
  SetWord(sysvar::kUpStat, 1 | 32);
  EXPECT_EQ(RelationOperation(*rt, kLines, kItems, 2, 0, "STOCK{1}=STOCK{1}+1"_tv), 0);
  SetWord(sysvar::kUpStat, 1);
  EXPECT_EQ(Stock("PEN"), "101");
  EXPECT_EQ(Stock("PENB"), "8");
  EXPECT_EQ(Stock("INK"), "50");
}

TEST_F(RelationTest, UpdateMatchingPutsTheFileBackAndCanCreate) {
  // Makes INK current, so that the update of PEN and PENB has a different record to return to.
  ASSERT_EQ(Find(*rt, kItems, 1, "INK"_tv, 0), 0);
  EXPECT_EQ(UpdateMatching(*rt, kItems, 1, "PE"_tv, 0, "STOCK{1}=0"_tv), 0);
  EXPECT_EQ(ItemCode(), "INK");
  EXPECT_EQ(LastStatus(*rt, kItems), 0);
  EXPECT_EQ(UpdateMatching(*rt, kItems, 1, "ZIP"_tv, relflag::kCreate, "STOCK{1}=9"_tv), 0);
  EXPECT_EQ(Word(sysvar::kRelRes), 4);
  EXPECT_EQ(Stock("PEN"), "0");
  EXPECT_EQ(Stock("PENB"), "0");
  EXPECT_EQ(Stock("ZIP"), "9");
  EXPECT_EQ(UpdateMatching(*rt, kItems, 1, "I"_tv, 0, "1+"_tv), rc::kSyntaxError);
}

TEST_F(RelationTest, UpdateMatchingThatChangesTheKeyStillEnds) {
  // Every matching record moves to the end of the key; the walk is bounded.
  EXPECT_EQ(UpdateMatching(*rt, kItems, 1, "P"_tv, 0, "CODE{1}=CODE{1}+'X'"_tv), 0);
  EXPECT_EQ(Eval("FN#FLEN(1)"), "N 3");
}

}  // namespace
}  // namespace vendalo
