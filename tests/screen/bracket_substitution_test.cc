// Bracket substitution: names looked up in an option text and the command
// line or evaluated, with the flags for quotes, trimming, rescanning and
// written brackets.
#include "screen/bracket_substitution.h"

#include <gtest/gtest.h>

#include <string>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "lang/builtin_table.h"
#include "lang/evaluator.h"
#include "lang/variable_store.h"
#include "shell/environment.h"

namespace vendalo {
namespace {

class SubstituteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.blocks().Configure(0xFFFF, 512);  // the application's result stack
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
    ASSERT_EQ(RegisterBuiltins(rt), 0);
    for (const char* a : {"X=5", "Z$=' x '", "E$=''", "W$='w'", "R$='[W$]'", "S$='[S$]'",
                          "Q$='[X]'"}) {
      ResultMark mark(rt.results());
      ASSERT_LT(Evaluate(rt, TextValue::Of(a)), 128) << a;
    }
    ASSERT_EQ(SetEnvironmentElement(rt, env::kCommandLine, "\\run.exe /APNAME:xy /Mode:'Low'"_tv),
              0);
  }
  std::string Sub(const std::string& text, int flags, const std::string& options = "") {
    ResultStack& rs = rt.results();
    ResultMark mark(rs);
    TextValue t = Substitute(rt, TextValue::Of(text), flags, TextValue::Of(options));
    if (t.missing()) {
      EXPECT_EQ(rs.top(), mark.mark()) << text;
      return "E " + std::to_string(t.code());
    }
    EXPECT_EQ(rs.top(), mark.mark() + 1) << text;
    return t.str();
  }
  Runtime rt;
};

struct Case {
  const char* text;
  int flags;
  const char* options;
  const char* expected;
};

TEST_F(SubstituteTest, Cases) {
  const Case cases[] = {
      {"a[X]b", 0, "", "a5b"},
      {"[X][X]", 0, "", "55"},
      {"[X*2]", 0, "", "10"},
      {"no pairs", 0, "", "no pairs"},
      {"[E$]", 0, "", "0"},                          // an empty value becomes 0 ...
      {"[E$]", subst::kKeepEmpty, "", ""},           // ... unless flag 16
      {"<[Z$]>", 0, "", "<x>"},                      // trimmed ...
      {"<[Z$]>", subst::kNoTrim, "", "< x >"},       // ... unless flag 2
      {"[Z$]", subst::kQuote, "", "'x'"},
      {"[Z$]", subst::kQuote | subst::kDoubleQuote, "", "\"x\""},
      {"[R$]", 0, "", "[W$]"},                       // values are not scanned again ...
      {"[R$]", subst::kRescan, "", "w"},             // ... unless flag 128
      {"['[q]']", 0, "", "[q]"},                     // nested pairs count
      {"'[X]'[X]", 0, "", "'5'5"},
      {"'[X]'[X]", subst::kQuoteAware, "", "'[X]'5"},
      {"[Q$]'[X]'", subst::kQuoteAware, "", "[X]'[X]'"},
      {"100%[X]", 0, "", "100%[X]"},                 // a pair after % stays
      {"open [X", 0, "", "open [X"},
      {"\\{X\\}[X]", subst::kEscapes, "", "[X]5"},
      {"\\{X\\}", 0, "", "\\{X\\}"},
      {"[A]+[B]", subst::kOptions, "A:1 B=two", "1+two"},
      {"[A]", subst::kOptions, "A:'q'", "'q'"},      // the value as written
      {"[X]", subst::kOptions, "A:1", "5"},          // not an option: evaluated
      {"[C]", subst::kCommon, "C:", ""},             // found empty: stays empty
      {"[APNAME]", subst::kOptions, "", "XY"},       // the command line
      {"[apname]", subst::kOptions, "", "XY"},       // ... in the other case too
      {"[Mode]", subst::kOptions, "", "Low"},
      {"[APNAME]", 0, "", "0"},                      // without flag 4: a variable
  };
  for (const Case& c : cases)
    EXPECT_EQ(Sub(c.text, c.flags, c.options), c.expected) << c.text << " flags " << c.flags;
}

TEST_F(SubstituteTest, EvaluationErrorIsTheResult) {
  EXPECT_EQ(Sub("a[1+]b", 0), "E 147");
  EXPECT_EQ(Sub("[NOPE{1}]", 0), "E 161");
}

TEST_F(SubstituteTest, ValueThatBringsItsOwnPairBackIsALoopFailure) {
  EXPECT_EQ(Sub("[S$]", subst::kRescan), "E 129");
  EXPECT_EQ(ErrorDetail(rt).str(), "[S$]");
  EXPECT_EQ(Sub("[S$]", 0), "[S$]");
  // Without a rescan many pairs are no loop.
  std::string many;
  for (int i = 0; i < 5000; ++i) many += "[X]";
  EXPECT_EQ(Sub(many, 0), std::string(5000, '5'));
}

TEST_F(SubstituteTest, TooLongIs146) {
  ResultMark mark(rt.results());
  ASSERT_LT(Evaluate(rt, "L$=FN$CHRS(65;40000)"_tv), 128);
  EXPECT_EQ(Sub("[L$][L$]", 0), "E 146");
}

TEST_F(SubstituteTest, OptionTextInTheStringAreaSurvivesEvaluation) {
  // The option text is a view into the string area; evaluating a name that
  // assigns a text variable moves the area.
  ASSERT_EQ(rt.strings().Set(9, 3, "A:1"_tv), 0);
  TextValue options = rt.strings().Get(9, 3);
  ResultMark mark(rt.results());
  TextValue t = Substitute(rt, "[N$='new'][A]"_tv, subst::kOptions, options);
  ASSERT_TRUE(t.present());
  EXPECT_EQ(t.str(), "new1");
}

TEST_F(SubstituteTest, EvaluatorUsesItForValidationMessages) {
  RegisterBracketSubstitution(rt);
  ClearErrorRecord(rt);
  EXPECT_EQ(Validate(rt, "'At most [X] items';0"_tv), rc::kBadUserData);
  EXPECT_EQ(ErrorDetail(rt).str(), "At most 5 items");
}

}  // namespace
}  // namespace vendalo
