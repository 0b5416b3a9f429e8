/*
 * Exercises arrays held as one flat data block plus a descriptor with kind, width, sizes and
 * element count. The tests dimension an array, reach its elements by subscripts through the
 * fixture's helpers, and look at the descriptor to confirm the layout. Element values travel over
 * the result stack, numbers as four-byte integers scaled by 100, while the initial value of a text
 * array comes from the argument stack. Failing calls leave an error record, which the tests clear.
 * Entering a name and creating its array are separate steps, so a name can exist without an array,
 * and later calls then behave differently.
 */
#include "lang/array_variables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "lang/typed_arrays.h"
#include "lang/variable_store.h"
#include "lang/variable_test_support.h"

namespace vendalo {
namespace {

// The helpers put the result stack back to the height they found, so a test can chain calls
// without tracking slots itself.
class ArraysTest : public VariablesTest {
 protected:
  // Bounds are the highest subscripts, not sizes: a bound of 9 gives 10 elements.
  Code Dim(const char* name, std::vector<std::int32_t> bounds, std::uint16_t kind) {
    return DimensionArray(rt, TextValue::Of(name), bounds, kind);
  }
  // Reads an element; one slot must be pushed on success, none on failure.
  Code Read(const char* name, std::vector<std::int32_t> subs, std::string* out) {
    std::uint16_t top = rt.results().top();
    Code c = ReadElement(rt, TextValue::Of(name), subs);
    EXPECT_EQ(rt.results().top(), top + (IsError(c) ? 0 : 1)) << name;
    // The bytes are copied out while the slot is still held; on an error out keeps its old value.
    if (!IsError(c)) *out = rt.results().TopText().str();
    rt.results().ReleaseTo(top);
    return c;
  }
  // Returns the scaled value, so 777 stands for 7.77. The size check makes sure the slot really
  // held a four-byte number before it is read as one.
  std::int32_t ReadNum(const char* name, std::vector<std::int32_t> subs) {
    std::string s;
    EXPECT_EQ(Read(name, subs, &s), 0) << name;
    EXPECT_EQ(s.size(), 4u) << name;
    return ResultStack::AsNumber(TextValue::Of(s));
  }
  // An assignment also yields a value: the slot it pushes must equal the operand as given, not
  // what the element kept. A text cut to the element width still comes back whole here.
  Code Write(const char* name, std::vector<std::int32_t> subs, TextValue value) {
    std::uint16_t top = rt.results().top();
    Code c = AssignElement(rt, TextValue::Of(name), subs, value);
    EXPECT_EQ(rt.results().top(), top + (IsError(c) ? 0 : 1)) << name;
    if (!IsError(c)) {
      EXPECT_EQ(rt.results().TopText().view(), value.view()) << name;
    }
    rt.results().ReleaseTo(top);
    return c;
  }
  Code WriteNum(const char* name, std::vector<std::int32_t> subs, std::int32_t v) {
    ResultMark mark(rt.results());
    // The operand is pushed before Write notes the stack height, so the one-slot check counts only
    // the result of the assignment.
    return Write(name, subs, rt.results().PushNumber(v));
  }
  // Pushes an initial value for a text array on the argument stack.
  void PushArgument(TextValue v) { ASSERT_EQ(rt.strings().Append(strlist::kArgumentStack, v), 0); }
};

TEST_F(ArraysTest, ShapesOfOneToFourDimensions) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> bounds;
    std::uint16_t count;
    std::vector<std::int32_t> last;  // the last element's subscripts
  } cases[] = {
      {"D1#(", {9}, 10, {9}},
      {"D2#(", {2, 3}, 12, {2, 3}},
      {"D3#(", {1, 2, 3}, 24, {1, 2, 3}},
      {"D4#(", {1, 1, 1, 4}, 40, {1, 1, 1, 4}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Dim(c.name, c.bounds, varkind::kNumber), 0) << c.name;
    const ArrayDescriptor* a = FindArray(rt, TextValue::Of(c.name));
    ASSERT_NE(a, nullptr) << c.name;
    EXPECT_EQ(a->kind, varkind::kNumber);
    EXPECT_EQ(a->width, 4);
    EXPECT_EQ(a->dimensions, c.bounds.size());
    EXPECT_EQ(a->count, c.count) << c.name;
    // Each size is its bound plus one, and the count is their product: bounds {2, 3} give 3 * 4 =
    // 12 elements, or 48 bytes at width 4.
    for (std::size_t i = 0; i < c.bounds.size(); ++i) EXPECT_EQ(a->sizes[i], c.bounds[i] + 1);
    EXPECT_EQ(a->data.capacity, c.count * 4);
    EXPECT_EQ(rt.blocks().SizeOf(a->data.buffer), c.count * 4u);
    std::uint16_t pos = 0;
    EXPECT_EQ(ElementPosition(*a, c.last, &pos), 0);
    EXPECT_EQ(pos, c.count - 1) << c.name;
    ASSERT_EQ(WriteNum(c.name, c.last, 777), 0);
    EXPECT_EQ(ReadNum(c.name, c.last), 777);
    // Element 0 must still be 0, which shows that the write to the last element landed only there.
    EXPECT_EQ(ReadNum(c.name, std::vector<std::int32_t>(c.bounds.size(), 0)), 0);
  }
  EXPECT_EQ(NameList(varlist::kArrayNames), "D1#(,D2#(,D3#(,D4#(");
}

