// The record operations: navigation, search, insert, save changes and
// delete, checked against the index lists and a reference model.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/record_engine.h"
#include "engine_fixture.h"

namespace vendalo {
namespace {

using testing_support::EngineTest;
using testing_support::kClientLength;
using testing_support::kClients;
using testing_support::kLines;
using testing_support::kTiny;

// These tests open small data files through the fixture's runtime, insert records, then navigate,
// search, change and delete them. A result is judged from several sides: the returned status, the
// record buffer with its current and saved halves, the in-memory index lists and the bytes on
// disk. The operations share one position per file, so what a call does depends on where the
// previous one left it. The last test runs random operations and compares both keys with a plain
// map that plays the part of the file.
class RecordEngineTest : public EngineTest {
 protected:
  // Results 0, 1 and 2 all count as opened; a higher one fails. The helper has to stay void,
  // because ASSERT_LE returns from it without a value.
  void OpenClients() { ASSERT_LE(OpenDataFile(*rt, kClients, openmode::kMakeCurrent), 2); }
  std::string Code1() { return Trimmed(FieldText(kClients, 1)); }
  // Reading half::kBoth gives the current and the saved half in one string, so a blank record is
  // twice the record length.
  const std::string kBlank = std::string(2 * kClientLength, ' ');
};

// With no records, every move gives end of file and blanks both halves, whatever its direction and
// even with kReadNear. Only kNew has a status of its own.
TEST_F(RecordEngineTest, EmptyFileNavigation) {
  OpenClients();
  for (std::uint16_t flags :
       {navflag::kTop, navflag::kBottom, navflag::kNext, navflag::kPrevious, std::uint16_t{0},
        std::uint16_t(navflag::kNext | navflag::kReadNear)}) {
    // The buffer is filled again on every pass, so the blanks checked below must come from this
    // Navigate and not from the one before it.
    ASSERT_EQ(SetRecord(*rt, kClients, half::kBoth, "junk"_tv), 0);
    EXPECT_EQ(Navigate(*rt, kClients, flags), recstat::kEndOfFile) << flags;
    EXPECT_EQ(Rec(kClients, half::kBoth), kBlank) << flags;
    EXPECT_EQ(LastStatus(*rt, kClients), recstat::kEndOfFile);
  }
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kNew), recstat::kNewRecord);
  EXPECT_EQ(LastStatus(*rt, kClients), recstat::kNewRecord);
}

// The codes go in out of order and the key sorts them: C1, C2 and C3 stand at positions 0, 1 and
// 2. A move that fails blanks the buffer but leaves the position alone, which is why a later call
// can read the same record again.
TEST_F(RecordEngineTest, MovingPastTheEnds) {
  OpenClients();
  for (const char* code : {"C2", "C3", "C1"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  EXPECT_EQ(Code1(), "C3");
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kNext), recstat::kEndOfFile);
  EXPECT_EQ(Rec(kClients, half::kBoth), kBlank);
  EXPECT_EQ(Index(kClients).position, 2u) << "stays on the last record";
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kNext | navflag::kReadNear), recstat::kEndOfFile);
  EXPECT_EQ(Rec(kClients, half::kBoth), kBlank) << "0x02 reads only for status 1";
  // Without flags Navigate does not move. It reads the record at position 2, which the two failed
  // moves left in place.
  EXPECT_EQ(Navigate(*rt, kClients, 0), 0) << "read again";
  EXPECT_EQ(Code1(), "C3");

  ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
  // The two ends differ: before the first record the status is kNotFound, past the last it is
  // kEndOfFile. Since kReadNear reads only for the former, the same flag brings C1 back here but
  // left the buffer blank at the other end.
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kPrevious), recstat::kNotFound);
  EXPECT_EQ(Index(kClients).position, 0u);
  EXPECT_EQ(Rec(kClients, half::kBoth), kBlank);
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kPrevious | navflag::kReadNear), recstat::kNotFound);
  EXPECT_EQ(Code1(), "C1");
  EXPECT_FALSE(RecordChanged(*rt, kClients)) << "both halves hold the record";
  // The position is still 0 after two failed moves backwards, so one step forward gives C2 and not
  // C1.
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kNext), 0);
  EXPECT_EQ(Code1(), "C2");
}

