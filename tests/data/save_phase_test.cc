// The save phase: which record operation each kind runs, the blank-record
// rule, the existing-key test, and the order of the relational updates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/result_stack.h"
#include "core/text_ops.h"
#include "data/save_phase.h"
#include "engine_fixture.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClients;

// Records what the save phase asks of the relational updates.
class RecordingUpdates final : public RelationalUpdates {
 public:
  // Calls in the order they came. Tests compare the whole list, so an extra, missing or reordered
  // call fails them.
  std::vector<std::string> calls;
  Code fail_apply = 0;

  TextValue Collect(Runtime& rt, std::uint16_t f, TextValue selection) override {
    calls.push_back("collect " + selection.str());
    // The fixed answer UPD turns up again in the apply and undo entries, which shows that the
    // phase hands the collected text on.
    return rt.results().PushCopy("UPD"_tv);
  }
  // Logs the code from half 1 of the record buffer, while Undo reads half 2. After C2 is changed
  // to C7 the halves hold C7 and C2, so the log shows which record each call would work on.
  Code Apply(Runtime& rt, std::uint16_t f, TextValue text) override {
    calls.push_back("apply " + text.str() + " " + CodeOf(rt, f, 1));
    return fail_apply;
  }
  Code Undo(Runtime& rt, std::uint16_t f, TextValue text) override {
    calls.push_back("undo " + text.str() + " " + CodeOf(rt, f, 2));
    return 0;
  }
  // The blank test "NAME": the record's name field.
  TextValue Evaluate(Runtime& rt, std::uint16_t f, TextValue expression) override {
    calls.push_back("evaluate " + expression.str());
    TextValue record = RecordView(rt, f, half::kCurrent);
    // Whatever the expression, the answer is the 30 bytes after the six-byte code, read from the
    // current half at the time of the call. If the phase changes the record between two calls, it
    // gets two different answers.
    return rt.results().PushCopy(TextSub(record, 6, 30));
  }

 private:
  static std::string CodeOf(Runtime& rt, std::uint16_t f, int which) {
    std::string s = RecordView(rt, f, which).str().substr(0, 6);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

class SavePhaseTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_LE(OpenDataFile(*rt, kClients, openmode::kMakeCurrent), 2);
    ASSERT_EQ(AddClient("C1", "Alpha"), 0);
    ASSERT_EQ(AddClient("C2", "Bravo"), 0);
    SetRelationalUpdates(*rt, &updates);
  }
  // The runtime is given a plain pointer to updates, which is destroyed before the base fixture's
  // members, so the pointer is cleared first.
  void TearDown() override { SetRelationalUpdates(*rt, nullptr); }
  // A new record in the buffer, as a screen leaves it before saving.
  void NewRecord(const std::string& code, const std::string& name = "New") {
    ASSERT_EQ(Navigate(*rt, kClients, navflag::kNew), recstat::kNewRecord);
    ASSERT_EQ(SetField(*rt, kClients, 1, TextValue::Of(code)), 0);
    ASSERT_EQ(SetField(*rt, kClients, 2, TextValue::Of(name)), 0);
  }
  // The selection is fixed at 1, hence the entry "collect 1" in the logs. With an empty blank
  // test, the blank check goes by the key.
  Code Phase(std::uint16_t op, const char* blank_test = "") {
    return SavePhase(*rt, op, kClients, "1"_tv, TextValue::Of(blank_test));
  }
  RecordingUpdates updates;
};

TEST_F(SavePhaseTest, InsertAppliesTheUpdatesAfterwards) {
  NewRecord("C3");
  EXPECT_EQ(Phase(savebit::kInsert), 0);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C1", "C2", "C3"}));
  EXPECT_EQ(updates.calls, (std::vector<std::string>{"collect 1", "apply UPD C3"}));
}

TEST_F(SavePhaseTest, SaveUndoesForTheOldRecordAndAppliesForTheNew) {
  ASSERT_EQ(Find(*rt, kClients, 1, "C2"_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kClients, 1, "C7"_tv), 0);
  // SVE: save, undo and apply.
  EXPECT_EQ(Phase(savebit::kSave | savebit::kBlankCheck), 0);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C1", "C7"}));
  // Undo comes before apply: the old values are taken back for C2, then the new ones go in for C7.
  EXPECT_EQ(updates.calls,
            (std::vector<std::string>{"collect 1", "undo UPD C2", "apply UPD C7"}));
}

TEST_F(SavePhaseTest, DeleteUndoesForTheDeletedRecord) {
  ASSERT_EQ(Find(*rt, kClients, 1, "C1"_tv, 0), 0);
  EXPECT_EQ(Phase(savebit::kDelete), 0);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C2"}));
  // A delete leaves no new record, so nothing is applied.
  EXPECT_EQ(updates.calls, (std::vector<std::string>{"collect 1", "undo UPD C1"}));
}

