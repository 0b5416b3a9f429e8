/*
 * Pins down how lists held in one text are counted, read, searched, changed and split, with the
 * separator chosen by the caller. Quotes hide separators except when the separator is NUL, and
 * fields are numbered from 1, which leaves 0 free to mean not found. The first tests need no
 * runtime and check numbers and views. The later ones run on a fixture whose result stack receives
 * new texts: a test takes a mark, makes the call, compares the stack top with the mark and
 * releases the slots.
 */
#include "core/list_ops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

// The count is the number of separators outside quotes plus one, but an empty list has 0 fields,
// not 1. So "a,b," counts 3 because of the empty field after the last comma. In the row with
// double quotes the lone ' is plain text, since a section ends only at the quote that opened it.
TEST(ListCount, Cases) {
  struct Case {
    std::string list;
    char s;
    std::uint16_t want;
  } cases[] = {
      {"", ',', 0},
      {"a", ',', 1},
      {"a,b", ',', 2},
      {"a,b,", ',', 3},
      {",", ',', 2},
      {",,", ',', 3},
      {"a,'b,c',d", ',', 3},
      {"a,\"b,'c\",d", ',', 3},
      {"a;b,c", ';', 2},
      {std::string("a\0b\0", 4), '\0', 3},
      {std::string("'a\0b'", 5), '\0', 2},  // NUL lists ignore quotes
  };
  for (const Case& c : cases) EXPECT_EQ(ListCount(Tv(c.list), c.s), c.want) << c.list;
  // A missing list counts 0, the same answer as an empty one.
  EXPECT_EQ(ListCount(TextValue::Missing(1), ','), 0);
}

// Field 0 and fields past the end both give an empty text, which cannot be told from a field that
// is really empty, such as field 2 of "a,,c". The NUL rows pass an explicit length because a plain
// literal would end at its first NUL.
TEST(ListField, Cases) {
  struct Case {
    std::string list;
    char s;
    std::uint16_t n;
    std::string want;
  } cases[] = {
      {"a,b", ',', 1, "a"},
      {"a,b", ',', 2, "b"},
      {"a,b", ',', 3, ""},
      {"a,b", ',', 0, ""},
      {"x='1,2',y", ',', 2, "y"},
      {"x='1,2',y", ',', 1, "x='1,2'"},
      {"a,,c", ',', 2, ""},
      {"a,,c", ',', 3, "c"},
      {"a,b,", ',', 3, ""},
      {"", ',', 1, ""},
      {" a , b", ',', 2, " b"},  // exactly as written
      {std::string("k1\0'v,2\0k3", 10), '\0', 2, "'v,2"},
      {std::string("'a\0b'", 5), '\0', 2, "b'"},
  };
  for (const Case& c : cases) {
    TextValue list = Tv(c.list);
    TextValue f = ListField(list, c.s, c.n);
    EXPECT_EQ(Show(f), c.want) << c.list << " field " << c.n;
    // The result is a view, so it must lie inside the list even when it is empty.
    EXPECT_GE(f.ptr, list.ptr);
    EXPECT_LE(f.ptr + f.len, list.ptr + list.len);
  }
  EXPECT_EQ(ListField(TextValue::Missing(145), ',', 1).code(), 145);
}

// The rest starts after the first separator outside quotes. "abc" and "abc," both leave an empty
// rest, so the result does not tell whether a separator was there.
TEST(ListRest, Cases) {
  EXPECT_TRUE(ListRest("a,b,c"_tv, ',').Is("b,c"));
  EXPECT_TRUE(ListRest("'a,b',c"_tv, ',').Is("c"));
  EXPECT_TRUE(ListRest("abc"_tv, ',').Is(""));
  EXPECT_TRUE(ListRest("abc,"_tv, ',').Is(""));
  EXPECT_EQ(ListRest(TextValue::Missing(150), ',').code(), 150);
}

