// A runtime with the core stores and the variables, for the evaluator's
// tests, and a compact text for an evaluation's outcome.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"

namespace vendalo::testing_support {

class EvaluatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
  }

  // "N <number with _PRECIS decimals>", "T <text>", "W <code>" for a warning
  // (whose value's type the outcome does not tell), or "E <code>".  Checks
  // the return convention: one new temporary for a value, none for an
  // error.
  std::string Eval(const std::string& expression) {
    ResultStack& rs = rt.results();
    const std::uint16_t mark = rs.TakeMark();
    Code r = Evaluate(rt, TextValue::Of(expression));
    if (r >= 128) {
      EXPECT_EQ(rs.top(), mark) << expression;
      rs.ReleaseTo(mark);
      return "E " + std::to_string(r);
    }
    EXPECT_EQ(rs.top(), mark + 1) << expression;
    TextValue top = rs.TopText();
    std::string out;
    if (r == kTextResult) {
      out = "T " + top.str();
    } else if (r == kNumberResult) {
      out = "N " + FormatNumber(ResultStack::AsNumber(top), Precision(rt)).text().str();
    } else {
      out = "W " + std::to_string(r);
    }
    rs.ReleaseTo(mark);
    return out;
  }

  std::string Detail() { return ErrorDetail(rt).str(); }
  void ClearError() {
    ClearErrorRecord(rt);
    DeleteErrorDetail(rt);
  }

  Runtime rt;
};

}  // namespace vendalo::testing_support