// The keys sort as AA, ABX, ABY, AC at positions 0 to 3. They are inserted in another order, so
// record numbers and positions differ and the map keeps the number of each key.
TEST_F(RecordEngineTest, PrefixSearch) {
  ASSERT_LE(OpenDataFile(*rt, kTiny, openmode::kMakeCurrent), 2);
  std::map<std::string, std::uint32_t> number;
  for (const char* k : {"ABY", "AC", "AA", "ABX"}) {
    ASSERT_EQ(Add(kTiny, {k}), 0);
    number[k] = CurrentRecordNumber(*rt, kTiny);
  }
  struct Case {
    const char* text;
    Equal which;
    // 0 means that a key begins with the text, 1 that none does but a later key exists, and 2 that
    // no key follows the text.
    std::uint16_t status;
    const char* at;  // key of the record at the resulting place, "" past the end
  } cases[] = {
      {"AB", Equal::kFirst, 0, "ABX"},  {"AB", Equal::kLast, 0, "ABY"},
      {"AAZ", Equal::kFirst, 1, "ABX"}, {"AAZ", Equal::kLast, 1, "ABX"},
      {"B", Equal::kFirst, 2, ""},      {"A", Equal::kFirst, 0, "AA"},
      {"A", Equal::kLast, 0, "AC"},     {"AC", Equal::kFirst, 0, "AC"},
      {"", Equal::kFirst, 1, "AA"},     {"ACXYZ", Equal::kFirst, 2, ""},
  };
  // "AB" matches ABX and ABY, so kFirst and kLast part ways at positions 1 and 2. "AAZ" falls
  // between AA and ABX and gives ABX for both. "ACXYZ" is longer than the key and sorts after AC,
  // hence past the end. The empty text counts as not found, yet stands at the first key.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.which == Equal::kFirst ? " first" : " last"));
    ASSERT_EQ(SetRecord(*rt, kTiny, half::kBoth, "zz"_tv), 0);
    SearchResult s = Search(*rt, kTiny, 1, TextValue::Of(c.text), c.which);
    ASSERT_EQ(s.code, 0);
    EXPECT_EQ(s.status, c.status);
    EXPECT_EQ(Index(kTiny).position, s.position);
    if (*c.at) {
      EXPECT_EQ(s.record, number[c.at]);
    } else {
      EXPECT_EQ(s.record, kNoRecord);
      // Past the end, the position equals the number of records, one more than the last valid
      // position 3.
      EXPECT_EQ(s.position, 4u);
    }
    EXPECT_EQ(Rec(kTiny, half::kBoth), "zz zz ") << "a search reads nothing into the buffers";
  }
  // Key 0 finds nothing, even for a text that matches under key 1. A key number above those of the
  // file is an error, and errors come back in code, not in status.
  EXPECT_EQ(Search(*rt, kTiny, 0, "A"_tv, Equal::kFirst).status, recstat::kEndOfFile);
  EXPECT_EQ(Search(*rt, kTiny, 2, "A"_tv, Equal::kFirst).code, rc::kDataOutBound);
}