// An empty item matches an empty field, so it is found at 2 in "a,,b", but an empty list has no
// field to match and gives 0. Quotes belong to the compared text: 'a,b' is found only when the
// item is quoted too.
TEST(ListFind, Cases) {
  struct Case {
    std::string list;
    std::string item;
    char s;
    std::uint16_t want;
  } cases[] = {
      {"A,B,C", "b", ',', 0},  // letter case matters
      {"A,B,C", "C", ',', 3},
      {"A,B,C", "A", ',', 1},
      {"AB,B", "B", ',', 2},  // whole fields only
      {"A,BC", "B", ',', 0},
      {"A", "AB", ',', 0},  // longer than the list
      {"a,,b", "", ',', 2},
      {"a,b,", "", ',', 3},
      {"", "", ',', 0},
      {"x,'a,b',y", "y", ',', 3},
      {"x,'a,b',y", "'a,b'", ',', 2},
      {std::string("ab\0cd", 5), "cd", '\0', 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListFind(Tv(c.list), Tv(c.item), c.s), c.want) << c.list << " / " << c.item;
  }
  // A missing list or item means not found here; its code is not passed on.
  EXPECT_EQ(ListFind(TextValue::Missing(1), "a"_tv, ','), 0);
  EXPECT_EQ(ListFind("a"_tv, TextValue::Missing(1), ','), 0);
}

// Both ends of a range belong to it, and a single number is a range of one. RangeListFind answers
// with the position of the first element that holds the number. An empty element holds nothing but
// still takes up a position: in "1-5,,0-3" the number 0 is found at 3.
TEST(ListRanges, InRangeAndRangeListFind) {
  EXPECT_TRUE(InRange("1-5"_tv, 1));
  EXPECT_TRUE(InRange("1-5"_tv, 5));
  EXPECT_FALSE(InRange("1-5"_tv, 6));
  EXPECT_FALSE(InRange("1-5"_tv, 0));
  EXPECT_TRUE(InRange("7"_tv, 7));
  EXPECT_FALSE(InRange("7"_tv, 8));
  EXPECT_TRUE(InRange(" 10 - 20 "_tv, 15));
  EXPECT_FALSE(InRange(""_tv, 0));  // an empty range holds nothing
  EXPECT_EQ(RangeListFind("1-5,10-20,30"_tv, 15), 2);
  EXPECT_EQ(RangeListFind("1-5,10-20,30"_tv, 30), 3);
  EXPECT_EQ(RangeListFind("1-5,10-20,30"_tv, 25), 0);
  EXPECT_EQ(RangeListFind("1-5,,0-3"_tv, 0), 3);
  EXPECT_EQ(RangeListFind(""_tv, 0), 0);
}

// With a last argument of 0, widths 1, 3 and 2 give 3, the widest. With 1, the fields measure 4, 3
// and 2 and the answer is the 2 of 'cc'.
TEST(ListFieldWidth, Cases) {
  EXPECT_EQ(ListFieldWidth("a,bbb,'cc'"_tv, ',', 0), 3);
  EXPECT_EQ(ListFieldWidth("aaaa,bbb,'cc'"_tv, ',', 1), 2);  // quotes not measured
  EXPECT_EQ(ListFieldWidth("ab"_tv, ',', 1), 2);
  EXPECT_EQ(ListFieldWidth("ab,"_tv, ',', 1), 0);
  EXPECT_EQ(ListFieldWidth(""_tv, ',', 0), 0);
}

class ListCopyTest : public TextTest {};

