// Several programs on one data file: runtimes in this process taking
// turns, writer processes running at once, and writers killed with
// SIGKILL at random moments.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "data/index_rebuild.h"
#include "data/save_phase.h"
#include "data_files_fixture.h"
#include "shared_program.h"

namespace vendalo::testing_support {
namespace {

class SharedDataFiles : public ::testing::Test {
 protected:
  void SetUp() override { PutSharedDictionary(root); }
  std::unique_ptr<SharedProgram> Start() {
    auto p = std::make_unique<SharedProgram>(root.path());
    EXPECT_TRUE(p->ready());
    EXPECT_LE(p->Open(), recstat::kEndOfFile);
    return p;
  }
  // A fresh program's view: its check and its records.
  void ExpectFile(const std::map<std::string, std::string>& want) {
    SharedProgram p(root.path());
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.Faults(), "");
    ASSERT_LE(p.Open(), recstat::kEndOfFile);
    int total = 0;
    EXPECT_EQ(p.Records(&total), want);
    EXPECT_EQ(total, static_cast<int>(want.size())) << "a record is in the index twice";
    EXPECT_EQ(p.Close(), 0);
    EXPECT_EQ(p.Faults(), "");
  }
  TempFolder root;
};

TEST_F(SharedDataFiles, EachProgramSeesTheOthersChangesAtItsNextOperation) {
  auto a = Start(), b = Start();
  ASSERT_EQ(a->Insert("K000", "zero"), 0);
  ASSERT_EQ(a->Insert("K001", "one"), 0);
  ASSERT_EQ(b->Find("K001"), 0) << "B sees A's insert";
  ASSERT_EQ(b->Insert("K002", "two"), 0);
  ASSERT_EQ(a->Find("K002"), 0) << "A sees B's insert";
  ASSERT_EQ(a->Change("K000", 1, "Z999"), 0);  // a key change moves the record in A's lists
  EXPECT_EQ(b->Find("Z999"), 0);
  EXPECT_EQ(b->Find("K000"), recstat::kNotFound);
  ASSERT_EQ(a->Delete("K001"), 0);
  EXPECT_EQ(b->Find("K001"), recstat::kNotFound);
  // Both take a number: the freed one goes to one insert only.
  ASSERT_EQ(b->Insert("K003", "three"), 0);
  ASSERT_EQ(a->Insert("K004", "four"), 0);
  EXPECT_EQ(DataRecordCount(a->rt(), kShared), 4u) << "the freed record was reused once";
  // The first to close writes everyone's index; the other's close keeps it.
  EXPECT_EQ(a->Close(), 0);
  ASSERT_EQ(b->Insert("K005", "five"), 0);
  EXPECT_EQ(b->Close(), 0);
  ExpectFile({{"Z999", "zero"}, {"K002", "two"}, {"K003", "three"}, {"K004", "four"},
              {"K005", "five"}});
}

// A save or delete of a record that the other program changed or deleted
// since this one read it: status 7, nothing written, the other's version
// stays and a new read shows it.
TEST_F(SharedDataFiles, AChangeOverAnotherProgramsChangeIsRefused) {
  struct Case {
    const char* name;
    bool other_deletes, we_delete;
  };
  for (const Case& c : {Case{"change over change", false, false},
                        Case{"delete over change", false, true},
                        Case{"change over delete", true, false},
                        Case{"delete over delete", true, true}}) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    PutSharedDictionary(folder);
    SharedProgram a(folder.path()), b(folder.path());
    ASSERT_LE(a.Open(), recstat::kEndOfFile);
    ASSERT_LE(b.Open(), recstat::kEndOfFile);
    ASSERT_EQ(a.Insert("K001", "first"), 0);
    ASSERT_EQ(a.Find("K001"), 0);
    ASSERT_EQ(c.other_deletes ? b.Delete("K001") : b.Change("K001", 2, "theirs"), 0);
    ASSERT_EQ(SetField(a.rt(), kShared, 2, "ours"_tv), 0);
    EXPECT_EQ(c.we_delete ? DeleteRecord(a.rt(), kShared, 0) : SaveRecordChanges(a.rt(), kShared),
              recstat::kConcurrentChange);
    if (c.other_deletes) {
      EXPECT_EQ(a.Find("K001"), recstat::kEndOfFile);
    } else {
      ASSERT_EQ(a.Find("K001"), 0);
      EXPECT_EQ(a.Field(2), "theirs");
      EXPECT_EQ(a.Change("K001", 2, "ours"), 0) << "after the new read the change goes through";
    }
    EXPECT_EQ(a.Close(), 0);
    EXPECT_EQ(b.Close(), 0);
    SharedProgram check(folder.path());
    EXPECT_EQ(check.Faults(), "");
  }
}