// Find combines a search with what happens to the buffer. A hit is read without any flag; on a
// miss the flags decide whether the buffer stays, takes the next record or starts a new one.
TEST_F(RecordEngineTest, FindReadsOrStartsANewRecord) {
  ASSERT_LE(OpenDataFile(*rt, kTiny, openmode::kMakeCurrent), 2);
  for (const char* k : {"AA", "ABX", "AC"}) ASSERT_EQ(Add(kTiny, {k}), 0);
  EXPECT_EQ(Find(*rt, kTiny, 1, "AB"_tv, 0), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "ABXABX");
  EXPECT_EQ(Find(*rt, kTiny, 1, "AAZ"_tv, 0), recstat::kNotFound);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "ABXABX") << "without flags the buffer stays";
  EXPECT_EQ(Find(*rt, kTiny, 1, "AAZ"_tv, navflag::kReadNear), recstat::kNotFound);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "ABXABX") << "the next record";
  // Only the current half gets the sought key; the saved half is blank, as the new record has
  // nothing on disk yet.
  EXPECT_EQ(Find(*rt, kTiny, 1, "AAZ"_tv, navflag::kNew), recstat::kNotFound);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "AAZ   ") << "a new record with the sought key";
  // No key follows "Z", so kReadNear has nothing to read and kNew decides the buffer. The status
  // is still end of file, not kNewRecord.
  EXPECT_EQ(Find(*rt, kTiny, 1, "Z"_tv, navflag::kNew | navflag::kReadNear),
            recstat::kEndOfFile);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "Z     ");
  EXPECT_EQ(LastStatus(*rt, kTiny), recstat::kEndOfFile);
  // Find and read only reads when asked to.
  EXPECT_EQ(FindAndRead(*rt, kTiny, 1, "AC"_tv, 0), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "Z     ");
  EXPECT_EQ(FindAndRead(*rt, kTiny, 1, "AC"_tv, navflag::kReadNear), 0);
  EXPECT_EQ(Rec(kTiny, half::kBoth), "AC AC ");
}

// kRepeatedKey is a notice and not a failure: the record is stored all the same, so callers must
// not insert it again. Equal keys keep the order of insertion, which puts "Second" after "First"
// and before C2.
TEST_F(RecordEngineTest, RepeatedKeyIsStoredAfterTheFirst) {
  OpenClients();
  ASSERT_EQ(AddClient("C1", "First"), 0);
  ASSERT_EQ(AddClient("C2", "Other"), 0);
  EXPECT_EQ(AddClient("C1", "Second"), recstat::kRepeatedKey);
  EXPECT_EQ(Index(kClients).n, 3u);
  EXPECT_EQ(Walk(kClients, 1, 2), (std::vector<std::string>{"First", "Second", "Other"}));
  // A file with a field N_LINE never reports a repeated key.
  ASSERT_LE(OpenDataFile(*rt, kLines, openmode::kMakeCurrent), 2);
  ASSERT_EQ(Add(kLines, {"O1", "1", "a"}), 0);
  EXPECT_EQ(Add(kLines, {"O1", "1", "b"}), 0);
}

