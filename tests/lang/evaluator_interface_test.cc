// The operations built on Evaluate: condition test, evaluation for effect,
// as text, as integer, text or literal, validation and the first operand.
#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/evaluator_test_support.h"
#include "lang/operand_providers.h"

namespace vendalo {
namespace {

using testing_support::EvaluatorTest;

// Fixture for the operations that wrap Evaluate. Besides the value, its tests check the height of
// the result stack, since an operation that leaves one temporary too many or too few would change
// what the caller finds on top.
class InterfaceTest : public EvaluatorTest {
 protected:
  // Runs f and checks that it leaves exactly `slots` new temporaries.
  template <class F>
  auto Leaves(int slots, F f, const char* what) {
    // The mark is taken before f runs, so the count is relative and holds even with temporaries
    // already on the stack. Nothing is released here: with slots above 0, the caller has to do
    // that after using the result.
    const std::uint16_t mark = rt.results().TakeMark();
    auto r = f();
    EXPECT_EQ(rt.results().top(), mark + slots) << what;
    return r;
  }
  // Folds both outcomes into one string, so a table can expect a failure as "<missing 128>" and
  // still tell it from an empty text, which gives "".
  std::string Text(TextValue t) {
    return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str();
  }
};

TEST_F(InterfaceTest, ConditionTest) {
  // Gives z# the value 0 that the row "z#" needs. The row "z#=1" really assigns, so it has to stay
  // behind that one.
  ASSERT_EQ(Eval("z#=0"), "N 0");
  struct Case {
    const char* text;
    Code want;
  } cases[] = {
      {"", 1},     {"1", 1},         {"0", 0},       {"0.01", 1},  {"-1", 1},
      {"2>1", 1},  {"2<1", 0},       {"'x'", 0},     {"''", 0},    {"z#", 0},
      {"z#=1", 1}, {"a b", 147},     {"1+'a'", 128}, {"1;0", 0},   {"((1)", 129},
  };
  for (const auto& c : cases) {
    // A number is true unless it is zero, without rounding first: 0.01 gives 1. A text is false
    // even when not empty, the empty condition is true, and a list is judged by its last value, so
    // "1;0" gives 0. Errors return their own code, so 147 must not be read as true.
    Code r = Leaves(0, [&] { return ConditionTest(rt, TextValue::Of(c.text)); }, c.text);
    EXPECT_EQ(r, c.want) << c.text;
  }
}

TEST_F(InterfaceTest, EvaluateForEffect) {
  EXPECT_EQ(Leaves(0, [&] { return EvaluateForEffect(rt, "k=3;m$='x'"_tv); }, "k"), 0);
  EXPECT_EQ(Eval("k"), "N 3");
  EXPECT_EQ(Eval("m$"), "T x");
  // Success is reported as 0 whatever the type of the last value, and an error as its code.
  // Neither leaves a temporary, so the assignments above can be seen only by reading the variables
  // back.
  EXPECT_EQ(Leaves(0, [&] { return EvaluateForEffect(rt, "1+'a'"_tv); }, "err"), 128);
  EXPECT_EQ(Leaves(0, [&] { return EvaluateForEffect(rt, ""_tv); }, "empty"), 0);
}

TEST_F(InterfaceTest, EvaluateAsText) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"14", "14"},         {"1.5", "1.5"},     {"1/3", "0.33"},   {"-0.05", "-0.05"},
      {"'ab'+'c'", "abc"},  {"", "0"},          {"''", ""},        {"1+'a'", "<missing 128>"},
      {"a b", "<missing 147>"},
  };
  for (const auto& c : cases) {
    TextValue t = EvaluateAsText(rt, TextValue::Of(c.text));
    EXPECT_EQ(Text(t), c.want) << c.text;
    // A text that is present stays on the stack as one temporary, which the caller must release; a
    // missing one leaves none. The text is compared before the release because it may lie in that
    // temporary.
    EXPECT_EQ(rt.results().top(), t.missing() ? 0 : 1) << c.text;
    rt.results().ReleaseTo(0);
  }
}

TEST_F(InterfaceTest, EvaluateAsInteger) {
  struct Case {
    const char* text;
    std::int16_t want;
  } cases[] = {
      {"2.5", 3},  {"-2.5", -3}, {"2.49", 2}, {"'7'", 7},    {"'7.5'", 8}, {"''", 0},
      {"1+'a'", 0}, {"", 0},     {"100*3", 300}, {"a b", 0},
  };
  for (const auto& c : cases) {
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A text is read as a number
    // first: '7.5' gives 8. An error also gives 0, so a caller cannot tell it from a real zero.
    std::int16_t r = Leaves(0, [&] { return EvaluateAsInteger(rt, TextValue::Of(c.text)); },
                            c.text);
    EXPECT_EQ(r, c.want) << c.text;
  }
}