// Counts what the save phase asks of the relational updates.
class CountingUpdates final : public RelationalUpdates {
 public:
  TextValue Collect(Runtime& rt, std::uint16_t, TextValue) override {
    return rt.results().PushCopy("u"_tv);
  }
  Code Apply(Runtime&, std::uint16_t, TextValue) override {
    ++applied;
    return 0;
  }
  Code Undo(Runtime&, std::uint16_t, TextValue) override {
    ++undone;
    return 0;
  }
  TextValue Evaluate(Runtime& rt, std::uint16_t, TextValue) override {
    return rt.results().PushCopy(""_tv);
  }
  int applied = 0, undone = 0;
};

TEST_F(SharedDataFiles, TheSavePhaseStopsAtAConcurrentChange) {
  for (std::uint16_t operation : {std::uint16_t{savebit::kSave | savebit::kUndoUpdates |
                                                savebit::kApplyUpdates},
                                  std::uint16_t{savebit::kDelete | savebit::kUndoUpdates}}) {
    SCOPED_TRACE(operation);
    TempFolder folder;
    PutSharedDictionary(folder);
    SharedProgram a(folder.path()), b(folder.path());
    ASSERT_LE(a.Open(), recstat::kEndOfFile);
    ASSERT_LE(b.Open(), recstat::kEndOfFile);
    CountingUpdates updates;
    SetRelationalUpdates(a.rt(), &updates);
    ASSERT_EQ(a.Insert("K001", "first"), 0);
    ASSERT_EQ(a.Find("K001"), 0);
    ASSERT_EQ(b.Change("K001", 2, "theirs"), 0);
    ASSERT_EQ(SetField(a.rt(), kShared, 2, "ours"_tv), 0);
    EXPECT_EQ(SavePhase(a.rt(), operation, kShared, "1"_tv, ""_tv), recstat::kConcurrentChange);
    EXPECT_EQ(updates.applied + updates.undone, 0) << "no update for a refused save";
    ASSERT_EQ(b.Find("K001"), 0);
    EXPECT_EQ(b.Field(2), "theirs");
    SetRelationalUpdates(a.rt(), nullptr);
  }
}

TEST_F(SharedDataFiles, OneProgramSavingItsOwnRecordTwiceIsNoConflict) {
  auto a = Start();
  ASSERT_EQ(a->Insert("K001", "one"), 0);
  ASSERT_EQ(a->Find("K001"), 0);
  ASSERT_EQ(a->Set(2, "once"), 0);
  ASSERT_EQ(a->Set(2, "twice"), 0) << "its own write is no other program's change";
  ASSERT_EQ(DeleteRecord(a->rt(), kShared, 0), 0);
  EXPECT_EQ(a->Close(), 0);
  ExpectFile({});
}

