#include "lang/typed_arrays.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/runtime.h"

namespace vendalo {
namespace {

class TypedArraysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(ta.Create(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(ta.Release(), 0);
    EXPECT_EQ(rt.ReleaseCoreStores(), 0);
  }
  std::uint32_t U32(std::uint16_t k, std::uint16_t i) {
    const void* p = ta.Get(k, i);
    EXPECT_NE(p, nullptr) << k << "/" << i;
    std::uint32_t v = 0;
    if (p) std::memcpy(&v, p, 4);
    return v;
  }
  Code PutU32(std::uint16_t k, std::uint16_t i, std::uint32_t v) { return ta.Put(k, i, &v, 4); }
  std::uint16_t Live() { return rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive); }

  Runtime rt;
  TypedArrays& ta = rt.store<TypedArrays>();
};

TEST_F(TypedArraysTest, PutCreatesAndGrowsWithZeros) {
  EXPECT_EQ(ta.Count(3), 0);
  EXPECT_EQ(ta.Width(3), 0);
  EXPECT_EQ(ta.Get(3, 0), nullptr);
  std::uint16_t live = Live();
  ASSERT_EQ(PutU32(3, 0, 11), 0);
  EXPECT_EQ(Live(), live + 1);
  EXPECT_EQ(ta.Count(3), 1);
  EXPECT_EQ(ta.Width(3), 4);
  ASSERT_EQ(PutU32(3, 5, 66), 0);
  EXPECT_EQ(ta.Count(3), 6);
  for (std::uint16_t i = 1; i < 5; ++i) EXPECT_EQ(U32(3, i), 0u) << i;
  EXPECT_EQ(U32(3, 0), 11u);
  EXPECT_EQ(U32(3, 5), 66u);
  EXPECT_EQ(ta.Get(3, 6), nullptr);
  ASSERT_EQ(ta.Put(3, 2, nullptr, 4), 0);  // null bytes: a zeroed element
  EXPECT_EQ(U32(3, 2), 0u);
}

TEST_F(TypedArraysTest, PutRefusals) {
  ASSERT_EQ(PutU32(1, 0, 1), 0);
  std::uint16_t two = 2;
  struct Case {
    std::uint16_t k, index, width;
    Code code;
  } cases[] = {
      {1, 0, 2, rc::kStructMemError},       // width differs
      {1, 9, 8, rc::kStructMemError},
      {24, 0, 2, rc::kStructMemError},      // no such slot
      {2, 0, 0, rc::kStructMemError},       // zero width
      {2, 0xFFFF, 2, rc::kStructMemError},  // count would not fit in 16 bits
  };
  for (const Case& c : cases) {
    std::uint64_t buf = 0;
    EXPECT_EQ(ta.Put(c.k, c.index, &buf, c.width), c.code) << c.k << "/" << c.index;
  }
  EXPECT_EQ(ta.Count(1), 1);
  EXPECT_EQ(ta.Count(2), 0);
  EXPECT_EQ(ta.Put(2, 0, &two, 2), 0);  // the refused slot is still usable
}

TEST_F(TypedArraysTest, GrowthKeepsEveryElement) {
  for (std::uint32_t i = 0; i < 3000; ++i) {
    std::uint16_t at = 0;
    ASSERT_EQ(ta.Append(4, &i, 4, &at), 0);
    ASSERT_EQ(at, i);
  }
  EXPECT_EQ(ta.Count(4), 3000);
  for (std::uint16_t i = 0; i < 3000; ++i) ASSERT_EQ(U32(4, i), i);
  // Still one data block for the slot (old blocks were returned).
  EXPECT_LE(Live(), 5);
}

TEST_F(TypedArraysTest, GrowthFailureLeavesTheArrayAsItWas) {
  for (std::uint32_t i = 0; i < 8; ++i) ASSERT_EQ(PutU32(9, i, i + 1), 0);
  // Fill the block table so that the next growth cannot get a block.
  std::vector<void*> fillers;
  while (void* p = rt.blocks().Allocate(77, 8, 0)) fillers.push_back(p);
  EXPECT_EQ(PutU32(9, 100, 5), rc::kOutOfMemory);
  EXPECT_EQ(PutU32(5, 0, 5), rc::kOutOfMemory);  // a new typed array cannot start either
  EXPECT_EQ(ta.Count(5), 0);
  EXPECT_EQ(ta.Count(9), 8);
  for (std::uint16_t i = 0; i < 8; ++i) EXPECT_EQ(U32(9, i), i + 1u);
  for (void* p : fillers) ASSERT_EQ(rt.blocks().Free(77, p), 0);
  EXPECT_EQ(PutU32(9, 100, 5), 0);
}

TEST_F(TypedArraysTest, DeleteMovesDownAndFreesTheLast) {
  for (std::uint32_t i = 0; i < 4; ++i) ASSERT_EQ(PutU32(10, i, 10 + i), 0);
  std::uint16_t live = Live();
  ASSERT_EQ(ta.Delete(10, 1), 0);
  EXPECT_EQ(ta.Count(10), 3);
  EXPECT_EQ(U32(10, 0), 10u);
  EXPECT_EQ(U32(10, 1), 12u);
  EXPECT_EQ(U32(10, 2), 13u);
  EXPECT_EQ(ta.Delete(10, 7), 0);  // beyond the count: nothing
  EXPECT_EQ(ta.Count(10), 3);
  ASSERT_EQ(ta.Delete(10, 2), 0);
  ASSERT_EQ(ta.Delete(10, 0), 0);
  ASSERT_EQ(ta.Delete(10, 0), 0);
  EXPECT_EQ(ta.Count(10), 0);
  EXPECT_EQ(ta.Width(10), 0);
  EXPECT_EQ(Live(), live - 1);
  std::uint16_t w2 = 9;
  EXPECT_EQ(ta.Put(10, 0, &w2, 2), 0);  // a freed typed array takes any width
  EXPECT_EQ(ta.Delete(24, 0), rc::kStructMemError);
}

TEST_F(TypedArraysTest, TruncateKeepsTheFirstElements) {
  for (std::uint32_t i = 0; i < 6; ++i) ASSERT_EQ(PutU32(8, i, i), 0);
  ASSERT_EQ(ta.Truncate(8, 9), 0);
  EXPECT_EQ(ta.Count(8), 6);
  ASSERT_EQ(ta.Truncate(8, 2), 0);
  EXPECT_EQ(ta.Count(8), 2);
  // Growing again gives zeros, not the old elements.
  ASSERT_EQ(PutU32(8, 4, 44), 0);
  EXPECT_EQ(U32(8, 2), 0u);
  EXPECT_EQ(U32(8, 3), 0u);
  std::uint16_t live = Live();
  ASSERT_EQ(ta.Truncate(8, 0), 0);
  EXPECT_EQ(Live(), live - 1);
  EXPECT_EQ(ta.Truncate(30, 0), rc::kStructMemError);
}

TEST_F(TypedArraysTest, PointerListEntriesFollowTheirRecords) {
  const std::uint16_t k = tarray::kPrograms;
  EXPECT_EQ(TypedArrays::PointerEntries(k), 4);
  EXPECT_EQ(TypedArrays::PointerEntries(4), 0);
  std::uint32_t r[] = {100, 101, 102, 103, 104};
  EXPECT_EQ(ta.InsertRecord(k, &r[0], 4), 0);
  EXPECT_EQ(ta.InsertRecord(k, &r[1], 4, 2), 2);
  EXPECT_EQ(ta.InsertRecord(k, &r[2], 4, 2), TypedArrays::kNoEntry);  // entry in use
  EXPECT_EQ(ta.InsertRecord(k, &r[2], 4, 4), TypedArrays::kNoEntry);  // no such entry
  EXPECT_EQ(ta.InsertRecord(k, &r[2], 4), 1);
  EXPECT_EQ(ta.InsertRecord(k, &r[3], 4), 3);
  EXPECT_EQ(ta.InsertRecord(k, &r[4], 4), TypedArrays::kNoEntry);  // all four taken
  EXPECT_EQ(ta.Count(k), 4);
  EXPECT_EQ(ta.Count(tarray::kFirstPointerList + k), 4);

  auto resolved = [&](std::uint16_t e) {
    const void* p = ta.Resolve(k, e);
    std::uint32_t v = 0;
    if (p) std::memcpy(&v, p, 4);
    return v;
  };
  EXPECT_EQ(resolved(0), 100u);
  EXPECT_EQ(resolved(2), 101u);
  EXPECT_EQ(resolved(1), 102u);
  EXPECT_EQ(resolved(3), 103u);

  // Growing the typed array moves its data; the entries still resolve.
  for (std::uint32_t i = 0; i < 500; ++i) ASSERT_EQ(ta.Append(k, &i, 4), 0);
  EXPECT_EQ(resolved(3), 103u);

  // Removing a record frees its entry and keeps the others in step.
  ASSERT_EQ(ta.RemoveRecord(k, 2), 0);
  EXPECT_EQ(ta.EntryIndex(k, 2), TypedArrays::kNoEntry);
  EXPECT_EQ(ta.Resolve(k, 2), nullptr);
  EXPECT_EQ(resolved(0), 100u);
  EXPECT_EQ(resolved(1), 102u);
  EXPECT_EQ(resolved(3), 103u);
  EXPECT_EQ(ta.RemoveRecord(k, 2), 0);  // already free
  EXPECT_EQ(ta.RemoveRecord(k, 9), rc::kStructMemError);

  // A plain delete of an earlier element keeps the entries in step too.
  ASSERT_EQ(ta.Delete(k, 0), 0);
  EXPECT_EQ(ta.EntryIndex(k, 0), TypedArrays::kNoEntry);
  EXPECT_EQ(resolved(1), 102u);
  EXPECT_EQ(resolved(3), 103u);
  EXPECT_EQ(ta.InsertRecord(k, &r[4], 4), 0);  // the first free entry again
  EXPECT_EQ(resolved(0), 104u);

  // Truncating drops the entries of the removed records.
  ASSERT_EQ(ta.Truncate(k, 1), 0);
  EXPECT_EQ(resolved(1), 102u);
  EXPECT_EQ(ta.EntryIndex(k, 3), TypedArrays::kNoEntry);
  EXPECT_EQ(ta.EntryIndex(k, 0), TypedArrays::kNoEntry);
}

TEST_F(TypedArraysTest, InsertRecordNeedsAPointerList) {
  std::uint32_t v = 1;
  EXPECT_EQ(ta.InsertRecord(4, &v, 4), TypedArrays::kNoEntry);
  EXPECT_EQ(ta.InsertRecord(23, &v, 4), TypedArrays::kNoEntry);
  EXPECT_EQ(ta.Count(4), 0);
  EXPECT_EQ(ta.Resolve(4, 0), nullptr);
}

TEST(TypedArraysLifecycle, ReleaseFreesEverything) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  TypedArrays& ta = rt.store<TypedArrays>();
  EXPECT_EQ(ta.Put(0, 0, "x", 1), rc::kStructMemError);  // not created yet
  ASSERT_EQ(ta.Create(), 0);
  EXPECT_EQ(ta.Create(), rc::kUndefWarning);
  for (std::uint16_t k = 0; k < tarray::kSlots; ++k) ASSERT_EQ(ta.Put(k, k, "abc", 3), 0);
  ASSERT_EQ(ta.Release(), 0);
  EXPECT_FALSE(ta.exists());
  EXPECT_EQ(ta.Count(0), 0);
  EXPECT_EQ(rt.ReleaseCoreStores(), 0);
}

}  // namespace
}  // namespace vendalo
