// A runtime started as far as the built-in functions need (core stores,
// variables, the built-ins registered), over an in-memory device and a
// fixed clock, with a helper that evaluates an expression and writes its
// outcome as one line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/builtin_table.h"
#include "lang/evaluator.h"
#include "lang/numbers.h"
#include "lang/variable_store.h"
#include "platform/clock.h"
#include "platform/memory_file_system.h"
#include "platform/platform_error.h"

namespace vendalo::testing_support {

class BuiltinsTest : public ::testing::Test {
 protected:
  BuiltinsTest() : mem(&clock) {}

  void SetUp() override {
    Platform p;
    p.files = &mem;
    p.clock = &clock;
    rt = std::make_unique<Runtime>(p);
    ASSERT_EQ(rt->CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(*rt), 0);
    ASSERT_EQ(RegisterBuiltins(*rt), 0);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseVariables(*rt), 0);
    EXPECT_EQ(rt->ReleaseCoreStores(), 0) << "a block outlived the test (a sorted list?)";
  }

  std::uint16_t ArgumentDepth() { return rt->strings().Count(strlist::kArgumentStack); }

  // "N <number>", "T <text>" or "E <code>"; a warning that comes with its
  // value is added as " W<code>".  Checks that the argument stack is back
  // at its depth and that exactly one value (or none, on an error) is left.
  std::string Eval(const std::string& expression) {
    ResultStack& rs = rt->results();
    ResultMark mark(rs);
    const std::uint16_t depth = ArgumentDepth();
    ClearErrorRecord(*rt);
    Code r = Evaluate(*rt, TextValue::Of(expression));
    EXPECT_EQ(ArgumentDepth(), depth) << "argument stack not cut back: " << expression;
    if (r >= 128 || r == rc::kUserCanceled) {
      EXPECT_EQ(rs.top(), mark.mark()) << expression;
      return "E " + std::to_string(r);
    }
    EXPECT_EQ(rs.top(), mark.mark() + 1) << expression;
    TextValue top = rs.TopText();
    std::string out = r == kTextResult ? "T " + top.str()
                                       : "N " + NumberToText(*rt, ResultStack::AsNumber(top)).str();
    if (r > kTextResult) out += " W" + std::to_string(r);
    return out;
  }
  std::string Detail() { return ErrorDetail(*rt).str(); }

  void Put(const std::string& name, const std::string& data) {
    ASSERT_EQ(mem.PutFile(name, data), perr::kOk) << name;
  }
  std::string Get(const std::string& name) {
    std::string data;
    return mem.GetFile(name, &data) ? data : "<missing>";
  }

  FixedClock clock{DateTime{2024, 3, 15, 10, 20, 30, 400}};
  MemoryFileSystem mem;
  std::unique_ptr<Runtime> rt;
};

struct EvalCase {
  const char* expression;
  const char* expected;
};

// Evaluates each case in turn in the same runtime.
#define EXPECT_EVAL_CASES(cases)                                         \
  for (const ::vendalo::testing_support::EvalCase& c : cases)            \
  EXPECT_EQ(Eval(c.expression), c.expected) << "expression: " << c.expression

}  // namespace vendalo::testing_support