// A negative n removes field -n and ignores the value, 0 appends, and a positive n replaces that
// field. Replacing beyond the end first adds empty fields: "a,b" with n = 4 becomes "a,b,,x".
// Removing a field that does not exist gives the list back unchanged.
TEST_F(ListCopyTest, SetField) {
  ResultStack& rs = rt.results();
  struct Case {
    const char* list;
    std::int32_t n;
    const char* value;
    const char* want;
  } cases[] = {
      {"a,b,c", -2, "", "a,c"},
      {"a,b,c", -1, "", "b,c"},
      {"a,b,c", -3, "", "a,b"},
      {"a", -1, "", ""},
      {"a,b", -5, "", "a,b"},
      {"a,b", -1, "ignored", "b"},
      {"a,b", 0, "x", "a,b,x"},
      {"a,b", 4, "x", "a,b,,x"},
      {"", 3, "x", ",,x"},
      {"", 0, "x", "x"},
      {"", 1, "x", "x"},
      {"a,b,c", 2, "XY", "a,XY,c"},
      {"a,b,c", 1, "", ",b,c"},
      {"a,b,", 3, "x", "a,b,x"},
      {"a,'b,c',d", 3, "x", "a,'b,c',x"},
      {"a,'b,c',d", -2, "", "a,d"},
      {"", -1, "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rs.PushCopy("below"_tv).present());
    const std::uint16_t mark = rs.TakeMark();
    TextValue r = ListSetField(rt, TextFromC(c.list), ',', c.n, TextFromC(c.value));
    EXPECT_EQ(Show(r), c.want) << c.list << " n=" << c.n << " value=" << c.value;
    // One slot is used in every case, even when the text comes out unchanged or empty, so a caller
    // can release without looking at the result.
    EXPECT_EQ(rs.top(), mark + 1) << c.list << " n=" << c.n;
    rs.ReleaseTo(0);
  }
  // A missing list or value hands its own code on, and nothing is pushed.
  EXPECT_EQ(ListSetField(rt, TextValue::Missing(150), ',', 1, "x"_tv).code(), 150);
  EXPECT_EQ(ListSetField(rt, "a"_tv, ',', 1, TextValue::Missing(151)).code(), 151);
  EXPECT_EQ(rs.top(), 0);
}

// In a NUL list the quote is an ordinary character, so field 2 is 'b and the NUL behind it still
// separates. The table above holds C strings and could not carry such a list.
TEST_F(ListCopyTest, SetFieldNulList) {
  const std::string text("a\0'b\0c", 6);
  TextValue list = Tv(text);
  EXPECT_EQ(Show(ListSetField(rt, list, '\0', 2, "X"_tv)), std::string("a\0X\0c", 5));
}

// The two lists may use different separators, and the result keeps the one of the first list.
// Union appends the fields of the second list that the first lacks and skips empty ones. Minus
// keeps the fields that the second list does not contain: "a,b,c,d" without "b;d" leaves "a,c".
TEST_F(ListCopyTest, UnionAndMinus) {
  ResultStack& rs = rt.results();
  struct Case {
    const char* name;
    TextValue (*op)(Runtime&);
    const char* want;
  } cases[] = {
      {"union", [](Runtime& r) { return ListUnion(r, "a,b"_tv, ',', "b;c;d"_tv, ';'); },
       "a,b,c,d"},
      {"union repeat",  // tested against a as passed in, so c comes twice
       [](Runtime& r) { return ListUnion(r, "a"_tv, ',', "c,a,c"_tv, ','); }, "a,c,c"},
      {"union empty field", [](Runtime& r) { return ListUnion(r, "a"_tv, ',', "b,,c"_tv, ','); },
       "a,b,c"},
      {"union empty a", [](Runtime& r) { return ListUnion(r, ""_tv, ',', "x,y"_tv, ','); },
       "x,y"},
      {"union nothing new", [](Runtime& r) { return ListUnion(r, "a,b"_tv, ',', "b"_tv, ','); },
       "a,b"},
      {"minus", [](Runtime& r) { return ListMinus(r, "a,b,c,d"_tv, ',', "b;d"_tv, ';'); },
       "a,c"},
      {"minus all", [](Runtime& r) { return ListMinus(r, "a,b"_tv, ',', "a,b"_tv, ','); }, ""},
      {"minus none", [](Runtime& r) { return ListMinus(r, "a,b"_tv, ',', ""_tv, ','); }, "a,b"},
      {"minus quoted",
       [](Runtime& r) { return ListMinus(r, "'x,y',z"_tv, ',', "z"_tv, ','); }, "'x,y'"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rs.PushCopy("below"_tv).present());
    const std::uint16_t mark = rs.TakeMark();
    EXPECT_EQ(Show(c.op(rt)), c.want) << c.name;
    EXPECT_EQ(rs.top(), mark + 1) << c.name;
    rs.ReleaseTo(0);
  }
}

// The last argument picks a second try: 1 repeats the search with the item in upper case, 2 in
// lower case, 0 not at all. The list is not folded, otherwise "abc" with 2 would have met "ABC".
TEST_F(ListCopyTest, FindFolded) {
  ResultStack& rs = rt.results();
  const std::string text("ABC\0def", 7);
  TextValue list = Tv(text);
  EXPECT_EQ(ListFindFolded(rt, list, "abc"_tv, 1), 1);
  EXPECT_EQ(ListFindFolded(rt, list, "abc"_tv, 2), 0);
  EXPECT_EQ(ListFindFolded(rt, list, "DEF"_tv, 2), 2);
  EXPECT_EQ(ListFindFolded(rt, list, "DEF"_tv, 0), 0);
  EXPECT_EQ(ListFindFolded(rt, list, "def"_tv, 1), 2);  // exact hit first
  // Whatever the folding needed on the stack is gone when the call returns.
  EXPECT_EQ(rs.top(), 0);
}

// Blanks and enclosing quotes do not disturb the number, and a yes word counts as 1. A field that
// does not exist gives 0, just like a field holding 0.
TEST_F(ListCopyTest, FieldInteger) {
  EXPECT_EQ(ListFieldInteger(rt, "a, 12 ,'-3',yes"_tv, ',', 2), 12);
  EXPECT_EQ(ListFieldInteger(rt, "a, 12 ,'-3',yes"_tv, ',', 3), -3);
  EXPECT_EQ(ListFieldInteger(rt, "a, 12 ,'-3',yes"_tv, ',', 4), 1);
  EXPECT_EQ(ListFieldInteger(rt, "a, 12 ,'-3',yes"_tv, ',', 9), 0);
  // Needs no temporary: a full stack does not change the number.
  FillStack();
  EXPECT_EQ(ListFieldInteger(rt, "a,' 7'"_tv, ',', 2), 7);
}

TEST_F(ListCopyTest, Split) {
  ResultStack& rs = rt.results();
  ASSERT_TRUE(rs.PushCopy("x"_tv).present());  // leaves the next slot off 8-byte alignment
  const std::uint16_t mark = rs.TakeMark();
  // Splitting keeps empty fields and leaves the quotes on, so this list has four entries and the
  // second is still 'b,c'.
  TextValue list = "a,'b,c',,d"_tv;
  ListFields f = ListSplit(rt, list, ',');
  ASSERT_EQ(f.code, 0);
  EXPECT_EQ(rs.top(), mark + 1);
  ASSERT_EQ(f.count, 4);
  // The entries lie on a stack of bytes, so the start has to be moved up to a boundary fit for
  // TextValue.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(f.items) % alignof(TextValue), 0u);
  const char* want[] = {"a", "'b,c'", "", "d"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Show(f.items[i]), want[i]) << i;

  // An empty list is a success with no entries, so callers must check the code and not the count
  // to detect a failure.
  ListFields none = ListSplit(rt, ""_tv, ',');
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.count, 0);

  ListFields bad = ListSplit(rt, TextValue::Missing(150), ',');
  EXPECT_EQ(bad.code, 150);
  EXPECT_EQ(bad.count, 0);
  rs.ReleaseTo(0);
  FillStack();
  // Taken after filling, to show that the failed split leaves no part of its work behind.
  const std::uint16_t top = rs.top();
  ListFields full = ListSplit(rt, "a,b"_tv, ',');
  EXPECT_EQ(full.code, rc::kOutOfMemory);
  EXPECT_EQ(full.items, nullptr);
  EXPECT_EQ(rs.top(), top);
}