// A delete marks the record in the buffer and on disk, takes it out of the key lists and puts its
// number on the free list. The next insert takes that number before the file grows.
TEST_F(RecordEngineTest, DeletedNumbersAreReusedWithoutGrowth) {
  OpenClients();
  for (const char* code : {"C1", "C2", "C3"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(Find(*rt, kClients, 1, "C2"_tv, 0), 0);
  std::uint32_t deleted = CurrentRecordNumber(*rt, kClients);
  ASSERT_EQ(DeleteRecord(*rt, kClients, 0), 0);
  EXPECT_EQ(Rec(kClients)[0], kDeletedMark);
  EXPECT_EQ(DiskRecord("clients", deleted, kClientLength)[0], kDeletedMark);
  EXPECT_EQ(Index(kClients).n, 2u);
  EXPECT_EQ(Index(kClients).f, 1u);
  // The size is taken after the delete, so an equal size after the insert shows that C4 was
  // written over the deleted record.
  std::size_t size = Get(DataName("clients")).size();
  ASSERT_EQ(AddClient("C4", "y"), 0);
  EXPECT_EQ(CurrentRecordNumber(*rt, kClients), deleted);
  EXPECT_EQ(Get(DataName("clients")).size(), size);
  EXPECT_EQ(Index(kClients).f, 0u);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C1", "C3", "C4"}));
}

// Once C2 is out of the list, its position belongs to C3. kReadNear reads that record and reports
// kNotFound, so a status of 1 here means that the delete worked and a neighbour was read.
TEST_F(RecordEngineTest, DeleteWithReadNearMovesToTheNextRecord) {
  OpenClients();
  for (const char* code : {"C1", "C2", "C3"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(Find(*rt, kClients, 1, "C2"_tv, 0), 0);
  EXPECT_EQ(DeleteRecord(*rt, kClients, navflag::kReadNear), recstat::kNotFound);
  EXPECT_EQ(Code1(), "C3");
  // C3 was the last record, so nothing moves into its place and the delete reports end of file,
  // although the record is gone.
  EXPECT_EQ(DeleteRecord(*rt, kClients, navflag::kReadNear), recstat::kEndOfFile);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C1"}));
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
  EXPECT_EQ(DeleteRecord(*rt, kClients, 0), 0);
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kTop), recstat::kEndOfFile);
  EXPECT_EQ(DeleteRecord(*rt, kClients, 0), recstat::kEndOfFile) << "nothing to delete";
  // The three deletes that worked each added a number; the one that found no record added none.
  EXPECT_EQ(Index(kClients).f, 3u);
}

TEST_F(RecordEngineTest, SaveChangesMovesOnlyTheChangedKeys) {
  OpenClients();
  ASSERT_EQ(AddClient("C1", "Alpha"), 0);
  ASSERT_EQ(AddClient("C2", "Bravo"), 0);
  ASSERT_EQ(AddClient("C3", "Charlie"), 0);
  ASSERT_EQ(Find(*rt, kClients, 1, "C1"_tv, 0), 0);
  std::uint32_t r = CurrentRecordNumber(*rt, kClients);
  std::vector<std::uint32_t> key1 = List(kClients, 1);
  // Cleared by hand after the inserts, so that the flag shows only what the saves below do to the
  // index.
  Index(kClients).changed = false;

  ASSERT_EQ(SetField(*rt, kClients, 3, "Paris"_tv), 0);  // no key field
  ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
  EXPECT_FALSE(Index(kClients).changed);
  // The third field starts at offset 36, after the 6 characters of the code and the 30 of the
  // name.
  EXPECT_EQ(Trimmed(DiskRecord("clients", r, kClientLength).substr(36)), "Paris");

  ASSERT_EQ(SetField(*rt, kClients, 2, "Zulu"_tv), 0);  // key 2 only
  ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
  EXPECT_TRUE(Index(kClients).changed);
  // Alpha became Zulu, which moves the entry under key 2 only. The list of key 1 must be the same
  // number for number.
  EXPECT_EQ(List(kClients, 1), key1);
  EXPECT_EQ(Walk(kClients, 2, 2), (std::vector<std::string>{"Bravo", "Charlie", "Zulu"}));
  // A second save of the same contents finds the entries by what is on disk.
  ASSERT_EQ(Find(*rt, kClients, 1, "C3"_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kClients, 1, "C0"_tv), 0);
  ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
  ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
  EXPECT_EQ(Walk(kClients, 1, 1), (std::vector<std::string>{"C0", "C1", "C2"}));
  // The third argument picks the field to show: codes in the order of the names Bravo, Charlie,
  // Zulu.
  EXPECT_EQ(Walk(kClients, 2, 1), (std::vector<std::string>{"C2", "C0", "C1"}));
}

TEST_F(RecordEngineTest, SaveChangesKeepsTheRecordCurrent) {
  OpenClients();
  for (const char* code : {"C1", "C2", "C3", "C4"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(Find(*rt, kClients, 1, "C2"_tv, 0), 0);
  ASSERT_EQ(SetField(*rt, kClients, 1, "C9"_tv), 0);
  ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
  // Renaming C2 to C9 takes its entry from position 1 to position 3, behind C4. The position has
  // to follow, or the next read would give another record.
  EXPECT_EQ(Index(kClients).position, 3u);
  ASSERT_EQ(Navigate(*rt, kClients, 0), 0);
  EXPECT_EQ(Code1(), "C9");
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kPrevious), 0);
  EXPECT_EQ(Code1(), "C4");
  // Starting a new record does not move the position off C4, so the save below rewrites C4's
  // record and inserts nothing.
  EXPECT_EQ(Navigate(*rt, kClients, navflag::kNew), recstat::kNewRecord);
  ASSERT_EQ(SetField(*rt, kClients, 1, "C5"_tv), 0);
  EXPECT_EQ(SaveRecordChanges(*rt, kClients), 0) << "changes go to the positioned record";
}

TEST_F(RecordEngineTest, ClosingAFileThatWasOnlyReadWritesNothing) {
  OpenClients();
  for (const char* code : {"C1", "C2"}) ASSERT_EQ(AddClient(code, "x"), 0);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  std::string index = Get(IndexName("clients"));
  // The index takes 8 bytes and then one 4-byte number per record for each of the two keys: 8 + 2
  // * 2 * 4 = 24.
  ASSERT_EQ(index.size(), 8u + 2 * 2 * 4);
  // The inserts and the first close did write, so the counts start afresh here and cover only the
  // session that reads.
  faulty.Reset();
  OpenClients();
  ASSERT_EQ(Navigate(*rt, kClients, navflag::kBottom), 0);
  ASSERT_EQ(Find(*rt, kClients, 2, "x"_tv, 0), 0);
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_EQ(faulty.calls(FaultyFileSystem::Op::kWrite), 0);
  EXPECT_EQ(faulty.calls(FaultyFileSystem::Op::kRename), 0);
  EXPECT_EQ(Get(IndexName("clients")), index);
}

TEST_F(RecordEngineTest, TheSixtyFifthRecordGivesTheListsRoom) {
  OpenClients();
  for (int i = 0; i < 64; ++i) {
    char code[8];
    // The codes run down from K063 to K000, so every insert lands at the front and shifts all
    // entries already in the list.
    std::snprintf(code, sizeof code, "K%03d", 63 - i);
    ASSERT_EQ(AddClient(code, "n"), 0);
  }
  EXPECT_EQ(Index(kClients).key_room, 64u);
  EXPECT_EQ(Get(IndexName("clients")), "") << "nothing written yet";
  // The lists are full at 64 entries. K064 sorts last, so its position must be 64 once the lists
  // have grown.
  ASSERT_EQ(AddClient("K064", "n"), 0);
  EXPECT_EQ(Index(kClients).key_room, 128u);
  EXPECT_EQ(Index(kClients).n, 65u);
  // The room was made by saving the 64 records' index.
  std::string saved = Get(IndexName("clients"));
  EXPECT_EQ(saved.size(), 8u + 64 * 2 * 4);
  EXPECT_EQ(Index(kClients).position, 64u) << "the new record stays current";
  std::vector<std::string> codes = Walk(kClients, 1, 1);
  ASSERT_EQ(codes.size(), 65u);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  EXPECT_EQ(Get(IndexName("clients")).size(), 8u + 65 * 2 * 4);
  // Replacing the index must not leave the file with the "~" suffix behind.
  EXPECT_FALSE(Has(IndexName("clients") + "~"));
}

// The free list has its own room, apart from that of the keys. Deleting 65 of the 70 records takes
// it one past 64, so its room becomes 128.
TEST_F(RecordEngineTest, FreeListRoomOnTheSixtyFifthDelete) {
  OpenClients();
  for (int i = 0; i < 70; ++i) ASSERT_EQ(AddClient("K" + std::to_string(100 + i), "n"), 0);
  for (int i = 0; i < 65; ++i) {
    ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
    ASSERT_EQ(DeleteRecord(*rt, kClients, 0), 0) << i;
  }
  EXPECT_EQ(Index(kClients).f, 65u);
  EXPECT_EQ(Index(kClients).free_room, 128u);
  EXPECT_EQ(Walk(kClients, 1, 1).size(), 5u);
}

// Random inserts, changes and deletes against a model of both keys.
TEST_F(RecordEngineTest, RandomOperationsAgreeWithAModel) {
  OpenClients();
  std::map<std::uint32_t, std::pair<std::string, std::string>> model;  // record -> code, name
  std::uint32_t seed = testing_support::FuzzSeed(99);
  // A linear congruential generator. The result comes from bits 16 to 30, because the low bits of
  // such a generator repeat after very few steps and next() % 2 would simply alternate.
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  auto pad = [](std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  };
  auto check = [&]() {
    std::vector<std::pair<std::string, std::uint32_t>> k1, k2;
    for (const auto& [r, v] : model) {
      k1.push_back({pad(v.first, 6), r});
      // Key 2 is the name followed by the code, both padded to their field widths, so a change of
      // the code alone also moves the entry under key 2.
      k2.push_back({pad(v.second, 30) + pad(v.first, 6), r});
    }
    auto order = [](std::vector<std::pair<std::string, std::uint32_t>> v,
                    const std::vector<std::uint32_t>& list) {
      // Equal keys may stand in any order; compare the key sequence and the sets.
      std::vector<std::string> want, have;
      std::map<std::uint32_t, std::string> key;
      for (auto& [k, r] : v) key[r] = k;
      std::sort(v.begin(), v.end());
      for (auto& [k, r] : v) want.push_back(k);
      // A record number that the model doesn't know turns into a text that no key equals, so a
      // stale index entry makes the comparison fail.
      for (std::uint32_t r : list) have.push_back(key.count(r) ? key[r] : "<unknown>");
      return want == have;
    };
    ASSERT_EQ(Index(kClients).n, model.size());
    EXPECT_TRUE(order(k1, List(kClients, 1)));
    EXPECT_TRUE(order(k2, List(kClients, 2)));
  };
  const int steps = testing_support::FuzzRounds(600);
  for (int step = 0; step < steps; ++step) {
    // Of the ten values, 0 to 4 insert, 5 to 7 change and 8 and 9 delete. With only 50 codes and
    // 20 names, repeated keys are frequent.
    int op = static_cast<int>(next() % 10);
    std::string code = "C" + std::to_string(next() % 50);
    std::string name = "N" + std::to_string(next() % 20);
    // An empty model also inserts, as there is no record to pick and next() % model.size() would
    // divide by zero.
    if (op < 5 || model.empty()) {
      Code c = AddClient(code, name);
      ASSERT_TRUE(c == 0 || c == recstat::kRepeatedKey) << c;
      model[CurrentRecordNumber(*rt, kClients)] = {code, name};
    } else {
      // The record is reached through either key, so saves and deletes start from positions in
      // both lists. skip is at most size - 1, so the steps never pass the end.
      ASSERT_EQ(SetCurrentKey(*rt, kClients, 1 + next() % 2), 0);
      ASSERT_EQ(Navigate(*rt, kClients, navflag::kTop), 0);
      std::uint32_t skip = next() % model.size();
      for (std::uint32_t i = 0; i < skip; ++i)
        ASSERT_EQ(Navigate(*rt, kClients, navflag::kNext), 0);
      std::uint32_t r = CurrentRecordNumber(*rt, kClients);
      ASSERT_TRUE(model.count(r));
      if (op < 8) {
        ASSERT_EQ(SetField(*rt, kClients, 1, TextValue::Of(code)), 0);
        if (op == 7) {
          ASSERT_EQ(SetField(*rt, kClients, 2, TextValue::Of(name)), 0);
        }
        ASSERT_EQ(SaveRecordChanges(*rt, kClients), 0);
        model[r].first = code;
        if (op == 7) model[r].second = name;
        // A changed key moves the index entries only; the record keeps its number and stays
        // current.
        EXPECT_EQ(CurrentRecordNumber(*rt, kClients), r);
      } else {
        ASSERT_EQ(DeleteRecord(*rt, kClients, 0), 0);
        model.erase(r);
      }
    }
    if (step % 50 == 0) check();
  }
  check();
  // The same after the index went to disk and came back.
  ASSERT_EQ(CloseDataFile(*rt, kClients), 0);
  OpenClients();
  check();
  for (const auto& [r, v] : model)
    EXPECT_EQ(DiskRecord("clients", r, kClientLength).substr(0, 6), pad(v.first, 6));
}

}  // namespace
}  // namespace vendalo