// The position is computed row by row and only the final sum is compared with the count. With
// sizes 3 and 4, (1, 5) gives 1 * 4 + 5 = 9, the same as (2, 1), and (1, -1) gives 3. (2, 4) gives
// 12, one past the last position, and (-1, 0) gives -4, so both are refused.
TEST_F(ArraysTest, ElementPositionsTestOnlyTheTotal) {
  ASSERT_EQ(Dim("P(", {2, 3}, varkind::kInteger), 0);  // sizes 3 and 4
  const ArrayDescriptor* a = FindArray(rt, "P("_tv);
  ASSERT_NE(a, nullptr);
  struct Case {
    std::vector<std::int32_t> subs;
    Code code;
    std::uint16_t pos;
  } cases[] = {
      {{1, 5}, 0, 9},  {{2, 1}, 0, 9},  {{0, 0}, 0, 0}, {{2, 3}, 0, 11},
      {{0, 11}, 0, 11}, {{2, 4}, rc::kDataOutBound, 0}, {{-1, 0}, rc::kDataOutBound, 0},
      {{1, -1}, 0, 3},  {{11}, 0, 11},  // one subscript addresses the flat array
      {{12}, rc::kDataOutBound, 0},
  };
  for (const Case& c : cases) {
    std::uint16_t pos = 0;
    EXPECT_EQ(ElementPosition(*a, c.subs, &pos), c.code);
    if (c.code == 0) {
      EXPECT_EQ(pos, c.pos);
    }
  }
  // Element (1, 5) and element (2, 1) are the same.
  ASSERT_EQ(WriteNum("P(", {1, 5}, 4200), 0);
  EXPECT_EQ(ReadNum("P(", {2, 1}), 4200);
  ClearErrorRecord(rt);
  std::string s;
  EXPECT_EQ(Read("P(", {2, 4}, &s), rc::kDataOutBound);
  EXPECT_EQ(rt.error().code, rc::kDataOutBound);
  EXPECT_EQ(rt.error().module, module::kVarStruct);
  ClearErrorRecord(rt);
}

// An array needs one to four dimensions and more than one element, and neither its elements nor
// its bytes may reach 65536. For E9#(, 16384 elements of 4 bytes are exactly 65536 bytes.
TEST_F(ArraysTest, DimensionErrors) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> bounds;
    std::uint16_t kind;
    Code code;
  } cases[] = {
      {"E1(", {1, 1, 1, 1, 1}, varkind::kInteger, rc::kDimStructError},
      {"E2(", {}, varkind::kInteger, rc::kDimStructError},
      {"E3(", {0}, varkind::kInteger, rc::kSyntaxError},
      {"E4(", {0, 0, 0}, varkind::kNumber, rc::kSyntaxError},
      {"E5(", {3}, varkind::kArray, rc::kTypeMismatch},
      {"E6(", {3}, varkind::kNone, rc::kTypeMismatch},
      {"E7(", {-1}, varkind::kInteger, rc::kDimStructError},
      {"E8(", {255, 255}, varkind::kInteger, rc::kDimStructError},  // 65536 elements
      {"E9#(", {16383}, varkind::kNumber, rc::kDimStructError},     // 65536 bytes
      {"EA(", {65535}, varkind::kInteger, rc::kDimStructError},
  };
  for (const Case& c : cases) {
    ClearErrorRecord(rt);
    std::uint16_t blocks = rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive);
    EXPECT_EQ(Dim(c.name, c.bounds, c.kind), c.code) << c.name;
    EXPECT_EQ(rt.error().code, c.code) << c.name;
    // A refused dimensioning must not leave a data block behind.
    EXPECT_EQ(rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive), blocks);
    // The name stays entered without an array.
    EXPECT_NE(FindVariable(rt, TextValue::Of(c.name)).index, kNoVariable) << c.name;
    EXPECT_EQ(FindArray(rt, TextValue::Of(c.name)), nullptr) << c.name;
    std::string s;
    // Since the name is already entered, a read does not create the array as it would for an
    // unknown name, and a second attempt with valid bounds is refused as well.
    EXPECT_EQ(Read(c.name, {0}, &s), rc::kDataOutBound) << c.name;
    EXPECT_EQ(WriteNum(c.name, {0}, 1), rc::kDataOutBound) << c.name;
    EXPECT_EQ(Dim(c.name, {3}, varkind::kInteger), rc::kVarNameError) << c.name;
  }
  // The largest arrays that fit.
  EXPECT_EQ(Dim("F1(", {32766}, varkind::kInteger), 0);
  // 16383 elements of 4 bytes make 65532 bytes; one more element would reach the refused 65536.
  EXPECT_EQ(Dim("F2#(", {16382}, varkind::kNumber), 0);
  ClearErrorRecord(rt);
}

