// The index file: its format, damaged files, and what the engine does when
// reads or writes fail part-way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "data/index_file.h"
#include "data/record_engine.h"
#include "data/stream_table.h"
#include "engine_fixture.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClientLength;
using testing_support::kClients;
using Op = FaultyFileSystem::Op;

// Builds a file image from 32-bit words, each stored low byte first, so Words({1, 2}) is the eight
// bytes 01 00 00 00 02 00 00 00.
std::string Words(std::initializer_list<std::uint32_t> words) {
  std::string out;
  for (std::uint32_t w : words) {
    unsigned char b[4];
    WriteLe32(b, w);
    out.append(reinterpret_cast<char*>(b), 4);
  }
  return out;
}

class IndexFileTest : public EngineTest {
 protected:
  // A data file of `records` client records C0, C1, ... (names N0, N1...).
  std::string ClientData(int records) {
    // Records follow each other with no separator: the code fills bytes 0 to 5, the name starts at
    // byte 6, and blanks pad to 46. With up to ten records the codes sort in record order, so 0,
    // 1, 2 is a valid list for both keys.
    std::string data;
    for (int i = 0; i < records; ++i) {
      std::string rec = "C" + std::to_string(i);
      rec.resize(6, ' ');
      rec += "N" + std::to_string(i);
      rec.resize(kClientLength, ' ');
      data += rec;
    }
    return data;
  }
  Code OpenClients() { return OpenDataFile(*rt, kClients, openmode::kMakeCurrent); }
  // The index as the engine holds it, for comparing before and after.
  struct Snapshot {
    std::vector<std::uint32_t> key1, key2, free;
    std::uint32_t n = 0, f = 0;
    bool changed = false;
    bool operator==(const Snapshot&) const = default;
  };
  // Copies the lists out of the index, so a snapshot keeps its values whatever the engine does
  // next. The changed flag is part of the comparison: an operation that fails must not mark the
  // index as needing a save either.
  Snapshot Take() {
    Snapshot s;
    FileIndex& ix = Index(kClients);
    s.key1 = List(kClients, 1);
    s.key2 = List(kClients, 2);
    s.free.assign(ix.free_list(), ix.free_list() + ix.f);
    s.n = ix.n;
    s.f = ix.f;
    s.changed = ix.changed;
    return s;
  }
};

// The size must be exactly 8 + 4 * F + 4 * keys * N bytes. With F = 1, N = 2 and two keys that is
// 8 + 4 + 16 = 28. An empty file passes as an empty index, and N + F may equal the record count
// but not exceed it.
TEST(IndexShape, SizesAgainstTheHeader) {
  struct Case {
    std::uint64_t size;
    std::uint32_t f, n;
    std::uint16_t keys;
    std::uint32_t records;
    Code code;
  } cases[] = {
      {0, 0, 0, 2, 0, 0},       {8, 0, 0, 2, 0, 0},        {8 + 4 + 16, 1, 2, 2, 3, 0},
      {8 + 4 + 16, 1, 2, 2, 2, rc::kDiskIo},               // N + F above the records
      {8 + 16, 0, 2, 2, 2, 0},  {8 + 15, 0, 2, 2, 2, rc::kDiskIo},
      {8 + 17, 0, 2, 2, 2, rc::kDiskIo}, {8 + 4, 1, 5, 0, 9, 0},  // no keys: only the free list
      {8, 0xFFFFFFFF, 0xFFFFFFFF, 2, 10, rc::kDiskIo},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CheckIndexShape(c.size, IndexHeader{c.f, c.n}, c.keys, c.records), c.code)
        << "size " << c.size << " F " << c.f << " N " << c.n;
  }
}

