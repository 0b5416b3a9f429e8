/*
 * Checks that reorganising a data file drops the records marked deleted, builds a matching index
 * and survives being stopped part way. MakeClients writes a data file directly and indexes it,
 * Live reads back what must survive, and ExpectSound compares index and data and looks for
 * leftover work files. The interruption tests make chosen file system calls fail, lift the faults,
 * and then let RecoverReorganisation or the next ReorganiseFile clear up. What was left on disk
 * decides whether that rolls back or finishes.
 */
#include "shell/maintenance_reorganise.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/engine_fixture.h"
#include "data/index_check.h"
#include "data/index_rebuild.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClientLength;
using testing_support::kClients;
using Op = FaultyFileSystem::Op;

class ReorganiseTest : public EngineTest {
 protected:
  // `count` client records, every seventh marked deleted, with an index.
  void MakeClients(std::uint32_t count) {
    std::string data;
    for (std::uint32_t i = 0; i < count; ++i) {
      // 7919 shares no factor with 100000, so the codes are distinct for the counts used here and
      // come out of key order: 0, 7919, 15838. They have at most five digits, so the padding to
      // six is never negative.
      std::string code = std::to_string((i * 7919) % 100000);
      std::string record = code + std::string(6 - code.size(), ' ') + "name " +
                           std::to_string(i);
      record.resize(kClientLength, ' ');
      // Records 3, 10, 17 and so on. Of 50 records that is 7, which leaves 43; of 10000 it is
      // 1429, which leaves 8571. The mark overwrites the first character of the code.
      if (i % 7 == 3) record[0] = 27;
      data += record;
    }
    Put(DataName("clients"), data);
    RebuildReport report;
    // Put wrote the data behind the engine's back, so the index has to be made from it here.
    ASSERT_EQ(RebuildIndex(*rt, kClients, &report), 0);
  }
  // The records not marked deleted, in record order.
  std::vector<std::string> Live() {
    std::string data = Get(DataName("clients"));
    std::vector<std::string> out;
    // A partial record at the end is left out, not read past the end.
    for (std::size_t at = 0; at + kClientLength <= data.size(); at += kClientLength)
      if (data[at] != 27) out.push_back(data.substr(at, kClientLength));
    return out;
  }
  void ExpectSound(std::uint32_t live, const std::string& where) {
    IndexCheckReport report;
    ASSERT_EQ(CheckIndexAgainstData(*rt, kClients, &report), 0) << where;
    // The message is evaluated only when the expectation fails, so findings[0] is not touched for
    // a sound index.
    EXPECT_FALSE(report.faulty()) << where << ": " << report.findings[0].text;
    EXPECT_EQ(report.live, live) << where;
    EXPECT_FALSE(Has("\\My Documents\\clients.TMP")) << where;
    EXPECT_FALSE(Has("\\My Documents\\clients.SWP")) << where;
  }
};

TEST_F(ReorganiseTest, DeletedRecordsGoAndTheIndexIsNew) {
  struct Case {
    std::uint32_t records, kept;
  } cases[] = {{2, 1}, {0, 0}, {50, 43}};
  for (const Case& c : cases) {
    MakeClients(c.records);
    // The index made by MakeClients is now stale: it was built with record 0 live and record 1
    // under 7919, which has become K919. A sound result therefore needs an index built from the
    // data.
    if (c.records == 2) {  // the first of two deleted
      std::string data = Get(DataName("clients"));
      data[0] = 27;
      data[kClientLength] = 'K';
      Put(DataName("clients"), data);
    }
    (void)OpenDataFile(*rt, kClients, 2);  // an open file is closed first
    ReorganiseReport report;
    ASSERT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), 0) << c.records;
    EXPECT_EQ(report.records, c.records);
    EXPECT_EQ(report.kept, c.kept);
    EXPECT_EQ(report.leftover, Leftover::kNone);
    EXPECT_EQ(Get(DataName("clients")).size(), c.kept * kClientLength);
    ExpectSound(c.kept, std::to_string(c.records));
  }
}

TEST_F(ReorganiseTest, TheHookSeesEveryRecordWithItsKey) {
  MakeClients(9);
  std::vector<std::string> keys;
  // The lambda captures nothing, so that it can be passed as a plain function; the list reaches it
  // through the data pointer.
  auto hook = [](Runtime&, std::uint32_t copied, TextValue key, void* data) {
    static_cast<std::vector<std::string>*>(data)->push_back(std::to_string(copied) + ":" +
                                                             key.str());
  };
  ReorganiseReport report;
  ASSERT_EQ(ReorganiseFile(*rt, kClients, hook, &keys, &report), 0);
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_EQ(keys[0], "0:0     ");
  EXPECT_EQ(keys[1], "1:7919  ");
  // The number is the count copied before this record, so it stays at 3 for the next one. The
  // literal is split because \x would otherwise take the digits 3757 as part of the escape.
  EXPECT_EQ(keys[3], "3:\x1b" "3757 ");  // deleted (first byte ESC): not copied
  EXPECT_EQ(keys[4], "3:31676 ");
  EXPECT_EQ(keys[5], "4:39595 ");
}