// Two runtimes take turns at random inserts, key changes, field changes
// and deletes, each through its own open of the file, against one model of
// the records; both must see the model at every step.
TEST_F(SharedDataFiles, TwoRuntimesAtRandomAgreeWithAModel) {
  auto a = Start(), b = Start();
  SharedProgram* programs[2] = {a.get(), b.get()};
  std::map<std::string, std::string> model;
  std::mt19937 rng(FuzzSeed(31));
  const int rounds = FuzzRounds(600);
  for (int i = 0; i < rounds; ++i) {
    SharedProgram& p = *programs[rng() % 2];
    // Codes of one width, so that no code is a prefix of another.
    std::string code = "C" + std::to_string(100 + rng() % 40);
    SCOPED_TRACE("step " + std::to_string(i) + " on " + code);
    bool there = model.count(code) != 0;
    switch (rng() % 4) {
      case 0:
        if (!there) {
          ASSERT_EQ(p.Insert(code, "n" + std::to_string(i)), 0);
          model[code] = "n" + std::to_string(i);
        }
        break;
      case 1:  // a key change moves the record in key 1
        if (there) {
          std::string to = "C" + std::to_string(140 + rng() % 40);
          if (model.count(to)) break;
          ASSERT_EQ(p.Change(code, 1, to), 0);
          model[to] = model[code];
          model.erase(code);
        }
        break;
      case 2:
      {
        Code c = p.Change(code, 2, "r" + std::to_string(i));
        ASSERT_TRUE(there ? c == 0 : c == recstat::kNotFound || c == recstat::kEndOfFile) << c;
      }
        if (there) model[code] = "r" + std::to_string(i);
        break;
      default:
        if (there) {
          ASSERT_EQ(p.Delete(code), 0);
          model.erase(code);
        }
        break;
    }
    if (i % 50 == 49) {
      for (SharedProgram* q : programs) {
        int total = 0;
        ASSERT_EQ(q->Records(&total), model);
        ASSERT_EQ(total, static_cast<int>(model.size()));
      }
    }
  }
  EXPECT_EQ(a->Close(), 0);
  EXPECT_EQ(b->Close(), 0);
  ExpectFile(model);
}

// Damaged input: clear codes, nothing written from a damaged index, no
// crash, also for a data file that another program cut short while this
// one has it open.
TEST_F(SharedDataFiles, DamagedFilesGiveClearCodes) {
  {
    auto p = Start();
    for (const char* code : {"K1", "K2", "K3", "K4"}) ASSERT_EQ(p->Insert(code, code), 0);
    ASSERT_EQ(p->Close(), 0);
  }
  const std::string data = root.Get("My Documents/clients.FD");
  const std::string index = root.Get("My Documents/clients.DIR");
  const std::string swapped = index.substr(0, 8) + index.substr(12, 4) + index.substr(8, 4) +
                              index.substr(16);  // key 1 out of order: another file's index
  struct Case {
    const char* name;
    std::string data, index;
    Code open;
  };
  for (const Case& c : {Case{"an index shorter than its header says", data, index.substr(0, 20),
                             rc::kDiskIo},
                        Case{"an index from another file", data, swapped, rc::kDiskIo},
                        Case{"an index longer than the data file", data.substr(0, 64 * 2), index,
                             rc::kDiskIo},
                        Case{"a partial last record", data + "torn", index, 0}}) {
    SCOPED_TRACE(c.name);
    root.Put("My Documents/clients.FD", c.data);
    root.Put("My Documents/clients.DIR", c.index);
    root.Put("My Documents/clients.DIR.jnl", "");
    SharedProgram p(root.path());
    EXPECT_EQ(p.Open(), c.open);
    if (c.open == 0) {
      // The new record goes after the partial one.
      ASSERT_EQ(p.Insert("K5", "five"), 0);
      EXPECT_EQ(CurrentRecordNumber(p.rt(), kShared), 5u);
      EXPECT_EQ(root.Get("My Documents/clients.FD").substr(64 * 4, 4), "torn")
          << "the partial record stays where it was";
      EXPECT_EQ(p.Close(), 0);
    } else {
      EXPECT_FALSE(IsFileOpen(p.rt(), kShared));
      EXPECT_EQ(root.Get("My Documents/clients.DIR"), c.index) << "a damaged index is never written";
    }
  }

  // Cut short while open: reads fail with 136, the close does not write an
  // index that names records the file no longer has.
  root.Put("My Documents/clients.FD", data);
  root.Put("My Documents/clients.DIR", index);
  auto p = Start();
  ASSERT_EQ(p->Insert("K0", "zero"), 0);
  for (int i = 100; i < 300; ++i) ASSERT_EQ(p->Insert("K" + std::to_string(i), "n"), 0);
  const std::string before = root.Get("My Documents/clients.DIR");
  std::filesystem::resize_file(root / "My Documents/clients.FD", 64);
  // Records in pages that are gone, and in the page that is left.
  EXPECT_EQ(p->Find("K299"), rc::kDiskReadError);
  EXPECT_EQ(Navigate(p->rt(), kShared, navflag::kBottom), rc::kDiskReadError);
  EXPECT_EQ(p->Insert("K9", "nine"), rc::kDiskIo) << "no write on an index the file outgrew";
  EXPECT_EQ(p->Close(), rc::kDiskIo);
  EXPECT_EQ(root.Get("My Documents/clients.DIR"), before);
  SharedProgram check(root.path());
  EXPECT_NE(check.Faults(), "") << "check reports the lost records";
}

