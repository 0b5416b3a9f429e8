// Fixture and helpers shared by the variable-store tests: a runtime with
// its core stores and the variables created, and readers that take a value
// off the result stack.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/runtime.h"
#include "lang/variable_store.h"

namespace vendalo {

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
  }
  void TearDown() override {
    EXPECT_EQ(ReleaseVariables(rt), 0);
    EXPECT_EQ(rt.ReleaseCoreStores(), 0) << "a block outlived the variable store";
  }

  // Reads a variable that must yield a number; checks that exactly one
  // slot was pushed.
  std::int32_t Num(const char* name) {
    ResultMark mark(rt.results());
    Code c = ReadVariable(rt, TextValue::Of(name));
    EXPECT_EQ(c, 0) << name;
    EXPECT_EQ(rt.results().top(), mark.mark() + (c ? 0 : 1)) << name;
    if (c) return -99999;
    TextValue t = rt.results().TopText();
    EXPECT_EQ(t.len, 4) << name;
    return ResultStack::AsNumber(t);
  }
  std::string Text(const char* name) {
    ResultMark mark(rt.results());
    Code c = ReadVariable(rt, TextValue::Of(name));
    EXPECT_EQ(c, 0) << name;
    EXPECT_EQ(rt.results().top(), mark.mark() + (c ? 0 : 1)) << name;
    return c ? "<error>" : rt.results().TopText().str();
  }
  // Assigns a scaled number; the value must come back on the stack.
  Code SetNum(const char* name, std::int32_t v) {
    ResultMark mark(rt.results());
    TextValue n = rt.results().PushNumber(v);
    std::uint16_t before = rt.results().top();
    Code c = AssignVariable(rt, TextValue::Of(name), n);
    if (!IsError(c)) {
      EXPECT_EQ(rt.results().top(), before + 1) << name;
      EXPECT_EQ(ResultStack::AsNumber(rt.results().TopText()), v) << name;
    } else {
      EXPECT_EQ(rt.results().top(), before) << name;
    }
    return c;
  }
  Code SetText(const char* name, const char* v) {
    ResultMark mark(rt.results());
    return AssignVariable(rt, TextValue::Of(name), TextValue::Of(v));
  }
  std::string NameList(std::uint16_t e) { return rt.strings().Get(strlist::kVariableNames, e).str(); }

  Runtime rt;
};

}  // namespace vendalo