TEST_F(ArraysTest, DimensioningAnExistingArrayChangesNothing) {
  ASSERT_EQ(Dim("K#(", {3}, varkind::kNumber), 0);
  ASSERT_EQ(WriteNum("K#(", {2}, 55), 0);
  std::string names = NameList(varlist::kArrayNames);
  // The new bound must not resize the array or clear element 2. A name without the closing
  // parenthesis character, as in NOTARRAY#, is a syntax error instead.
  EXPECT_EQ(Dim("K#(", {9}, varkind::kNumber), rc::kVarNameError);
  EXPECT_EQ(NameList(varlist::kArrayNames), names);
  EXPECT_EQ(FindArray(rt, "K#("_tv)->count, 4);
  EXPECT_EQ(ReadNum("K#(", {2}), 55);
  EXPECT_EQ(Dim("NOTARRAY#", {3}, varkind::kNumber), rc::kSyntaxError);
  ClearErrorRecord(rt);
}

// The top entry of the argument stack is taken as the initial value: its length becomes the
// element width and its bytes fill every element. Three elements of "ab" therefore give "ababab".
TEST_F(ArraysTest, TextArraysTakeTheirWidthFromTheArgumentStack) {
  PushArgument("keep"_tv);
  PushArgument("ab"_tv);
  ASSERT_EQ(Dim("T$(", {2}, varkind::kText), 0);
  EXPECT_EQ(rt.strings().Count(strlist::kArgumentStack), 1);  // "ab" was taken
  EXPECT_EQ(rt.strings().Top(strlist::kArgumentStack).str(), "keep");
  const ArrayDescriptor* a = FindArray(rt, "T$("_tv);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 2);
  EXPECT_EQ(std::string(a->data.buffer, 6), "ababab");
  std::string s;
  ASSERT_EQ(Read("T$(", {1}, &s), 0);
  EXPECT_EQ(s, "ab");
  // Shorter values overwrite the start only; longer ones are cut.
  ASSERT_EQ(Write("T$(", {1}, "X"_tv), 0);
  ASSERT_EQ(Read("T$(", {1}, &s), 0);
  EXPECT_EQ(s, "Xb");
  ASSERT_EQ(Write("T$(", {2}, "xyz"_tv), 0);
  ASSERT_EQ(Read("T$(", {2}, &s), 0);
  EXPECT_EQ(s, "xy");
  ASSERT_EQ(Read("T$(", {0}, &s), 0);
  EXPECT_EQ(s, "ab");

  // The null marker and an empty stack both mean an empty initial value.
  PushArgument("\x1b"_tv);
  // An empty initial value would mean width 0, so the array is refused, yet the marker has still
  // been taken from the stack and only "keep" remains.
  EXPECT_EQ(Dim("N$(", {2}, varkind::kText), rc::kSyntaxError);
  EXPECT_EQ(rt.strings().Count(strlist::kArgumentStack), 1);
  ASSERT_EQ(rt.strings().Truncate(strlist::kArgumentStack, 0), 0);
  EXPECT_EQ(Dim("M$(", {2}, varkind::kText), rc::kSyntaxError);
  ClearErrorRecord(rt);
}

