// ENVRON$ and _$ over the environment list and the string area.
#include <gtest/gtest.h>

#include "core/string_area.h"
#include "lang/builtin_test_support.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

class EnvBuiltins : public BuiltinsTest {
 protected:
  void Set(std::uint16_t list, std::uint16_t element, const char* text) {
    ASSERT_EQ(rt->strings().Set(list, element, TextValue::Of(text)), 0);
  }
};

TEST_F(EnvBuiltins, EnvironmentElements) {
  Set(strlist::kEnvironment, 1, "\\vendalo /RUN:abc /DPATH:'\\x y'");
  Set(strlist::kEnvironment, 4, "EN");
  const EvalCase cases[] = {
      {"ENVRON$('RUN')", "T abc"},
      {"ENVRON$('DPATH';1)", "T \\x y"},
      {"ENVRON$('NONE')", "T "},
      {"ENVRON$('RUN';4)", "T EN"},  // element 2 and above: the element, key ignored
      {"ENVRON$(0;4)", "T EN"},
      {"ENVRON$('RUN';-1)", "E 147"},
      {"ENVRON$(1)", "E 128"},
      {"ENVRON$()", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
}

TEST_F(EnvBuiltins, StringAreaElementsAndStacks) {
  Set(9, 7, "dialog result");
  const EvalCase cases[] = {
      {"_$(9;7)", "T dialog result"},
      {"_$(.envvar;.dialog)", "T dialog result"},
      {"_$(9;7;'changed')", "T changed"},
      {"_$(9;7)", "T changed"},
      {"_$(9;20)", "T "},
      {"_$(31;0;'x')", "T x"},
      {"_$(31;0;'y')", "T y"},
      {"_$(31)", "T y"},
      {"_$(31;-1)", "T y"},
      {"_$(31;-1)", "T x"},
      {"_$(31;-1)", "T "},  // empty: 127, which is not returned
      {"_$(31;0;'a')", "T a"},
      {"_$(31;0;'b')", "T b"},
      {"_$(31;0;'c')", "T c"},
      {"_$(31;-2)", "T b"},  // the last value popped
      {"_$(31;-5)", "T a"},
      {"_$(31;-1;'z')", "T z"},  // pushed, then popped
      {"_$(31;0;12.5)", "T 12.5"},  // a number is kept as its text
      {"_$(31;-1)", "T 12.5"},
      {"_$(9;-1)", "E 147"},
      {"_$(39)", "E 147"},
      {"_$(-1)", "E 147"},
      {"_$('a')", "E 128"},
      {"_$(1;2;3;4)", "E 147"},
  };
  EXPECT_EVAL_CASES(cases);
  EXPECT_EQ(rt->strings().Count(31), 0);
  ASSERT_EQ(rt->strings().Append(strlist::kScriptValues, "v"_tv), 0);
  EXPECT_EQ(Eval("_$()"), "T v");  // list 30 by default
}

}  // namespace
}  // namespace vendalo