TEST_F(IndexFileTest, TheFormatByteForByte) {
  // An open returns a record status, not just 0: a file without records gives end of file, so
  // values up to 2 count as opened.
  ASSERT_LE(OpenClients(), 2);
  ASSERT_EQ(AddClient("C2", "Alpha"), 0);    // record 0
  ASSERT_EQ(AddClient("C1", "Bravo"), 0);    // record 1
  ASSERT_EQ(AddClient("C3", "Charlie"), 0);  // record 2
  // DeleteRecord works on the current record, which this Find sets to record 1.
  ASSERT_EQ(Find(*rt, kClients, 1, "C1"_tv, 0), 0);
  ASSERT_EQ(DeleteRecord(*rt, kClients, 0), 0);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  // F = 1, N = 2, free [1], key 1 by code [0 (C2), 2 (C3)], key 2 by name [0, 2].
  EXPECT_EQ(Get(IndexName("clients")), Words({1, 2, 1, 0, 2, 0, 2}));
  ASSERT_LE(OpenClients(), 2);
  // Reading the index makes room for 64 entries although it holds only two records and one free
  // number, so the next inserts need no growth.
  EXPECT_EQ(Index(kClients).key_room, 64u);
  EXPECT_EQ(Index(kClients).free_room, 64u);
  ASSERT_EQ(AddClient("C0", "Delta"), 0);
  // The insert takes number 1 from the free list instead of adding record 3 at the end.
  EXPECT_EQ(CurrentRecordNumber(*rt, kClients), 1u) << "the freed number";
}

TEST_F(IndexFileTest, DamagedIndexFilesAreRefusedAndLeftAlone) {
  struct Case {
    const char* what;
    std::string index;
  } cases[] = {
      {"shorter than its header", std::string("\0\0\0", 3)},
      {"one word short", Words({0, 3, 0, 1, 2, 0, 1})},
      {"one byte too many", Words({0, 3, 0, 1, 2, 0, 1, 2}) + "x"},
      {"record number out of range", Words({0, 3, 0, 1, 7, 0, 1, 2})},
      {"free number out of range", Words({1, 2, 9, 0, 1, 0, 1})},
      {"more records than the data file", Words({0, 4, 0, 1, 2, 2, 0, 1, 2, 2})},
      {"numbers too large for the size", Words({0x40000000, 0})},
  };
  // The last image claims 0x40000000 free numbers. Their size in bytes is 2^32, which is 0 in
  // 32-bit arithmetic, so the 8-byte file would seem to fit if the sum were not made in 64 bits.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Put(DataName("clients"), ClientData(3));
    Put(IndexName("clients"), c.index);
    faulty.Reset();
    EXPECT_EQ(OpenClients(), rc::kDiskIo);
    EXPECT_FALSE(IsFileOpen(*rt, kClients));
    EXPECT_EQ(rt->error().code, rc::kDiskIo);
    EXPECT_EQ(rt->error().module, module::kDataFile);
    EXPECT_EQ(Detail(), IndexName("clients"));
    // Closing a file that did not open gives 0 and must not write an index over the damaged one.
    EXPECT_EQ(CloseDataFile(*rt, kClients), 0);
    EXPECT_EQ(faulty.calls(Op::kWrite), 0);
    EXPECT_EQ(Get(IndexName("clients")), c.index);
    EXPECT_EQ(Get(DataName("clients")), ClientData(3));
  }
}