TEST_F(ArraysTest, IntegerElementsTruncate) {
  ASSERT_EQ(Dim("I(", {4}, varkind::kInteger), 0);
  struct Case {
    std::int32_t scaled;
    std::int32_t read;
  } cases[] = {{250, 200}, {-250, -200}, {299, 200}, {99, 0}, {100, 100}, {3276800, -3276800}};
  // Values lose their fraction toward zero: 250 is 2.5 and reads back as 200, -250 as -200. The
  // element has 16 bits, so 3276800, which is 32768, wraps to -32768.
  for (const Case& c : cases) {
    ASSERT_EQ(WriteNum("I(", {3}, c.scaled), 0);
    EXPECT_EQ(ReadNum("I(", {3}), c.read) << c.scaled;
  }
  EXPECT_EQ(Write("I(", {3}, "ab"_tv), rc::kTypeMismatch);
  ClearErrorRecord(rt);
}

// The subscripts of the first read serve as the bounds: {10} makes 11 elements and {2, 2} makes 3
// * 3 = 9.
TEST_F(ArraysTest, ReadingCreatesAnArrayThatDoesNotExist) {
  EXPECT_EQ(ReadNum("R#(", {10}), 0);
  const ArrayDescriptor* a = FindArray(rt, "R#("_tv);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 11);
  EXPECT_EQ(a->kind, varkind::kNumber);
  EXPECT_EQ(ReadNum("Q(", {2, 2}), 0);
  EXPECT_EQ(FindArray(rt, "Q("_tv)->count, 9);
  // More than four subscripts: the first four are taken.
  EXPECT_EQ(ReadNum("W(", {1, 1, 1, 1, 7}), 0);
  EXPECT_EQ(FindArray(rt, "W("_tv)->dimensions, 4);
  // Reading element 0 of a new array would make a one-element array.
  std::string s;
  EXPECT_EQ(Read("Z(", {0}, &s), rc::kSyntaxError);
  // The failed first read entered the name, so the second finds a name without an array and
  // reports a different error.
  EXPECT_EQ(Read("Z(", {0}, &s), rc::kDataOutBound);
  ClearErrorRecord(rt);
}

// Unlike a read, an assignment neither creates the array nor enters the name.
TEST_F(ArraysTest, AssigningToAMissingArrayFails) {
  EXPECT_EQ(WriteNum("U#(", {1}, 5), rc::kDimStructError);
  EXPECT_EQ(FindVariable(rt, "U#("_tv).index, kNoVariable);
  EXPECT_EQ(WriteNum("U#", {1}, 5), rc::kSyntaxError);
  ClearErrorRecord(rt);
}

// The subscript counts from 0 in the flat array, and 150 + 25 - 5 leaves 170. A position outside
// the array gives kDimStructError here, where ReadElement gives kDataOutBound, and only arrays of
// kind kNumber are accepted.
TEST_F(ArraysTest, AddToElement) {
  ASSERT_EQ(Dim("_#(", {5}, varkind::kNumber), 0);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, 2, 150, false), 0);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, 2, 25, true), 0);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, 2, -5, true), 0);
  EXPECT_EQ(ReadNum("_#(", {2}), 170);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, 5, 1, false), 0);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, 6, 1, true), rc::kDimStructError);
  EXPECT_EQ(AddToElement(rt, "_#("_tv, -1, 1, true), rc::kDimStructError);
  EXPECT_EQ(AddToElement(rt, "NONE#("_tv, 0, 1, true), rc::kDimStructError);
  ASSERT_EQ(Dim("J(", {5}, varkind::kInteger), 0);
  EXPECT_EQ(AddToElement(rt, "J("_tv, 1, 1, true), rc::kTypeMismatch);
  ClearErrorRecord(rt);
}

TEST_F(ArraysTest, ReleaseArraysFreesTheirBlocks) {
  std::uint16_t before = rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive);
  ASSERT_EQ(Dim("A1(", {5}, varkind::kInteger), 0);
  ASSERT_EQ(Dim("A2(", {1}, varkind::kInteger), 0);
  ASSERT_EQ(Dim("A3#(", {5}, varkind::kNumber), 0);
  // Three data blocks and the block of typed array 6.
  EXPECT_EQ(rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive), before + 4);
  // Releasing from 2 removes the array dimensioned last and leaves the first; releasing from 0
  // clears the rest, including the block of typed array 6.
  ASSERT_EQ(ReleaseArrays(rt, 2), 0);
  EXPECT_NE(FindArray(rt, "A1("_tv), nullptr);
  EXPECT_EQ(FindArray(rt, "A3#("_tv), nullptr);
  ASSERT_EQ(ReleaseArrays(rt, 0), 0);
  EXPECT_EQ(FindArray(rt, "A1("_tv), nullptr);
  EXPECT_EQ(rt.blocks().CountLive(0, 0xFFFF, MemoryBlocks::CountKind::kLive), before);
}

}  // namespace
}  // namespace vendalo