TEST_F(SavePhaseTest, NewOnAPositionedRecordSavesAndNeverDeletes) {
  ASSERT_EQ(Find(*rt, kClients, 1, "C1"_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kClients, 2, "Changed"_tv), 0);
  EXPECT_EQ(Phase(0x0F01), 0);
  EXPECT_EQ(Walk(kClients, 1, 2), (std::vector<std::string>{"Changed", "Bravo"}));
}

TEST_F(SavePhaseTest, NoUpdatesBit) {
  NewRecord("C3");
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kNoUpdates), 0);
  EXPECT_TRUE(updates.calls.empty());
  EXPECT_EQ(Index(kClients).n, 3u);
}

TEST_F(SavePhaseTest, ABlankRecordIsLeftAlone) {
  NewRecord("", "Someone");
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck), 0);
  EXPECT_EQ(Index(kClients).n, 2u);
  EXPECT_EQ(updates.calls, (std::vector<std::string>{"collect 1"})) << "no apply for a blank";
  // Without the bit even a blank key is stored.
  updates.calls.clear();
  EXPECT_EQ(Phase(savebit::kInsert), 0);
  EXPECT_EQ(Index(kClients).n, 3u);
}

TEST_F(SavePhaseTest, TheBlankTestExpressionComparesWithAnEmptyRecord) {
  NewRecord("C3", "");
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck, "NAME"), 0);
  // One evaluation sees the record and one an empty record. Both give a blank name, so the record
  // counts as blank although its code is C3.
  EXPECT_EQ(Index(kClients).n, 2u) << "the name is what an empty record has";
  EXPECT_EQ(RecordView(*rt, kClients, half::kCurrent).str().substr(0, 2), "C3")
      << "the record is put back after the test";
  NewRecord("C3", "Named");
  updates.calls.clear();
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck, "NAME"), 0);
  EXPECT_EQ(Index(kClients).n, 3u);
  EXPECT_EQ(updates.calls, (std::vector<std::string>{"evaluate NAME", "evaluate NAME",
                                                     "collect 1", "apply UPD C3"}));
}

TEST_F(SavePhaseTest, AnExistingKeyRefusesTheInsert) {
  NewRecord("C2");
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck), recstat::kBadKey);
  EXPECT_EQ(Index(kClients).n, 2u);
  // The key test comes before Collect, so a refused record leaves no entry at all.
  EXPECT_TRUE(updates.calls.empty());
  EXPECT_EQ(LastStatus(*rt, kClients), recstat::kBadKey);
  // Without the blank check the duplicate is stored and reported.
  EXPECT_EQ(Phase(savebit::kInsert), recstat::kRepeatedKey);
  EXPECT_EQ(Index(kClients).n, 3u);
  // _UPSTAT bit 64 switches the test off.
  NewRecord("C1");
  // The blank-check bit would bring the key test in. This word overrules it, so a second C1 is
  // stored and the count rises from 3 to 4.
  SetWord(sysvar::kUpStat, 1 | databit::kUpNoKeyCheck);
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck), recstat::kRepeatedKey);
  EXPECT_EQ(Index(kClients).n, 4u);
}

TEST_F(SavePhaseTest, TheFirstErrorStopsThePhase) {
  NewRecord("C3");
  updates.fail_apply = rc::kBadExpression;
  // Apply fails after the insert is done, and the phase passes its code on without taking the
  // insert back.
  EXPECT_EQ(Phase(savebit::kInsert), rc::kBadExpression);
  EXPECT_EQ(Index(kClients).n, 3u) << "the insert before it stays";
  updates.fail_apply = 0;
  ASSERT_EQ(Find(*rt, kClients, 1, "C1"_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kClients, 1, "C9"_tv), 0);
  // The first write fails, so the save ends in error before Collect is reached and the log stays
  // empty.
  faulty.FailAt(FaultyFileSystem::Op::kWrite, 1);
  updates.calls.clear();
  EXPECT_EQ(Phase(savebit::kSave), rc::kDiskWriteError);
  faulty.Reset();
  EXPECT_TRUE(updates.calls.empty());
}

TEST_F(SavePhaseTest, WithoutRegisteredUpdatesOnlyTheRecordOperationRuns) {
  SetRelationalUpdates(*rt, nullptr);
  NewRecord("C3", "");
  // The same record and expression count as blank in the earlier test. Here nothing can evaluate
  // NAME, so the record is stored.
  EXPECT_EQ(Phase(savebit::kInsert | savebit::kBlankCheck, "NAME"), 0);
  EXPECT_EQ(Index(kClients).n, 3u) << "the blank test needs the evaluator";
}

}  // namespace
}  // namespace vendalo
