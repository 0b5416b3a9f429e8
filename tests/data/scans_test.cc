// Scans: the current record first, then moves inside a key bound until the
// condition holds.
#include "data/scans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dictionary.h"
#include "data/open_files.h"
#include "data/record_engine.h"
#include "data/stock_fixture.h"

namespace vendalo {
namespace {

using testing_support::kItems;
using testing_support::Trimmed;

// Starts each test on AA1 of five items. In code order they are AA1 pen, AA2 ink, AB1 pad, AB2
// ink, B1 box; the two inks and the shared prefixes AA and AB are what the scans tell apart.
class ScanTest : public testing_support::StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    Open(kItems);
    for (auto [code, name] : std::vector<std::pair<const char*, const char*>>{
             {"AA1", "pen"}, {"AA2", "ink"}, {"AB1", "pad"}, {"AB2", "ink"}, {"B1", "box"}})
      ASSERT_EQ(Add(kItems, {code, name, "10"}), 0);
    ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  }
  std::string Code1() { return Trimmed(FieldText(kItems, 1)); }
  std::uint32_t Position() { return rt->store<OpenFiles>().slot(kItems)->index.position; }
};

TEST_F(ScanTest, CurrentRecordThatSatisfiesEndsAtOnceWithoutMoving) {
  ASSERT_EQ(Find(*rt, kItems, 1, "AA2"_tv, 0), 0);
  std::uint32_t at = Position();
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='ink*'"_tv, ""_tv), 0);
  EXPECT_EQ(Position(), at);
  EXPECT_EQ(Code1(), "AA2");
}

TEST_F(ScanTest, WalksToTheFirstRecordThatSatisfies) {
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='ink*'"_tv, ""_tv), 0);
  EXPECT_EQ(Code1(), "AA2");
  // Moving on first finds the next one.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='ink*'"_tv, ""_tv, nullptr, true), 0);
  EXPECT_EQ(Code1(), "AB2");
  // From AB2 the scan reaches B1, which isn't ink, and then the end of the file: status 2.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='ink*'"_tv, ""_tv, nullptr, true), 2);
}

TEST_F(ScanTest, EmptyConditionIsTrue) {
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, ""_tv, ""_tv), 0);
  EXPECT_EQ(Code1(), "AA1");
}

TEST_F(ScanTest, BoundEqualToTheKeyPrefixStopsWithTwoAtTheFirstRecordBeyondIt) {
  ASSERT_EQ(Find(*rt, kItems, 1, "AB"_tv, 0), 0);
  // B1 is itself a box, yet the answer is 2: the key bound is tested before the condition.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='box*'"_tv, "AB"_tv), 2);
  // It stopped on B1, the first record whose key no longer starts with AB.
  EXPECT_EQ(Code1(), "B1");
}

TEST_F(ScanTest, DownwardsBoundStopsBelowIt) {
  ASSERT_EQ(Find(*rt, kItems, 1, "AB2"_tv, 0), 0);
  // AB2 and AB1 fail the condition and AA2 is outside the bound, so the scan never gets to AA1,
  // the pen.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kPrevious, "NAME{1}=='pen*'"_tv, "AB"_tv), 2);
  EXPECT_EQ(Code1(), "AA2");
  ASSERT_EQ(Find(*rt, kItems, 1, "AB2"_tv, 0), 0);
  EXPECT_EQ(Scan(*rt, kItems, navflag::kPrevious, "NAME{1}=='pad*'"_tv, "AB"_tv), 0);
  EXPECT_EQ(Code1(), "AB1");
}

TEST_F(ScanTest, EndOfFileAndUnpositionedFileEndTheScan) {
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NAME{1}=='none*'"_tv, ""_tv), 2);
  // Now past the end: the first pass already ends.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, ""_tv, ""_tv), 2);
}

TEST_F(ScanTest, EvaluationErrorEndsTheScanWithItsCode) {
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "1+"_tv, ""_tv), rc::kSyntaxError);
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "NOPE{9}"_tv, ""_tv), rc::kFileOutBound);
}

TEST_F(ScanTest, FlagsThatDoNotMoveEndAfterOneTest) {
  // AA2 would match, but with no move and no step hook the scan gives up after AA1.
  EXPECT_EQ(Scan(*rt, kItems, 0, "NAME{1}=='ink*'"_tv, ""_tv), 2);
  EXPECT_EQ(Code1(), "AA1");
}

struct Seen {
  std::vector<std::string> keys;
  Code answer_at_b1 = 0;
};

// The scan hands data back as it was given, so one Seen gathers the keys of a whole scan. An
// answer of 0 lets the scan go on; the 7 used below ends it.
Code RecordKey(Runtime&, void* data, TextValue key) {
  auto* seen = static_cast<Seen*>(data);
  seen->keys.push_back(testing_support::Trimmed(key.str()));
  return seen->keys.back() == "B1" ? seen->answer_at_b1 : 0;
}

TEST_F(ScanTest, ActionSeesEachNewRecordAndCanEndTheScan) {
  Seen seen;
  seen.answer_at_b1 = 7;
  ScanHooks hooks;
  hooks.action = RecordKey;
  hooks.data = &seen;
  // The condition 0 never holds, so the action is what ends the scan before the end of the file.
  // AA1 isn't listed because the action runs after a move, not for the starting record.
  EXPECT_EQ(Scan(*rt, kItems, navflag::kNext, "0"_tv, ""_tv, &hooks), 7);
  EXPECT_EQ(seen.keys, (std::vector<std::string>{"AA2", "AB1", "AB2", "B1"}));
}

Code StepTwice(Runtime& rt, void*, std::uint16_t f, std::uint16_t, TextValue) {
  Code c = Navigate(rt, f, navflag::kNext);
  // A first move that doesn't return 0 ends the step at once, so the scan sees its code and not
  // that of a second move.
  if (c) return c;
  return Navigate(rt, f, navflag::kNext);
}

TEST_F(ScanTest, StepOperationReplacesTheMove) {
  ScanHooks hooks;
  hooks.step = StepTwice;
  // AA1, AB1, B1: the inks in between are stepped over.
  EXPECT_EQ(Scan(*rt, kItems, 0, "NAME{1}=='box*'"_tv, ""_tv, &hooks), 0);
  EXPECT_EQ(Code1(), "B1");
  ASSERT_EQ(Navigate(*rt, kItems, navflag::kTop), 0);
  // The steps go AA1, AB1, B1 and past the end, so the inks at AA2 and AB2 are never tested.
  EXPECT_EQ(Scan(*rt, kItems, 0, "NAME{1}=='ink*'"_tv, ""_tv, &hooks), 2);
}

}  // namespace
}  // namespace vendalo
