// Record lists: gathering a scan's selection, walking it by position, the
// per-file stack of three and the eight lists of the runtime.
#include "data/record_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/stock_fixture.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::kLines;
using testing_support::kNotes;
using testing_support::Trimmed;

// A list is gathered by scanning a key from a start text, keeping the records that meet a
// condition, and is then read by position. Each file stacks its lists, with the top one in
// record_lists[0], and the files share the runtime's eight. Every gather is paired with a drop
// that pops the top, even when the gather failed after taking a slot. The tests use five items,
// AA1 to B1, and count the live memory blocks to see that dropped and failed lists are freed.
class RecordListTest : public testing_support::StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    Open(kItems);
    for (const char* code : {"AA1", "AA2", "AB1", "AB2", "B1"})
      ASSERT_EQ(Add(kItems, {code, "x", "1"}), 0);
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  }
  // Scans key 1. By default the scan starts at the text itself, has no condition and no bound, and
  // takes up to 100 records, so Gather("AB") also lists B1.
  Code Gather(const std::string& text, std::uint16_t mode = boundmode::kFrom,
              std::uint16_t max = 100, const std::string& condition = "",
              const std::string& bound = "") {
    return GatherRecordList(*rt, kItems, 1, TextValue::Of(text), mode, max,
                            TextValue::Of(condition), TextValue::Of(bound));
  }
  // The codes of the top list, read through GoToListedRecord.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    // List positions count from 1. Reading an entry makes its record current, so calling Codes
    // moves the file.
    for (std::uint16_t i = 1; i <= RecordListCount(*rt, kItems); ++i) {
      EXPECT_EQ(GoToListedRecord(*rt, kItems, i, half::kBoth), 0);
      out.push_back(Trimmed(FieldText(kItems, 1)));
    }
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(RecordListTest, GathersTheRecordsThatSatisfyInsideTheBound) {
  // The bound "A" ends the scan before B1 and the condition drops AA2, which leaves three. The
  // code is trimmed first, because fields are padded with blanks.
  ASSERT_EQ(Gather("A", boundmode::kFrom, 100, "FN$TRIM(CODE{1})<>'AA2'", "A"), 0);
  EXPECT_EQ(LastStatus(*rt, kItems), 0);
  EXPECT_EQ(Codes(), (V{"AA1", "AB1", "AB2"}));
  EXPECT_EQ(RecordListCount(*rt, kItems), 3);
}

TEST_F(RecordListTest, MaximumCountAndBoundModeAfter) {
  // An empty text starts at the first key, and the scan stops at two although three more records
  // would qualify.
  ASSERT_EQ(Gather("", boundmode::kFrom, 2), 0);
  EXPECT_EQ(Codes(), (V{"AA1", "AA2"}));
  ASSERT_EQ(DropRecordList(*rt, kItems), 0);
  // "AA" becomes "AB": the list starts after every key beginning with AA.
  ASSERT_EQ(Gather("AA", boundmode::kAfter), 0);
  EXPECT_EQ(Codes(), (V{"AB1", "AB2", "B1"}));
}

TEST_F(RecordListTest, NothingGatheredPutsTheFileBack) {
  // The file stands on AB2 beforehand. The scan reads other records on its way, so finding AB2 in
  // the buffer afterwards shows that it was put back.
  ASSERT_EQ(Find(*rt, kItems, 1, "AB2"_tv, 0), 0);
  EXPECT_EQ(Gather("A", boundmode::kFrom, 100, "0"), 2);
  EXPECT_EQ(Trimmed(FieldText(kItems, 1)), "AB2");
  EXPECT_EQ(RecordListCount(*rt, kItems), 0);
  EXPECT_EQ(FileControl(*rt, kItems)->record_lists[0], 0);
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 0);
  // No key follows "C", so the result is the same 2 as for a condition that no record meets.
  EXPECT_EQ(Gather("C"), 2);
}

TEST_F(RecordListTest, AListThatGrowsPast32Entries) {
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Add(kItems, {"C" + std::to_string(100 + i), "y", "1"}), 0);
  ASSERT_EQ(Gather("C"), 0);
  EXPECT_EQ(RecordListCount(*rt, kItems), 40);
  ASSERT_EQ(GoToListedRecord(*rt, kItems, 40, half::kBoth), 0);
  EXPECT_EQ(Trimmed(FieldText(kItems, 1)), "C139");
  // Still one block after growing past 32 entries: the smaller one does not stay behind.
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 1);
}