TEST_F(ReorganiseTest, APartialLastRecordChangesNothing) {
  MakeClients(5);
  // Record 3 is marked deleted, so a run that did not refuse the file would have changed it.
  const std::string data = Get(DataName("clients")) + "xyz";
  Put(DataName("clients"), data);
  const std::string index = Get(IndexName("clients"));
  ReorganiseReport report;
  EXPECT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), rc::kFileIo);
  EXPECT_EQ(Get(DataName("clients")), data);
  EXPECT_EQ(Get(IndexName("clients")), index);
  EXPECT_FALSE(Has("\\My Documents\\clients.TMP"));
}

// A run stopped at any call of the file system (every later call of that
// kind failing too, as after a power cut; and, as after kill -9, with no
// file deleted after the stop either) loses and duplicates nothing: the
// next run finishes or rolls back, and the file checks sound.
TEST_F(ReorganiseTest, AStopAtAnyPointLosesNoRecord) {
  MakeClients(10000);
  const std::vector<std::string> want = Live();
  // A clean run counts the calls of each kind.
  ReorganiseReport report;
  ASSERT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), 0);
  ASSERT_EQ(Live(), want);
  std::vector<std::pair<Op, int>> points;
  for (Op op : {Op::kOpen, Op::kRead, Op::kWrite, Op::kDelete, Op::kReplace, Op::kClose,
                Op::kStat, Op::kSize}) {
    MakeClients(10000);
    // Clears the calls made while setting up, so that k counts from the start of ReorganiseFile,
    // as it does in the runs below.
    faulty.Reset();
    ASSERT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), 0);
    for (int k = 1; k <= faulty.calls(op); ++k) points.emplace_back(op, k);
  }
  faulty.Reset();
  int finished = 0, rolled_back = 0;
  std::vector<std::tuple<Op, int, bool>> runs;
  for (auto [op, k] : points) {
    runs.emplace_back(op, k, false);
    // With deletes failing from the first one on, a killed variant of kDelete would only repeat
    // the point kDelete, call 1.
    if (op != Op::kDelete) runs.emplace_back(op, k, true);
  }
  for (auto [op, k, killed] : runs) {
    MakeClients(10000);
    faulty.Reset();
    faulty.FailAt(op, k, perr::kGeneralFailure, true);
    if (killed) faulty.FailAt(Op::kDelete, 1, perr::kGeneralFailure, true);
    // The code is not asserted, because the run may succeed in spite of the fault; a result of 0
    // must then leave nothing to recover.
    const Code stopped = ReorganiseFile(*rt, kClients, nullptr, nullptr, &report);
    faulty.Reset();
    const std::string where =
        "op " + std::to_string(static_cast<int>(op)) + " call " + std::to_string(k) +
        (killed ? " killed" : "");
    Leftover done;
    ASSERT_EQ(RecoverReorganisation(*rt, kClients, &done), 0) << where;
    finished += done == Leftover::kFinished;
    rolled_back += done == Leftover::kRolledBack;
    if (stopped == 0) {
      EXPECT_EQ(done, Leftover::kNone) << where;
    }
    EXPECT_EQ(Live(), want) << where;
    ExpectSound(static_cast<std::uint32_t>(want.size()), where);
  }
  // Both ways out were taken somewhere.
  EXPECT_GT(finished, 0);
  EXPECT_GT(rolled_back, 0);
}

TEST_F(ReorganiseTest, TheNextRunTellsWhatItDid) {
  // Twenty records fit into a single write of the copy, which makes write 2 the marker's.
  MakeClients(20);
  const std::vector<std::string> want = Live();
  // A copy and no marker: rolled back.  A copy and its marker: finished.
  faulty.FailAt(Op::kWrite, 2, perr::kGeneralFailure, true);  // the marker's write
  faulty.FailAt(Op::kDelete, 1, perr::kGeneralFailure, true);  // and no clean-up
  ReorganiseReport report;
  EXPECT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), rc::kDiskIo);
  faulty.Reset();
  EXPECT_TRUE(Has("\\My Documents\\clients.TMP"));
  // Clears up the interrupted run first and then does its own work, so one call both reports the
  // leftover and returns 0.
  ASSERT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), 0);
  EXPECT_EQ(report.leftover, Leftover::kRolledBack);
  EXPECT_EQ(LeftoverNotice(report.leftover, "clients"),
            "clients: an interrupted reorganisation was rolled back");

  MakeClients(20);
  // By the time of the replace the marker is written, so the next run goes forward instead of
  // back.
  faulty.FailAt(Op::kReplace, 1, perr::kGeneralFailure, true);
  EXPECT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), rc::kDiskIo);
  faulty.Reset();
  ASSERT_EQ(ReorganiseFile(*rt, kClients, nullptr, nullptr, &report), 0);
  EXPECT_EQ(report.leftover, Leftover::kFinished);
  // MakeClients gives the same data for the same count, so the list taken before the first half
  // still applies.
  EXPECT_EQ(Live(), want);
  ExpectSound(static_cast<std::uint32_t>(want.size()), "finished");
}

}  // namespace
}  // namespace vendalo