// Runs `body` in a child process, which ends with its result as exit
// status (0 for success).
pid_t Fork(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

TEST_F(SharedDataFiles, WritersRunningAtOnceLoseNothing) {
  constexpr int kWriters = 4, kSteps = 120, kIncrements = 15;
  {
    auto p = Start();
    ASSERT_EQ(p->Insert("COUNTER", "shared", "0"), 0);
    ASSERT_EQ(p->Close(), 0);
  }
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(Fork([&, w]() {
      SharedProgram p(root.path());
      if (!p.ready()) return 2;
      if (Code c = p.Open(); c > recstat::kEndOfFile) {
        std::fprintf(stderr, "open: %u %s\n", c, ErrorDetail(p.rt()).str().c_str());
        return 7;
      }
      WriterScript script("W" + std::to_string(w) + "-", 1000u + w, 12);
      for (int i = 0; i < kSteps; ++i) {
        WriterScript::Step s = script.Next(i);
        if (WriterScript::Perform(p, s) != 0) return 3;
        script.Apply(s);
        if (i % (kSteps / kIncrements) != 0) continue;
        // The shared record: read, add one, save; another writer's save
        // in between refuses ours with status 7, and we read again.
        for (int attempt = 0;; ++attempt) {
          if (attempt > 1000 || p.Find("COUNTER") != 0) return 4;
          Code c = p.Set(3, std::to_string(std::stoi(p.Field(3)) + 1));
          if (c == 0) break;
          if (c != recstat::kConcurrentChange) return 5;
        }
      }
      return p.Close() == 0 ? 0 : 6;
    }));
  }
  for (pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::map<std::string, std::string> want{{"COUNTER", "shared"}};
  for (int w = 0; w < kWriters; ++w) {
    WriterScript script("W" + std::to_string(w) + "-", 1000u + w, 12);
    for (int i = 0; i < kSteps; ++i) script.Apply(script.Next(i));
    want.insert(script.model().begin(), script.model().end());
  }
  ExpectFile(want);
  SharedProgram p(root.path());
  ASSERT_LE(p.Open(), recstat::kEndOfFile);
  ASSERT_EQ(p.Find("COUNTER"), 0);
  EXPECT_EQ(p.Field(3), std::to_string(kWriters * kIncrements)) << "no increment was lost";
}

// A program killed right after it reused a freed record: the next
// program's insert must not write over that record, and nothing is lost.
TEST_F(SharedDataFiles, AKilledProgramsReusedRecordIsNotWrittenOver) {
  {
    auto p = Start();
    for (const char* code : {"A", "B", "C"}) ASSERT_EQ(p->Insert(code, code), 0);
    ASSERT_EQ(p->Delete("B"), 0);
    ASSERT_EQ(p->Close(), 0);
  }
  pid_t pid = Fork([&]() {
    SharedProgram p(root.path());
    if (!p.ready() || p.Open() > recstat::kEndOfFile || p.Insert("D", "D") != 0) return 1;
    if (CurrentRecordNumber(p.rt(), kShared) != 1) return 2;  // B's freed record
    kill(getpid(), SIGKILL);
    return 3;
  });
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  {
    auto p = Start();
    ASSERT_EQ(p->Insert("E", "E"), 0);
    EXPECT_EQ(CurrentRecordNumber(p->rt(), kShared), 3u);
    ASSERT_EQ(p->Close(), 0);
  }
  ExpectFile({{"A", "A"}, {"C", "C"}, {"D", "D"}, {"E", "E"}});
}

// Writers report each operation once it returned; they are killed at
// random moments.  Everything reported is there (the one operation under
// way may be there or not), the files check clean before and after the
// next open, and a rebuild gives the same records.  With `first_exclusive`
// the first writer holds the file exclusively (noting numbers ahead for
// its new records) while the others share it; its lock file, left by the
// kill, is removed before the next round.
void KillWritersAtRandom(const TempFolder& root, bool first_exclusive, std::uint32_t seed_base) {
  const int kWriters = 3, kRounds = FuzzRounds(6);
  std::mt19937 rng(FuzzSeed(seed_base));
  std::map<std::string, std::string> want;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(root / "clients.lock");
    struct Writer {
      pid_t pid;
      int report;
      std::string prefix;
    };
    std::vector<Writer> writers;
    for (int w = 0; w < kWriters; ++w) {
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      std::string prefix = "R" + std::to_string(round) + "W" + std::to_string(w) + "-";
      std::uint32_t seed = 77u * round + w;
      const std::uint8_t mode = first_exclusive && w == 0
                                    ? std::uint8_t{openmode::kMakeCurrent | openmode::kExclusive}
                                    : std::uint8_t{openmode::kMakeCurrent};
      pid_t pid = Fork([&, prefix, seed, fds, mode]() {
        close(fds[0]);
        SharedProgram p(root.path());
        if (!p.ready()) return 2;
        if (Code c = p.Open(mode); c > recstat::kEndOfFile) return c & 0x7F;
        WriterScript script(prefix, seed, 30);
        for (int i = 0;; ++i) {
          WriterScript::Step s = script.Next(i);
          if (Code c = WriterScript::Perform(p, s)) {
            std::fprintf(stderr, "writer %s step %d kind %d: %u\n", s.code.c_str(), i, s.kind, c);
            return 3;
          }
          script.Apply(s);
          if (write(fds[1], &i, sizeof i) != sizeof i) return 4;
        }
      });
      close(fds[1]);
      writers.push_back({pid, fds[0], prefix});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 80));
    for (const Writer& w : writers) kill(w.pid, SIGKILL);
    std::set<std::string> unsure;
    for (Writer& w : writers) {
      int status = 0;
      ASSERT_EQ(waitpid(w.pid, &status, 0), w.pid);
      EXPECT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself: " << status;
      int done = 0, i = 0;
      while (read(w.report, &i, sizeof i) == sizeof i) done = i + 1;
      close(w.report);
      std::uint32_t seed = 77u * round + static_cast<std::uint32_t>(&w - &writers[0]);
      WriterScript script(w.prefix, seed, 30);
      for (int j = 0; j < done; ++j) script.Apply(script.Next(j));
      unsure.insert(script.Next(done).code);  // under way when killed
      for (const auto& [code, name] : script.model())
        if (!unsure.count(code)) want[code] = name;
    }
    // Before any program opens the file again the files check clean (the
    // journal names what the index file lacks).
    SharedProgram p(root.path());
    ASSERT_TRUE(p.ready());
    EXPECT_EQ(p.Faults(), "");
    ASSERT_LE(p.Open(), recstat::kEndOfFile);
    int total = 0;
    std::map<std::string, std::string> have = p.Records(&total);
    EXPECT_EQ(total, static_cast<int>(have.size())) << "a record is in the index twice";
    for (const std::string& code : unsure) {
      // Either way is right for the operation under way; go on from what is there.
      if (have.count(code)) {
        want[code] = have[code];
      } else {
        want.erase(code);
      }
    }
    EXPECT_EQ(have, want);
    EXPECT_EQ(p.Close(), 0);
    EXPECT_EQ(p.Faults(), "");
  }
  SharedProgram p(root.path());
  RebuildReport report;
  ASSERT_EQ(RebuildIndex(p.rt(), kShared, &report), 0);
  EXPECT_EQ(report.live, want.size());
  SharedProgram check(root.path());
  EXPECT_EQ(check.Faults(), "");
  ASSERT_LE(check.Open(), recstat::kEndOfFile);
  int total = 0;
  EXPECT_EQ(check.Records(&total), want);
  EXPECT_EQ(total, static_cast<int>(want.size()));
  EXPECT_EQ(check.Close(), 0);
  EXPECT_EQ(check.Faults(), "");
}