// 5000 commas make 5001 fields. The refusal has a different code from that of a full stack,
// although the stack is empty here.
TEST_F(ListCopyTest, SplitTooManyFields) {
  const std::string commas(5000, ',');
  ListFields f = ListSplit(rt, Tv(commas), ',');
  EXPECT_EQ(f.code, rc::kStringTooLong);
  EXPECT_EQ(f.items, nullptr);
  EXPECT_EQ(rt.results().top(), 0);
}

// Removing a field also needs room, because the shorter list is built as a new text and not in the
// caller's.
TEST_F(ListCopyTest, FullStack) {
  ResultStack& rs = rt.results();
  FillStack();
  const std::uint16_t top = rs.top();
  EXPECT_EQ(ListSetField(rt, "a,b"_tv, ',', 1, "x"_tv).code(), rc::kOutOfMemory);
  EXPECT_EQ(ListSetField(rt, "a,b"_tv, ',', -1, ""_tv).code(), rc::kOutOfMemory);
  EXPECT_EQ(ListUnion(rt, "a"_tv, ',', "b"_tv, ',').code(), rc::kOutOfMemory);
  EXPECT_EQ(ListMinus(rt, "a"_tv, ',', "b"_tv, ',').code(), rc::kOutOfMemory);
  EXPECT_EQ(rs.top(), top);
}

}  // namespace
}  // namespace vendalo
