// Shared fixture for the text, list and option tests: a fresh runtime with
// its core stores, and a check of the return convention.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"
#include "core/text_value.h"

namespace vendalo::testing_support {

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.blocks().Configure(0xFFFF, 32);
    ASSERT_EQ(rt.CreateCoreStores(), 0);
  }

  // Fills the result stack until the next push fails (every slot used).
  void FillStack() {
    while (rt.results().PushBytes(0, 0).present()) {
    }
  }

  Runtime rt;
};

// Text of a present value; "<missing N>" for a missing one, so that a
// failure message shows which it was.
inline std::string Show(TextValue t) {
  if (t.missing()) return "<missing " + std::to_string(t.code()) + ">";
  return t.str();
}

inline TextValue Tv(const std::string& s) { return TextValue::Of(s); }

}  // namespace vendalo::testing_support