TEST_F(RecordListTest, StackOfThreePerFile) {
  ASSERT_EQ(Gather("AA"), 0);
  ASSERT_EQ(Gather("AB"), 0);
  ASSERT_EQ(Gather("B"), 0);
  // The file's three slots are taken, so this gather gets none and the stack stays as it was, with
  // B1 on top. It therefore needs no drop of its own: three drops empty the stack.
  EXPECT_EQ(Gather("A"), rc::kDataOutBound);
  EXPECT_EQ(Codes(), (V{"B1"}));
  ASSERT_EQ(DropRecordList(*rt, kItems), 0);
  EXPECT_EQ(Codes(), (V{"AB1", "AB2", "B1"}));
  ASSERT_EQ(DropRecordList(*rt, kItems), 0);
  EXPECT_EQ(RecordListCount(*rt, kItems), 5);
  ASSERT_EQ(DropRecordList(*rt, kItems), 0);
  EXPECT_EQ(RecordListCount(*rt, kItems), 0);
  // Dropping an empty stack is harmless.
  EXPECT_EQ(DropRecordList(*rt, kItems), 0);
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 0);
}

TEST_F(RecordListTest, EightListsInTheRuntime) {
  Open(kNotes);
  Open(kLines);
  for (const char* k : {"N1", "N2"}) ASSERT_EQ(Add(kNotes, {k, "t"}), 0);
  ASSERT_EQ(Add(kLines, {"O1", "1", "AA1", "1"}), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Gather(""), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(GatherRecordList(*rt, kNotes, 1, ""_tv, 0, 10, ""_tv, ""_tv), 0);
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(GatherRecordList(*rt, kLines, 1, ""_tv, 0, 10, ""_tv, ""_tv), 0);
  // Three lists of items, three of notes and two of lines make eight. The lines are still below
  // three, so it is the limit of the runtime that refuses. One drop in another file is enough to
  // let the gather through.
  EXPECT_EQ(GatherRecordList(*rt, kLines, 1, ""_tv, 0, 10, ""_tv, ""_tv), rc::kDataOutBound);
  ASSERT_EQ(DropRecordList(*rt, kNotes), 0);
  EXPECT_EQ(GatherRecordList(*rt, kLines, 1, ""_tv, 0, 10, ""_tv, ""_tv), 0);
}

TEST_F(RecordListTest, ClosingAFileFreesItsListsAtTheNextGather) {
  ASSERT_EQ(Gather(""), 0);
  ASSERT_EQ(CloseDataFile(*rt, kItems), 0);
  EXPECT_EQ(RecordListCount(*rt, kItems), 0);
  EXPECT_EQ(GoToListedRecord(*rt, kItems, 1, half::kBoth), rc::kDataOutBound);
  Open(kItems);
  // The list can't be reached once the file is closed, but its block stays until the next gather
  // frees it. The count is 1 again afterwards because the new list takes its place.
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 1);
  ASSERT_EQ(Gather("B"), 0);
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 1);
  EXPECT_EQ(Codes(), (V{"B1"}));
}

TEST_F(RecordListTest, IndexOutsideTheListAndDeletedRecords) {
  ASSERT_EQ(Gather("AB", boundmode::kFrom, 100, "", "AB"), 0);
  EXPECT_EQ(GoToListedRecord(*rt, kItems, 0, half::kBoth), rc::kDataOutBound);
  EXPECT_EQ(GoToListedRecord(*rt, kItems, 3, half::kBoth), rc::kDataOutBound);
  ASSERT_EQ(GoToListedRecord(*rt, kItems, 1, half::kBoth), 0);
  ASSERT_EQ(DeleteRecord(*rt, kItems, 0), 0);
  // Deleting a record does not shorten the list. Position 1 is still valid, but its record is
  // gone, so the result is status 2 and not the out-of-bound error.
  EXPECT_EQ(GoToListedRecord(*rt, kItems, 1, half::kBoth), 2);
  EXPECT_EQ(LastStatus(*rt, kItems), 2);
}