TEST_F(SharedDataFiles, KilledWritersLoseNothingTheyReported) {
  KillWritersAtRandom(root, false, 7);
}

TEST_F(SharedDataFiles, KilledWritersBesideAnExclusiveHolderLoseNothingTheyReported) {
  KillWritersAtRandom(root, true, 11);
}

// A program holding the file exclusively notes the numbers of its next
// new records ahead, in one write with the first; a program sharing the
// file sees each of those records at its next operation, and a number it
// takes itself meanwhile is not written over.
TEST_F(SharedDataFiles, NumbersNotedAheadByAnExclusiveHolder) {
  SharedProgram a(root.path()), b(root.path());
  ASSERT_TRUE(a.ready() && b.ready());
  ASSERT_LE(a.Open(openmode::kMakeCurrent | openmode::kExclusive), recstat::kEndOfFile);
  ASSERT_LE(b.Open(), recstat::kEndOfFile);
  const std::string journal = "My Documents/clients.DIR.jnl";
  ASSERT_EQ(a.Insert("K000", "zero"), 0);
  const std::string noted = root.Get(journal);
  EXPECT_EQ(b.Find("K000"), 0);
  // Each record A adds now, B sees at its next operation (a find, a walk).
  ASSERT_EQ(a.Insert("K001", "one"), 0);
  EXPECT_EQ(b.Find("K001"), 0);
  ASSERT_EQ(a.Insert("K002", "two"), 0);
  EXPECT_EQ(Navigate(b.rt(), kShared, navflag::kNext), 0);
  EXPECT_EQ(b.Field(1), "K002");
  EXPECT_EQ(root.Get(journal), noted) << "the next new records need no note of their own";
  // B takes the next number (one A noted ahead); A's next record goes
  // after it.
  ASSERT_EQ(b.Insert("K003", "three"), 0);
  ASSERT_EQ(a.Insert("K004", "four"), 0);
  EXPECT_EQ(a.Find("K003"), 0);
  EXPECT_EQ(a.Field(2), "three") << "B's record was not written over";
  ASSERT_EQ(a.Insert("K005", "five"), 0);
  EXPECT_EQ(b.Find("K005"), 0);
  EXPECT_EQ(DataRecordCount(b.rt(), kShared), 6u);
  // The first to close folds everything; the other goes on from there.
  EXPECT_EQ(b.Close(), 0);
  ASSERT_EQ(a.Insert("K006", "six"), 0);
  EXPECT_EQ(a.Close(), 0);
  ExpectFile({{"K000", "zero"}, {"K001", "one"}, {"K002", "two"}, {"K003", "three"},
              {"K004", "four"}, {"K005", "five"}, {"K006", "six"}});
}

}  // namespace
}  // namespace vendalo::testing_support
