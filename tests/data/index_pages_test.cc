// The paged key lists of an index in memory: inserts and removals
// anywhere in lists of several pages (rings) and a tail, against a plain
// vector, and flattening back to the array the index file is written from.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "data/index_file.h"

namespace vendalo {
namespace {

// An index over a plain vector (the lists of two keys and a free list),
// laid out as the engine's block is: lists, free list, heads (all 0).
struct PagedLists {
  std::vector<std::uint32_t> block;
  FileIndex index;
  PagedLists(std::uint16_t keys, std::uint32_t key_room) {
    const std::uint32_t free_room = 64;
    block.assign(static_cast<std::size_t>(keys) * key_room + free_room +
                     static_cast<std::size_t>(keys) * (key_room >> kIndexPageShift),
                 0xFFFFFFFFu);
    index.key_count = keys;
    index.key_room = key_room;
    index.free_room = free_room;
    index.lists = block.data();
    for (std::uint16_t k = 1; k <= keys; ++k)
      for (std::uint32_t p = 0; p < index.pages(); ++p) index.heads(k)[p] = 0;
  }
  std::vector<std::uint32_t> List(std::uint16_t k, std::uint32_t count) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < count; ++i) out.push_back(index.entry(k, i));
    return out;
  }
};

struct PageCase {
  const char* what;
  std::uint32_t key_room;
  std::uint32_t fill;  // entries put in first, in order
  int operations;      // random inserts and removals after that
};

class IndexPagesTest : public testing::TestWithParam<PageCase> {};

TEST_P(IndexPagesTest, RandomEditsAgreeWithAPlainList) {
  const PageCase& c = GetParam();
  PagedLists lists(2, c.key_room);
  FileIndex& index = lists.index;
  // Key 1 gets the edits at random places, key 2 the same edits at the
  // mirrored place, so that both lists and their pages differ.
  std::vector<std::uint32_t> model1, model2;
  std::uint32_t next = 0;
  for (; next < c.fill; ++next) {
    InsertEntry(&index, 1, next, next, next);
    InsertEntry(&index, 2, next, 0, next);
    model1.push_back(next);
    model2.insert(model2.begin(), next);
  }
  std::mt19937 rng(c.key_room * 31 + c.fill);
  for (int op = 0; op < c.operations; ++op) {
    const std::uint32_t count = static_cast<std::uint32_t>(model1.size());
    const bool insert = count == 0 || (count < c.key_room && rng() % 2 == 0);
    if (insert) {
      std::uint32_t at = rng() % (count + 1);
      InsertEntry(&index, 1, count, at, next);
      InsertEntry(&index, 2, count, count - at, next);
      model1.insert(model1.begin() + at, next);
      model2.insert(model2.begin() + (count - at), next);
      ++next;
    } else {
      std::uint32_t at = rng() % count;
      RemoveEntry(&index, 1, count, at);
      RemoveEntry(&index, 2, count, count - 1 - at);
      model1.erase(model1.begin() + at);
      model2.erase(model2.begin() + (count - 1 - at));
    }
    if (op % 97 == 0) {
      ASSERT_EQ(lists.List(1, static_cast<std::uint32_t>(model1.size())), model1) << "op " << op;
      ASSERT_EQ(lists.List(2, static_cast<std::uint32_t>(model2.size())), model2) << "op " << op;
    }
  }
  const std::uint32_t count = static_cast<std::uint32_t>(model1.size());
  EXPECT_EQ(lists.List(1, count), model1);
  EXPECT_EQ(lists.List(2, count), model2);
  // Every record is found at its place, and a missing one is not.
  for (std::uint32_t i = 0; i < count; i += 1 + count / 50) {
    EXPECT_EQ(FindEntry(index, 1, count, model1[i]), i);
    EXPECT_EQ(FindEntry(index, 2, count, model2[i]), i);
  }
  EXPECT_EQ(FindEntry(index, 1, count, next + 1), count);
  // Flat again: the rooms are plain arrays in key order.
  FlattenLists(&index);
  EXPECT_FALSE(index.rotated);
  EXPECT_EQ(std::vector<std::uint32_t>(index.key_list(1), index.key_list(1) + count), model1);
  EXPECT_EQ(std::vector<std::uint32_t>(index.key_list(2), index.key_list(2) + count), model2);
  EXPECT_EQ(lists.List(1, count), model1);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, IndexPagesTest,
    testing::Values(PageCase{"TailOnly", 640, 100, 2000},
                    PageCase{"OnePageNoTail", kIndexPageEntries, 0, 4000},
                    PageCase{"PagesAndATail", 3 * kIndexPageEntries + 192, 1500, 6000},
                    PageCase{"FullToTheLastEntry", 2 * kIndexPageEntries + 64,
                             2 * kIndexPageEntries + 60, 3000},
                    PageCase{"ManyPagesNoTail", 8 * kIndexPageEntries, 7000, 5000}),
    [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vendalo