TEST_F(IndexFileTest, RandomIndexImagesGiveCodesAndNoWrites) {
  std::uint32_t seed = testing_support::FuzzSeed(4242);
  // A linear congruential generator that relies on unsigned wraparound. The low 8 bits are dropped
  // because they repeat with short periods, which would show in the small remainders taken below.
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  int opened = 0;
  const int rounds = testing_support::FuzzRounds(400);
  for (int round = 0; round < rounds; ++round) {
    SetUp();
    int records = static_cast<int>(next() % 6);
    // A third of the rounds end in 7 stray bytes, a partial record that must not count as a
    // record.
    Put(DataName("clients"), ClientData(records) + std::string(next() % 3 == 0 ? 7 : 0, 'p'));
    std::string image;
    std::uint32_t f = next() % 3, n = next() % 5;
    bool honest = next() % 2;
    image = honest ? Words({f, n}) : "";
    // An honest image has as many words as its header asks for, so F = 1 and N = 2 give 5 more.
    // The others are up to 11 random words, header included.
    int words = honest ? static_cast<int>(f + 2 * n) : static_cast<int>(next() % 12);
    // Values run from 0 to 6 but there are at most 5 records, so some numbers are out of range
    // even when the size is right.
    for (int i = 0; i < words; ++i) image += Words({next() % 7});
    // The test for an empty image also keeps the remainder from dividing by zero.
    if (next() % 4 == 0 && !image.empty()) image.resize(next() % image.size());
    Put(IndexName("clients"), image);
    faulty.Reset();
    Code c = OpenClients();
    ASSERT_TRUE(c <= 2 || c == rc::kDiskIo) << c;
    if (c == rc::kDiskIo) {
      EXPECT_FALSE(IsFileOpen(*rt, kClients));
    } else {
      ++opened;
      // Whatever was accepted can be walked without a failure.
      for (Code s = Navigate(*rt, kClients, navflag::kTop); s == 0;
           s = Navigate(*rt, kClients, navflag::kNext)) {
      }
      EXPECT_LE(LastStatus(*rt, kClients), 2);
    }
    EXPECT_EQ(CloseDataFile(*rt, kClients), 0);
    EXPECT_EQ(faulty.calls(Op::kWrite), 0);
    EXPECT_EQ(Get(IndexName("clients")), image);
  }
  // Without this the test could pass with every image refused and the walk never run.
  EXPECT_GT(opened, 10) << "the generator should make some valid images";
}

TEST_F(IndexFileTest, AFailedRecordWriteLeavesTheIndexAsItWas) {
  ASSERT_LE(OpenClients(), 2);
  for (const char* code : {"C1", "C2", "C3"}) ASSERT_EQ(AddClient(code, "x"), 0);
  // Committing first gives a settled starting point on disk and in memory for the comparisons
  // below.
  ASSERT_EQ(CommitDataFile(*rt, kClients, 0), 0);
  std::string data = Get(DataName("clients"));
  Snapshot before = Take();

  // Insert, save changes and delete, each with every possible failing
  // write (whole or short) and read, must leave the index untouched.
  struct Fault {
    Op op;
    bool short_write;
  } faults[] = {{Op::kWrite, false}, {Op::kWrite, true}, {Op::kRead, false}};
  for (const auto& fault : faults) {
    for (int kind = 0; kind < 3; ++kind) {
      // Moves the fault one call later each round until the operation succeeds, which means that
      // it made fewer than nth such calls and every failing position has been tried.
      for (int nth = 1;; ++nth) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " fault at call " + std::to_string(nth));
        ASSERT_LT(nth, 100);
        // Makes record 1 current again and reloads its fields, since the last round may have left
        // edited values in the buffer.
        ASSERT_EQ(Find(*rt, kClients, 1, "C2"_tv, 0), 0);
        if (kind == 1) {
          // Both keys must move: C9 goes from the middle of key 1 to its end, and the new name
          // does the same in key 2. A list updated too early would show up in the snapshot.
          ASSERT_EQ(SetField(*rt, kClients, 1, "C9"_tv), 0);
          ASSERT_EQ(SetField(*rt, kClients, 2, "y"_tv), 0);
        }
        if (kind == 0) {
          ASSERT_EQ(ClearRecord(*rt, kClients, half::kBoth), 0);
          ASSERT_EQ(SetField(*rt, kClients, 1, "C0"_tv), 0);
        }
        faulty.Reset();
        if (fault.short_write) {
          // Ten bytes are less than one 46-byte record, so no record write can complete.
          faulty.LimitWrites(10);
        } else {
          faulty.FailAt(fault.op, nth);
        }
        ClearErrorRecord(*rt);
        Code c = kind == 0 ? InsertRecord(*rt, kClients)
                 : kind == 1 ? SaveRecordChanges(*rt, kClients)
                             : DeleteRecord(*rt, kClients, 0);
        faulty.Reset();
        if (c == 0) {
          EXPECT_FALSE(fault.short_write) << "a short write must fail";
          // No fault was hit: undo the operation for the next kind.
          break;
        }
        EXPECT_TRUE(c == rc::kDiskWriteError || c == rc::kDiskReadError) << c;
        if (c == rc::kDiskWriteError) {
          EXPECT_EQ(rt->error().module, module::kDataFile);
        }
        EXPECT_EQ(Take(), before);
        // The old record is back where a write failed (a disk that fails
        // every write cannot take it back, so not for short writes).
        if (!fault.short_write) {
          // Only the old length is compared, as a failed insert may leave bytes beyond it.
          EXPECT_EQ(Get(DataName("clients")).substr(0, data.size()), data);
        }
        // The write limit does not depend on nth, so one round is enough.
        if (fault.short_write) break;
      }
      // Put the file back as it was for the next kind.
      ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
      Put(DataName("clients"), data);
      Put(IndexName("clients"), Words({0, 3, 0, 1, 2, 0, 1, 2}));
      ASSERT_LE(OpenClients(), 2);
      // Taken again because the index was reloaded from the restored file.
      before = Take();
    }
  }
}

