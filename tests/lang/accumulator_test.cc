// The accumulator array _# and the sums of FN#ACUM.
#include <gtest/gtest.h>

#include "lang/array_variables.h"
#include "lang/builtin_test_support.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

using AccumulatorTest = BuiltinsTest;

TEST_F(AccumulatorTest, ReadingCreatesTheArrayWithThatBound) {
  EXPECT_EQ(FindArray(*rt, "_#("_tv), nullptr);
  EXPECT_EQ(Eval("_#(3)"), "N 0");
  const ArrayDescriptor* a = FindArray(*rt, "_#("_tv);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 4);
  const EvalCase cases[] = {
      {"_#(2)=1.5", "N 1.5"},
      {"_#(2)", "N 1.5"},
      {"_#(1;1)", "N 1.5"},  // key + offset
      {"_#(1;1;99)", "N 1.5"},
      {"_#(9)", "E 168"},  // beyond the array that exists
      {"_#(-1)", "E 168"},
      {"_#()", "E 147"},
      {"_#(1;'x')", "E 128"},
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(AccumulatorTest, AssignmentMakesRoomFor257) {
  EXPECT_EQ(Eval("_#(10)=4"), "N 4");
  const ArrayDescriptor* a = FindArray(*rt, "_#("_tv);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->count, 257);
  EXPECT_EQ(Eval("_#(256)"), "N 0");
}

TEST_F(AccumulatorTest, TextKeysAreFoundInAcumx) {
  const EvalCase cases[] = {
      {"_ACUMX$='NET,TAX,TOTAL'", "T NET,TAX,TOTAL"},
      {"_#(1)=10", "N 10"},
      {"_#(2)=20", "N 20"},
      {"_#('TAX')", "N 10"},
      {"_#('NET';2)", "N 20"},
      {"_#('NONE')", "N 0"},
      {"_#('tax')", "N 0"},  // keys compare exactly
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(AccumulatorTest, DimAndCls) {
  const EvalCase cases[] = {
      {"_#('CLS')", "N 0"},  // no array yet: nothing to clear
      {"_#('DIM';5)", "N 0"},
      {"_#(1)=1", "N 1"},
      {"_#(2)=2", "N 2"},
      {"_#(3)=3", "N 3"},
      {"_#(4)=4", "N 4"},
      {"_#('CLS';3;2)", "N 0"},  // elements 2 up to 3
      {"_#(1)+_#(2)*10+_#(3)*100+_#(4)*1000", "N 4301"},
      {"_#('CLS';99)", "N 0"},  // an end past the array stops at its end
      {"_#(1)+_#(3)+_#(4)", "N 0"},
      {"_#(2)=7", "N 7"},
      {"_#('CLS')", "N 0"},
      {"_#(2)", "N 0"},
  };
  EXPECT_EVAL_CASES(cases);
  EXPECT_EQ(FindArray(*rt, "_#("_tv)->count, 6);
}

TEST_F(AccumulatorTest, CountedSums) {
  const EvalCase cases[] = {
      {"I=0", "N 0"},
      {"FN#ACUM(I;I;1;4)", "N 10"},
      {"I", "N 5"},
      {"FN#ACUM(I*2;I;3;3)", "N 6"},
      {"FN#ACUM(I;I;5;4)", "N 0"},  // start past the end: nothing added
      {"FN#ACUM((I+1);(I);(1);(2+1))", "N 9"},
      {"FN#ACUM('1.5';I;1;2)", "N 3"},  // a text is read as a number
      {"N=3", "N 3"},
      {"FN#ACUM(I;I;1;N)", "N 6"},
      {"FN#ACUM(I;X#;1;4)", "E 147"},  // the counter must be an integer variable
      {"FN#ACUM(I;1;1;4)", "E 147"},
      {"FN#ACUM(1;x%;1;3)", "E 147"},  // "x%" would read as x % ...: no counter name
      {"FN#ACUM(1;'I';1;3)", "E 147"},
      {"FN#ACUM(I;I;1;4;5)", "E 147"},
      {"FN#ACUM(I)", "E 147"},
      {"FN#ACUM(I+'a';I;1;4)", "E 128"},
  };
  EXPECT_EVAL_CASES(cases);
  EXPECT_EQ(Eval("FN#ACUM(I;X$;1;4)"), "E 147");
  EXPECT_NE(Detail().find("X$"), std::string::npos) << Detail();
}

TEST_F(AccumulatorTest, CountedSumStopsAtTheTopOfTheCounter) {
  // A 16-bit counter cannot pass 32767; the sum ends there instead of
  // wrapping around for ever.
  EXPECT_EQ(Eval("FN#ACUM(1;I;32760;32767)"), "N 8");
  EXPECT_EQ(Eval("I"), "N 32767");
}

TEST_F(AccumulatorTest, ConditionalSums) {
  const EvalCase cases[] = {
      {"K=0", "N 0"},
      // Condition, then repeated while the repeat condition holds.
      {"FN#ACUM(K=K+1;1;K<5)", "N 15"},
      {"K", "N 5"},
      {"FN#ACUM(K=K+1;K<8)", "N 21"},  // the condition repeats itself
      {"K", "N 8"},
      {"FN#ACUM(5;0;1)", "N 0"},   // the condition does not hold: nothing
      {"FN#ACUM(5;1;0)", "N 5"},   // added once, not repeated
      {"FN#ACUM(5;;1)", "N 0"},    // an empty condition counts as 0
      {"FN#ACUM(5;1;)", "N 5"},
      {"FN#ACUM(5;1;'a'*2)", "E 147"},  // the first error ends the loop
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(AccumulatorTest, ARunawayConditionIsStopped) {
  rt->store<BuiltinStore>().max_accumulate_rounds = 1000;
  EXPECT_EQ(Eval("K=0"), "N 0");
  EXPECT_EQ(Eval("FN#ACUM(K=K+1;1)"), "E 129");
  EXPECT_EQ(Eval("K"), "N 1000");
  EXPECT_EQ(Eval("K=0"), "N 0");
  EXPECT_EQ(Eval("FN#ACUM(1;(K=K+1)<999)"), "N 998");  // a loop that ends is not cut short
}

}  // namespace
}  // namespace vendalo
