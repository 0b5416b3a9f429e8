/*
 * Exercises the core stores that a Runtime owns, from raw blocks through temporaries to the string
 * lists, and then the hook table and the error record and detail. The stack and string tests share
 * a fixture with a deliberately small result stack, so a handful of pushes reaches its limits.
 * String operations draw temporaries from that same stack, which is why some string tests also
 * watch its top. Stores have to be created before use, and sizes are configured ahead of that.
 * Most refusals are followed by a check that the store still holds what it held before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/runtime.h"

namespace vendalo {
namespace {

TEST(MemoryBlocks, GuardOwnerAndRegistration) {
  MemoryBlocks mb;
  ASSERT_EQ(mb.Create(), 0);
  EXPECT_EQ(mb.Create(), rc::kUndefWarning);
  auto* p = static_cast<unsigned char*>(mb.Allocate(3, 16, 0xAB));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[15], 0xAB);
  EXPECT_EQ(std::memcmp(p + 16, MemoryBlocks::kGuard, 4), 0);
  // A refused Free must leave the block registered, since the same pointer is freed again below.
  EXPECT_EQ(mb.Free(4, p), rc::kInternalError);  // wrong owner: kept
  p[16] = 'x';                                   // overrun past the end
  EXPECT_EQ(mb.Free(3, p), rc::kMemoryOverflow);
  EXPECT_EQ(mb.CountLive(0, 64, MemoryBlocks::CountKind::kLive), 1);
  // Putting back the first guard byte, which is 0, makes the block freeable again. The overrun was
  // reported without giving the block up, so the count above was still 1.
  p[16] = 0;
  EXPECT_EQ(mb.Free(3, p), 0);
  int local;
  EXPECT_EQ(mb.Free(3, &local), rc::kMemoryAllocError);
  // All 64 slots are free again: neither the refused calls nor the address that was never
  // allocated used one up.
  EXPECT_EQ(mb.CountLive(0, 64, MemoryBlocks::CountKind::kFree), 64);
}

TEST(MemoryBlocks, ReleaseAllReportsHighestOwnerUnlessForced) {
  MemoryBlocks mb;
  mb.Configure(4, 0xFFFF);
  ASSERT_EQ(mb.Create(), 0);
  ASSERT_NE(mb.Allocate(1, 8, 0), nullptr);
  ASSERT_NE(mb.Allocate(7, 8, 0), nullptr);
  // Without force, live blocks stop the release and the highest of their owners, 7 out of 1 and 7,
  // is returned. Both blocks stay, so the four-slot table takes just two more.
  EXPECT_EQ(mb.ReleaseAll(false), 7);
  EXPECT_TRUE(mb.exists());
  EXPECT_NE(mb.Allocate(2, 8, 0), nullptr);
  EXPECT_NE(mb.Allocate(2, 8, 0), nullptr);
  EXPECT_EQ(mb.Allocate(2, 8, 0), nullptr);  // table full
  EXPECT_EQ(mb.ReleaseAll(true), 0);
  EXPECT_FALSE(mb.exists());
}

TEST(MemoryBlocks, WriteIntoChecksBounds) {
  MemoryBlocks mb;
  ASSERT_EQ(mb.Create(), 0);
  char* p = static_cast<char*>(mb.Allocate(3, 4, 0));
  // Offset 1 plus 3 bytes ends exactly at the block's 4 bytes and fits; offset 2 would end at 5.
  // An address outside any registered block gets the same code as an overrun.
  EXPECT_EQ(mb.WriteInto(p, 1, "abc"_tv), 0);
  EXPECT_EQ(std::string(p + 1, 3), "abc");
  EXPECT_EQ(mb.WriteInto(p, 2, "abc"_tv), rc::kDataOutBound);
  int x;
  EXPECT_EQ(mb.WriteInto(&x, 0, "a"_tv), rc::kDataOutBound);
}

class ResultStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The stack gets 8 slots here, and this has to come before the stores are created.
    rt.blocks().Configure(0xFFFF, 8);
    ASSERT_EQ(rt.CreateCoreStores(), 0);
  }
  Runtime rt;
};

TEST_F(ResultStackTest, CapacityMinusOneTemporaries) {
  ResultStack& rs = rt.results();
  for (int i = 0; i < 7; ++i) ASSERT_TRUE(rs.PushBytes(0, 0).present()) << i;
  // One slot of the 8 stays unused, so the eighth push fails even for a single byte. The error
  // travels in the missing value's code, and the top stays at 7.
  TextValue t = rs.PushBytes(1, 0);
  EXPECT_TRUE(t.missing());
  EXPECT_EQ(t.code(), rc::kOutOfMemory);
  EXPECT_EQ(rs.top(), 7);
  rs.ReleaseTo(0);
  EXPECT_EQ(rs.top(), 0);
}

TEST_F(ResultStackTest, BytesRunOut) {
  ResultStack& rs = rt.results();
  ASSERT_TRUE(rs.PushBytes(4000, 0).present());
  std::uint16_t top = rs.top();
  // Slots are still free here, so it is the bytes that run out: 4000 + 4192 is exactly 8192, and
  // reaching that total is already too much.
  EXPECT_EQ(rs.PushBytes(8192 - 4000, 0).code(), rc::kOutOfMemory);
  EXPECT_EQ(rs.top(), top);
}

TEST_F(ResultStackTest, ReturnTextCopiesOverlappingSource) {
  ResultStack& rs = rt.results();
  std::uint16_t m = rs.TakeMark();
  rs.PushCopy("0123456789"_tv);
  TextValue b = rs.PushCopy("hello world"_tv);
  // The source lies in a temporary above the mark, which this call releases, so its bytes have to
  // survive the move down. One entry is left above the mark.
  TextValue r = rs.ReturnText(m, TextValue(b.ptr + 6, 5));
  EXPECT_TRUE(r.Is("world"));
  EXPECT_EQ(rs.top(), m + 1);
}

TEST_F(ResultStackTest, KeepTextsKeepsOrder) {
  ResultStack& rs = rt.results();
  std::uint16_t m = rs.TakeMark();
  rs.PushCopy("junk"_tv);
  TextValue a = rs.PushCopy("first"_tv);
  rs.PushCopy("more junk"_tv);
  TextValue b = rs.PushCopy("second"_tv);
  // The values go in by address and are read back through the same variables. Four temporaries
  // shrink to the two named, in the order given.
  ASSERT_EQ(rs.KeepTexts(m, {&a, &b}), 0);
  EXPECT_TRUE(a.Is("first"));
  EXPECT_TRUE(b.Is("second"));
  EXPECT_EQ(rs.top(), m + 2);
}

TEST_F(ResultStackTest, NumbersAndMarkGuard) {
  ResultStack& rs = rt.results();
  std::uint16_t m = rs.TakeMark();
  {
    ResultMark guard(rs);
    EXPECT_EQ(ResultStack::AsNumber(rs.PushNumber(-42)), -42);
    // An empty value reads as 0, while a length that is no number's, such as 3 bytes, reads as -1.
    EXPECT_EQ(ResultStack::AsNumber(rs.PushBytes(0, 0)), 0);
    EXPECT_EQ(ResultStack::AsNumber(rs.PushBytes(3, 0)), -1);
  }
  EXPECT_EQ(rs.top(), m);
}

class StringAreaTest : public ResultStackTest {};

TEST_F(StringAreaTest, SetPastEndCreatesEmptyStrings) {
  StringArea& sa = rt.strings();
  ASSERT_EQ(sa.Set(3, 5, "five"_tv), 0);
  EXPECT_EQ(sa.Count(3), 6);
  EXPECT_TRUE(sa.Get(3, 2).Is(""));
  EXPECT_TRUE(sa.Get(3, 5).Is("five"));
  ASSERT_EQ(sa.Set(1, 0, "one"_tv), 0);  // earlier list shifts later lists
  ASSERT_EQ(sa.Set(3, 5, "FIVE!"_tv), 0);
  EXPECT_TRUE(sa.Get(3, 5).Is("FIVE!"));
  EXPECT_TRUE(sa.Get(1, 0).Is("one"));
  // Only text counts: 3 bytes of "one" and 5 of "FIVE!". The replaced "five" gives its 4 bytes
  // back and the empty strings take none.
  EXPECT_EQ(sa.used_bytes(), 8);
}

// Random sets (also past the end), deletes and pops over a few lists,
// against a model of the lists; every string reads back as the model has it
// and the change count of a list moves exactly when it is changed.
TEST_F(StringAreaTest, AgreesWithAModelOfItsLists) {
  StringArea& sa = rt.strings();
  const std::uint16_t lists[] = {0, 1, 12, 13, 35, 38};
  std::vector<std::vector<std::string>> model(StringArea::kLists);
  // The fixed seed repeats the same sequence on each run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(7);
  for (int step = 0; step < 4000; ++step) {
    const std::uint16_t k = lists[rng() % 6];
    auto& m = model[k];
    const std::uint32_t before = sa.Changes(k);
    const unsigned pick = rng() % 10;
    bool changed = true;
    if (pick < 6) {
      // The index reaches up to two past the next free one, so a set may have to create empty
      // strings in between, as resize does in the model.
      const auto i = static_cast<std::uint16_t>(rng() % (m.size() + 3));
      const std::string text(rng() % 12, static_cast<char>('a' + rng() % 26));
      ASSERT_EQ(sa.Set(k, i, TextValue::Of(text)), 0);
      if (i >= m.size()) m.resize(i + 1u);
      m[i] = text;
    } else if (pick < 8 && !m.empty()) {
      const auto i = static_cast<std::uint16_t>(rng() % m.size());
      ASSERT_EQ(sa.Delete(k, i), 0);
      m.erase(m.begin() + i);
    } else if (!m.empty()) {
      ASSERT_EQ(sa.Pop(k), 0);
      // Lists from 37 up drop their first string on a pop, the others their last; of the lists
      // used here only 38 is such a queue.
      if (k >= 37)
        m.erase(m.begin());
      else
        m.pop_back();
    } else {
      changed = false;
    }
    // A set counts as a change even when the new text equals the old one.
    if (changed) {
      EXPECT_NE(sa.Changes(k), before) << "list " << k << " step " << step;
    }
    // Every list is compared, not just the changed one, because a change in one list can shift the
    // text of later lists.
    for (std::uint16_t j : lists) {
      ASSERT_EQ(sa.Count(j), model[j].size()) << "list " << j << " step " << step;
      for (std::uint16_t i = 0; i < model[j].size(); ++i)
        ASSERT_EQ(sa.Get(j, i).str(), model[j][i]) << "list " << j << "." << i << " step " << step;
    }
  }
}

TEST_F(StringAreaTest, StacksAndQueues) {
  StringArea& sa = rt.strings();
  for (auto t : {"a"_tv, "b"_tv, "c"_tv}) {
    ASSERT_EQ(sa.Append(36, t), 0);
    ASSERT_EQ(sa.Append(37, t), 0);
  }
  EXPECT_TRUE(sa.Top(36).Is("c"));
  EXPECT_TRUE(sa.Top(37).Is("a"));
  ASSERT_EQ(sa.Pop(36), 0);
  ASSERT_EQ(sa.Pop(37), 0);
  EXPECT_TRUE(sa.Top(36).Is("b"));
  EXPECT_TRUE(sa.Top(37).Is("b"));
  EXPECT_TRUE(sa.PopValue(37).Is("b"));
  ASSERT_EQ(sa.Truncate(36, 0), 0);
  EXPECT_EQ(sa.Count(36), 0);
  EXPECT_EQ(sa.Delete(36, 0), 0);  // empty list: accepted
}

// A pop value that cannot finish leaves nothing behind: no copy above the
// caller's mark, and the list as it was.
TEST_F(StringAreaTest, PopValueThatFailsLeavesTheStackAndListAlone) {
  StringArea& sa = rt.strings();
  ResultStack& rs = rt.results();
  ASSERT_EQ(sa.Append(36, "x"_tv), 0);
  // One free slot: the copy of the top fits, the pop's own temporary not.
  while (rs.top() < rs.capacity() - 2) ASSERT_TRUE(rs.PushBytes(0, 0).present());
  // With a capacity of 8 the loop stops at a top of 6, and only the seventh slot can still be
  // taken.
  const std::uint16_t mark = rs.TakeMark();
  TextValue v = sa.PopValue(36);
  EXPECT_EQ(v.code(), rc::kOutOfMemory);
  EXPECT_EQ(rs.top(), mark);
  EXPECT_EQ(sa.Count(36), 1);
  EXPECT_TRUE(sa.Top(36).Is("x"));
}

TEST_F(StringAreaTest, SetFromOwnTextIsSafe) {
  StringArea& sa = rt.strings();
  ASSERT_EQ(sa.Set(5, 0, "abcdef"_tv), 0);
  ASSERT_EQ(sa.Set(5, 1, "X"_tv), 0);
  TextValue v = sa.Get(5, 0);
  // The new text is a piece of the string being replaced, so it must not be lost while the string
  // shrinks from 6 bytes to 3 and "X" moves.
  ASSERT_EQ(sa.Set(5, 0, TextValue(v.ptr + 2, 3)), 0);
  EXPECT_TRUE(sa.Get(5, 0).Is("cde"));
  EXPECT_TRUE(sa.Get(5, 1).Is("X"));
}

TEST_F(StringAreaTest, LimitsAreStrict) {
  StringArea& sa = rt.strings();
  ASSERT_EQ(sa.Set(20, 2046, ""_tv), 0);  // 2047 strings in use
  EXPECT_EQ(sa.Set(21, 0, ""_tv), rc::kStrOutBound);
  EXPECT_EQ(rt.error().code, rc::kLoadStrError);  // a full area records 156
  EXPECT_EQ(rt.error().module, module::kStringAssign);
  // The first error is kept until cleared, so without this the bad list below would still show the
  // earlier code.
  ClearErrorRecord(rt);
  // Emptying the list makes room, so the next refusal can only come from the list number.
  ASSERT_EQ(sa.Truncate(20, 0), 0);
  EXPECT_EQ(sa.Set(40, 0, "x"_tv), rc::kStrOutBound);
  EXPECT_EQ(rt.error().code, rc::kStrOutBound);  // a bad list records 159
  EXPECT_EQ(rt.error().module, module::kDynStrings);
}

TEST_F(StringAreaTest, ByteLimitIsStrict) {
  Runtime big;  // default 128 slots: room for the 60000-byte copy
  ASSERT_EQ(big.CreateCoreStores(), 0);
  StringArea& sa = big.strings();
  std::string chunk(60000, 'x');
  ASSERT_EQ(sa.Set(0, 0, TextValue::Of(chunk)), 0);
  // Together with the first chunk this fills the capacity exactly, which is refused; one byte less
  // is accepted.
  std::string rest(StringArea::kTextCapacity - 60000, 'y');
  EXPECT_EQ(sa.Set(0, 1, TextValue::Of(rest)), rc::kStrOutBound);
  EXPECT_EQ(big.error().code, rc::kLoadStrError);
  rest.pop_back();
  ClearErrorRecord(big);
  EXPECT_EQ(sa.Set(0, 1, TextValue::Of(rest)), 0);
}

TEST(Runtime, ShutdownReportsLeakedOwner) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  ASSERT_NE(rt.blocks().Allocate(10, 8, 0), nullptr);
  // The result names the owner of the block still allocated, 10, and is 0 when nothing is left
  // over.
  EXPECT_EQ(rt.ReleaseCoreStores(), 10);
  Runtime clean;
  ASSERT_EQ(clean.CreateCoreStores(), 0);
  EXPECT_EQ(clean.ReleaseCoreStores(), 0);
}

TEST(HookTable, Bounds) {
  HookTable h;
  // The unary plus turns the lambda into a plain function pointer, which can be stored and
  // compared.
  auto fn = +[] {};
  // Set returns the index it filled, or 255 when the index is past 24.
  EXPECT_EQ(h.Set(25, fn), 255);
  EXPECT_EQ(h.Get(25), nullptr);
  EXPECT_EQ(h.Set(24, fn), 24);
  EXPECT_EQ(h.Get(24), fn);
  EXPECT_EQ(h.Get(0), nullptr);
}

TEST(ErrorRecord, FirstErrorWins) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  // The last argument comes straight back, so a caller can record an error and return its own
  // result in one statement.
  EXPECT_EQ(RecordError(rt, 1, 2, 156, 7), 7);
  (void)RecordError(rt, 1, 18, 164, 0);
  EXPECT_EQ(rt.error().code, 156);
  ClearErrorRecord(rt);
  (void)RecordError(rt, 1, 18, 124, 0);
  // Code 124 is not recorded even though the record is empty, so it cannot block the 164 that
  // follows.
  EXPECT_EQ(rt.error().code, 0);
  (void)RecordError(rt, 1, 18, 164, 0);
  EXPECT_EQ(rt.error().code, 164);
  EXPECT_EQ(rt.error().module, 18);
}

TEST(ErrorDetail, AppendCutsBeforeLastCarriageReturns) {
  Runtime rt;
  ASSERT_EQ(rt.CreateCoreStores(), 0);
  std::string d(1500, 'a');
  d[500] = '\r';
  d[1100] = '\r';
  (void)SetErrorDetail(rt, 0, TextValue::Of(d));
  (void)SetErrorDetail(rt, 0, "next"_tv, true);
  // The cut falls at the carriage return at 500, not the later one at 1100, leaving 500 characters
  // plus the 6 of the line break and "next".
  EXPECT_EQ(ErrorDetail(rt).str(), d.substr(0, 500) + "\r\nnext");
}

}  // namespace
}  // namespace vendalo