TEST_F(IndexFileTest, AFailedIndexSaveKeepsTheOldIndexFile) {
  ASSERT_LE(OpenClients(), 2);
  for (const char* code : {"C1", "C2"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(CommitDataFile(*rt, kClients, 0), 0);
  std::string good = Get(IndexName("clients"));
  ASSERT_EQ(AddClient("C3", "x"), 0);
  for (Op op : {Op::kWrite, Op::kReplace}) {
    faulty.FailAt(op, 1);
    ClearErrorRecord(*rt);
    EXPECT_EQ(CommitDataFile(*rt, kClients, 0), rc::kDiskIo);
    faulty.Reset();
    EXPECT_EQ(Get(IndexName("clients")), good);
    EXPECT_FALSE(Has(IndexName("clients") + "~"));
    EXPECT_EQ(rt->error().code, rc::kDiskIo);
    EXPECT_EQ(rt->error().module, module::kDataFile);
    EXPECT_TRUE(Index(kClients).changed);
    EXPECT_EQ(Index(kClients).n, 3u);
    EXPECT_EQ(Walk(kClients, 1, 1).size(), 3u);
  }
  faulty.FailAt(Op::kWrite, 1);
  EXPECT_EQ(CloseDataFile(*rt, kClients), rc::kDiskIo);
  faulty.Reset();
  EXPECT_EQ(Get(IndexName("clients")), good);
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  // The data file holds the third record and the journal names it: the
  // next open takes it into the index, and the next insert goes after it.
  ASSERT_LE(OpenClients(), 2);
  EXPECT_EQ(Index(kClients).n, 3u);
  EXPECT_EQ(DataRecordCount(*rt, kClients), 3u);
  ASSERT_EQ(AddClient("C4", "x"), 0);
  EXPECT_EQ(CurrentRecordNumber(*rt, kClients), 3u);
  EXPECT_EQ(DiskRecord("clients", 2, kClientLength).substr(0, 2), "C3");
}

TEST_F(IndexFileTest, CommitThatCannotReopenTheDataFileClosesIt) {
  ASSERT_LE(OpenClients(), 2);
  for (const char* code : {"C1", "C2"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(CommitDataFile(*rt, kClients, 0), 0);
  std::string index = Get(IndexName("clients"));
  ASSERT_EQ(AddClient("C3", "x"), 0);
  faulty.FailAt(Op::kOpen, 1, perr::kAccessDenied, true);
  EXPECT_EQ(CommitDataFile(*rt, kClients, 0), rc::kFileIo);
  faulty.Reset();
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  // Its index could not be saved either: the old one stays, and the next
  // open takes the third record in from the journal.
  EXPECT_EQ(Get(IndexName("clients")), index);
  ASSERT_LE(OpenClients(), 2);
  EXPECT_EQ(Index(kClients).n, 3u);
  EXPECT_EQ(DataRecordCount(*rt, kClients), 3u);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_EQ(CommitDataFile(*rt, kClients, 0), 0) << "nothing to commit";
}

TEST_F(IndexFileTest, CommitThatCannotReopenLeavesNoLockOrStreamBehind) {
  ASSERT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive | openmode::kMakeCurrent),
            recstat::kEndOfFile);
  ASSERT_TRUE(Has("\\clients.lock"));
  ASSERT_EQ(AddClient("C1", "x"), 0);
  const std::uint16_t streams_before = rt->store<StreamTable>().open_files();
  faulty.FailAt(Op::kOpen, 1, perr::kAccessDenied, true);
  EXPECT_EQ(CommitDataFile(*rt, kClients, 0), rc::kFileIo);
  faulty.Reset();
  EXPECT_FALSE(IsFileOpen(*rt, kClients));
  // Closed means closed: no stream of the file stays open, its lists are
  // given back, and its lock file is gone so that it can be opened again.
  EXPECT_EQ(rt->store<StreamTable>().open_files(), streams_before - 2);
  EXPECT_FALSE(Index(kClients).loaded());
  EXPECT_FALSE(Has("\\clients.lock"));
  // The record written before the failed commit is found again.
  EXPECT_EQ(OpenDataFile(*rt, kClients, openmode::kExclusive), recstat::kPositioned);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
}

TEST_F(IndexFileTest, RoomThatCannotBeMadeRefusesTheInsert) {
  ASSERT_LE(OpenClients(), 2);
  // Fills the room for 64 entries. K100 to K163 have equal length, so they sort in the order of
  // insertion.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(AddClient("K" + std::to_string(100 + i), "n"), 0);
  Snapshot before = Take();
  faulty.FailAt(Op::kWrite, 1);
  // The code is kDiskIo, not the kDiskWriteError of a failed record write: room for entry 65 is
  // made before the record is written, so a refusal leaves nothing to undo.
  EXPECT_EQ(AddClient("K999", "n"), rc::kDiskIo);
  faulty.Reset();
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(AddClient("K999", "n"), 0);
  EXPECT_EQ(Index(kClients).n, 65u);
}

// The data is 2 * 46 + 5 = 97 bytes, so two whole records count. The new record goes to number 3
// at byte 138, past the partial one at byte 92, and the file ends at 4 * 46 = 184.
TEST_F(IndexFileTest, APartialLastRecordIsKept) {
  std::string data = ClientData(2) + "torn!";
  Put(DataName("clients"), data);
  Put(IndexName("clients"), Words({0, 2, 0, 1, 0, 1}));
  ASSERT_EQ(OpenClients(), 0);
  EXPECT_EQ(DataRecordCount(*rt, kClients), 2u);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C0", "C1"}));
  ASSERT_EQ(AddClient("C5", "x"), 0);
  EXPECT_EQ(CurrentRecordNumber(*rt, kClients), 3u) << "after the partial record";
  std::string now = Get(DataName("clients"));
  EXPECT_EQ(now.substr(0, data.size()), data);
  EXPECT_EQ(now.size(), 4u * kClientLength);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  ASSERT_EQ(OpenClients(), 0);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C0", "C1", "C5"}));
}

TEST_F(IndexFileTest, ShortReadsOfTheIndexFile) {
  Put(DataName("clients"), ClientData(3));
  Put(IndexName("clients"), Words({0, 3, 0, 1, 2, 0, 1, 2}));
  // Every read of the open fails in turn; the open gives 130 (index) or 136
  // (the first record) and never writes.
  for (int nth = 1; nth < 10; ++nth) {
    faulty.Reset();
    faulty.FailAt(Op::kRead, nth);
    Code c = OpenClients();
    faulty.Reset();
    if (c == 0) break;
    EXPECT_TRUE(c == rc::kDiskIo || c == rc::kDiskReadError) << nth << ": " << c;
    EXPECT_EQ(CloseDataFile(*rt, kClients), 0);
    EXPECT_EQ(faulty.calls(Op::kWrite), 0);
  }
  EXPECT_EQ(Get(IndexName("clients")), Words({0, 3, 0, 1, 2, 0, 1, 2}));
}

}  // namespace
}  // namespace vendalo