TEST_F(RecordListTest, ListedRecordBecomesCurrentSoItsChangesGoToIt) {
  ASSERT_EQ(Gather("AB"), 0);
  // Moves the file to AA1. If the listed record were only copied into the buffer, the save below
  // would overwrite AA1; the last check shows that it didn't.
  ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  ASSERT_EQ(GoToListedRecord(*rt, kItems, 2, half::kBoth), 0);
  ASSERT_EQ(SetField(*rt, kItems, 2, "changed"_tv), 0);
  ASSERT_EQ(SaveRecordChanges(*rt, kItems), 0);
  ASSERT_EQ(Find(*rt, kItems, 1, "AB2"_tv, 0), 0);
  EXPECT_EQ(Trimmed(FieldText(kItems, 2)), "changed");
  ASSERT_EQ(Find(*rt, kItems, 1, "AA1"_tv, 0), 0);
  EXPECT_EQ(Trimmed(FieldText(kItems, 2)), "x");
}

TEST_F(RecordListTest, EvaluationErrorOfTheCondition) {
  // The scan had already begun when the condition failed, so whatever was held for the list must
  // be freed again.
  EXPECT_EQ(Gather("A", boundmode::kFrom, 10, "1+"), rc::kSyntaxError);
  EXPECT_EQ(RecordListCount(*rt, kItems), 0);
  EXPECT_EQ(LiveBlocks(kRecordListOwner), 0);
}

// A gather that fails still takes its slot (left empty), so that the
// DropRecordList paired with it brings the list below back on top instead
// of freeing it.
TEST_F(RecordListTest, FailedGatherLeavesAnEmptyTopThatItsDropPops) {
  struct Case {
    const char* name;
    const char* condition;
    Code result;
  };
  const Case cases[] = {
      {"nothing gathered", "0", 2},
      {"evaluation error", "1+", rc::kSyntaxError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Gather("AA", boundmode::kFrom, 100, "", "AA"), 0);
    ASSERT_EQ(RecordListCount(*rt, kItems), 2);
    EXPECT_EQ(Gather("A", boundmode::kFrom, 100, c.condition), c.result);
    EXPECT_EQ(RecordListCount(*rt, kItems), 0);
    EXPECT_EQ(FileControl(*rt, kItems)->record_lists[0], 0);
    // The failed gather has pushed the first list down to slot 1 and left slot 0 empty. The drop
    // pops the empty slot and AA1, AA2 are on top again.
    EXPECT_NE(FileControl(*rt, kItems)->record_lists[1], 0);
    ASSERT_EQ(DropRecordList(*rt, kItems), 0);
    EXPECT_EQ(Codes(), (V{"AA1", "AA2"}));
    EXPECT_EQ(LiveBlocks(kRecordListOwner), 1);
    ASSERT_EQ(DropRecordList(*rt, kItems), 0);
    // The second drop leaves the stack empty, so the next case starts from the same state.
    EXPECT_EQ(LiveBlocks(kRecordListOwner), 0);
  }
}

TEST_F(RecordListTest, AllEightListsInUseLeavesAnEmptyTopToo) {
  Open(kNotes);
  for (const char* k : {"N1", "N2"}) ASSERT_EQ(Add(kNotes, {k, "t"}), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(GatherRecordList(*rt, kNotes, 1, ""_tv, 0, 10, ""_tv, ""_tv), 0);
  Open(kLines);
  ASSERT_EQ(Add(kLines, {"O1", "1", "AA1", "1"}), 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(GatherRecordList(*rt, kLines, 1, ""_tv, 0, 10, ""_tv, ""_tv), 0);
  // With three lists each for notes and lines, these two fill the eight. Items still has a free
  // slot, so the failing third gather takes it, unlike a fourth gather on a full stack.
  ASSERT_EQ(Gather("AA"), 0);
  ASSERT_EQ(Gather("AB", boundmode::kFrom, 100, "", "AB"), 0);
  // Eight lists are in use: items' third gather fails and takes its slot.
  EXPECT_EQ(Gather("B"), rc::kDataOutBound);
  EXPECT_EQ(RecordListCount(*rt, kItems), 0);
  ASSERT_EQ(DropRecordList(*rt, kItems), 0);
  EXPECT_EQ(Codes(), (V{"AB1", "AB2"}));
}

}  // namespace
}  // namespace vendalo