TEST_F(InterfaceTest, TextOrLiteral) {
  ASSERT_EQ(Eval("n$='Smith'"), "T Smith");
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"Customer name", "Customer name"},  // cannot be prepared: a label
      {"Total", "Total"},                  // an integer name is no text
      {"'Name: '+n$", "Name: Smith"},
      {"n$", "Smith"},
      {"'a';'b'", "b"},                    // separators are passed over
      {"1;n$", "Smith"},
      {"n$=='S*'", "n$=='S*'"},            // a comparison is not a text formula
      {"5+1", "5+1"},
      {"x$='y'", "y"},
      {"'ab'c", "'AB'C"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // If the source evaluates to a text, that text is the result; otherwise the source itself
    // comes back, so "5+1" stays "5+1" and does not become "6". Either way one temporary is left.
    TextValue t = TextOrLiteral(rt, TextValue::Of(c.text));
    EXPECT_EQ(Text(t), c.want) << c.text;
    EXPECT_EQ(rt.results().top(), 1) << c.text;
    rt.results().ReleaseTo(0);
  }
  // The row "x$='y'" was evaluated and not merely inspected, so its assignment is still in force.
  EXPECT_EQ(Eval("x$"), "T y");
}

TEST_F(InterfaceTest, Validate) {
  ASSERT_EQ(Eval("q#=0"), "N 0");
  struct Case {
    const char* text;
    Code want;
    const char* detail;
  } cases[] = {
      {"1", 0, "old"},
      {"", 0, "old"},
      {"q#>0", 126, ""},
      {"'Quantity must be positive';q#>0", 126, "Quantity must be positive"},
      {"'Quantity','x';q#>0", 126, "Quantity"},
      {"'Quantity'+q#>0", 128, nullptr},
      {"'Quantity';q#>=0", 0, "old"},
      {"m$='Too big';q#>0", 126, ""},  // an assignment, not a message
  };
  for (const auto& c : cases) {
    ClearError();
    // Plants a known detail before each row. An accepted formula must leave "old" in place, while
    // a refused one replaces it with its leading text, or with nothing if it has none.
    ASSERT_EQ(SetErrorDetail(rt, 0, "old"_tv), 0);
    Code r = Leaves(0, [&] { return Validate(rt, TextValue::Of(c.text)); }, c.text);
    EXPECT_EQ(r, c.want) << c.text;
    if (c.detail) {
      EXPECT_EQ(Detail(), c.detail) << c.text;
    }
  }
}

TEST_F(InterfaceTest, ValidateErrorCarriesItsMessage) {
  ClearError();
  // A formula that fails by itself returns its own code, not 126. The detail is then a whole
  // message with the error's name and module, where Evaluate alone records just the expression.
  EXPECT_EQ(Validate(rt, "1+'a'"_tv), 128);
  EXPECT_EQ(Detail(), "Error Type Mismatch(ExpExec): 1+'a'");
}

TEST_F(InterfaceTest, ValidateMessageGoesThroughTheSubstitution) {
  Providers(rt).substitute = [](Runtime& r, TextValue text, int flags) -> TextValue {
    EXPECT_EQ(flags, 0);
    return r.results().PushConcat("<"_tv, text);
  };
  EXPECT_EQ(Validate(rt, "'[x] is wrong';0"_tv), 126);
  EXPECT_EQ(Detail(), "<[x] is wrong");
}

TEST_F(InterfaceTest, FirstOperand) {
  struct Case {
    const char* text;
    const char* prepared;
    std::uint8_t kind;
    std::uint8_t op;
    std::uint16_t start, length;
  } cases[] = {
      {"a + b", "a+b", kind::kVariable, op::kAdd, 0, 1},
      {"'x'", "'x'", kind::kText, op::kNone, 0, 3},
      {"t$;1", "t$;1", kind::kText | kind::kVariable, op::kNone, 0, 2},
      {"(1)*2", "(1)*2", kind::kSubExpression, op::kMultiply, 0, 0},
      {"FN$TRIM(x)", "FN$TRIM(x)", kind::kText | kind::kVariable | kind::kParens | kind::kBuiltin,
       op::kNone, 0, 7},
      {"12", "12", 0, op::kNone, 0, 2},
      {"-1", "-1", 0, op::kSubtract, 0, 0},
  };
  for (const auto& c : cases) {
    // Start and length refer to the prepared text, not to the source. In "a + b" the operand is
    // "a", at 0 with length 1, followed by the addition. Quotes count, so 'x' has length 3, while
    // "-1" has an empty operand before its minus.
    FirstOperandInfo f = FirstOperand(rt, TextValue::Of(c.text));
    EXPECT_EQ(f.status, 0) << c.text;
    EXPECT_EQ(f.text.str(), c.prepared) << c.text;
    // The casts make a failure print numbers; gtest would show 8-bit values as characters.
    EXPECT_EQ(int(f.operand.kind), int(c.kind)) << c.text;
    EXPECT_EQ(int(f.operand.op), int(c.op)) << c.text;
    EXPECT_EQ(f.operand.start, c.start) << c.text;
    EXPECT_EQ(f.operand.length, c.length) << c.text;
    EXPECT_EQ(rt.results().top(), 1) << c.text;
    rt.results().ReleaseTo(0);
  }
  FirstOperandInfo bad = FirstOperand(rt, "((1)"_tv);
  EXPECT_EQ(bad.status, rc::kLoopFailure);
  EXPECT_EQ(bad.text.code(), rc::kLoopFailure);
  EXPECT_EQ(rt.results().top(), 0);
  // Nothing was evaluated.
  FirstOperandInfo assign = FirstOperand(rt, "w=1"_tv);
  // The assignment is recognised as the operator but not carried out, so w still reads as 0 below.
  EXPECT_EQ(assign.operand.op, op::kAssign);
  rt.results().ReleaseTo(0);
  EXPECT_EQ(Eval("w"), "N 0");
}

}  // namespace
}  // namespace vendalo
