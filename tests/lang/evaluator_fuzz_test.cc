// Random and garbled expressions: whatever the text, the evaluator answers a
// code or a value, leaves the result stack as its contract says and never
// crashes.  The seed is fixed; VENDALO_FUZZ_ITERATIONS sets the number of
// expressions (default 3000), for longer runs under the sanitizer build.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "lang/evaluator.h"
#include "lang/evaluator_test_support.h"
#include "lang/operand_providers.h"
#include "lang/system_variables.h"

namespace vendalo {
namespace {

using testing_support::EvaluatorTest;

const char* const kPieces[] = {
    "+", "-", "*", "/", "!", "%", "\xF7", "=", "==", "<>", ">=", "<=", "<", ">", "&", "|",
    "@", "&&", "||", "@@", ";", ",", ":", "(", ")", "(", ")", "'", "\"", " ", "  ", "a",
    "b$", "c#", "x", "Y", "_AUXSTAT", "_PRECIS", "_IER", "1", "0", "7", "2.5", "-3", ".5",
    "99999999999", "2147483647", "15D2", "1D99", "{", "}", "F{1}", "{1}", "N$", ".envvar",
    ".dialog", ".zz", ".", "FN$TRIM(", "fn#slen(", "_#(", "_$(", "_X(", "arr(", "t$(",
    "'abc'", "'*B*'", "'A*'", "''", "\"x'y\"", "'ab'c", "_ACCEPT$(", "_ACCEPT#(", "\t", "$",
    "#", "?", "\xE9", "\x00", "=-", "a=b=", "m#(1;2)",
};

std::string RandomExpression(std::mt19937& rng) {
  std::string s;
  const int n = static_cast<int>(rng() % 40);
  for (int i = 0; i < n; ++i) {
    if (rng() % 16 == 0) {
      s += static_cast<char>(rng() % 256);  // a garbage byte
    } else {
      const char* p = kPieces[rng() % (sizeof kPieces / sizeof kPieces[0])];
      s += (p[0] == '\0') ? std::string(1, '\0') : std::string(p);
    }
  }
  return s;
}

// Long texts of up to 64 KB: long literals, long operator chains, deep
// parentheses, huge digit strings.
std::string LongExpression(std::mt19937& rng) {
  const std::size_t n = 1000 + rng() % 64500;
  switch (rng() % 6) {
    case 0: return "'" + std::string(n - 2, 'x') + "'";
    case 1: {
      std::string s = "1";
      while (s.size() + 2 < n) s += "+1";
      return s;
    }
    case 2: return std::string(n / 2, '(') + "1" + std::string(n / 2, ')');
    case 3: return std::string(n, '9');
    case 4: {
      std::string s = "t$='" + std::string(n / 2, 'q') + "';t$+t$";
      return s.substr(0, 65535);
    }
    default: {
      std::string s;
      while (s.size() + 3 < n) s += "1*-";
      return s + "1";
    }
  }
}

// A built-in that evaluates its argument text, so that evaluations nest
// through the provider as real built-ins do.
Code EvaluatingBuiltin(Runtime& rt, std::uint16_t, TextValue, TextValue args, bool* is_text) {
  Code r = Evaluate(rt, args);
  *is_text = r == kTextResult;
  return r == kNumberResult || r == kTextResult ? 0 : r;
}

int Iterations() {
  const char* e = std::getenv("VENDALO_FUZZ_ITERATIONS");
  const int n = e ? std::atoi(e) : 0;
  return n > 0 ? n : 3000;
}

class EvaluatorFuzzTest : public EvaluatorTest {
 protected:
  // Every operation, each checked against its result-stack contract.
  void CheckAll(const std::string& text) {
    ResultStack& rs = rt.results();
    const std::uint16_t mark = rs.TakeMark();
    const TextValue t = TextValue::Of(text);
    ASSERT_TRUE(t.present());

    Code r = Evaluate(rt, t);
    if (r >= 128) {
      ASSERT_EQ(rs.top(), mark) << text;
    } else {
      ASSERT_NE(r, rc::kNullExpression) << text;
      ASSERT_EQ(rs.top(), mark + 1) << text;
      if (r == kNumberResult) {
        ASSERT_EQ(rs.TopText().len, 4) << text;
      }
    }
    rs.ReleaseTo(mark);
    ASSERT_EQ(rt.store<EvaluatorStore>().nesting, 0) << text;

    (void)ConditionTest(rt, t);
    ASSERT_EQ(rs.top(), mark) << text;
    (void)EvaluateForEffect(rt, t);
    ASSERT_EQ(rs.top(), mark) << text;
    (void)EvaluateAsInteger(rt, t);
    ASSERT_EQ(rs.top(), mark) << text;
    (void)Validate(rt, t);
    ASSERT_EQ(rs.top(), mark) << text;
    TextValue s = EvaluateAsText(rt, t);
    ASSERT_EQ(rs.top(), s.missing() ? mark : mark + 1) << text;
    rs.ReleaseTo(mark);
    TextValue l = TextOrLiteral(rt, t);
    ASSERT_EQ(rs.top(), l.missing() ? mark : mark + 1) << text;
    rs.ReleaseTo(mark);
    FirstOperandInfo f = FirstOperand(rt, t);
    ASSERT_EQ(rs.top(), f.text.missing() ? mark : mark + 1) << text;
    rs.ReleaseTo(mark);
    ASSERT_EQ(rt.store<EvaluatorStore>().nesting, 0) << text;
  }
};

TEST_F(EvaluatorFuzzTest, RandomExpressionsNeverBreakTheContract) {
  std::mt19937 rng(20241231);
  const int n = Iterations();
  for (int i = 0; i < n; ++i) {
    // Half of the runs with a built-in provider that nests evaluations.
    Providers(rt).call_builtin = (i % 2) ? EvaluatingBuiltin : nullptr;
    const std::string text = (rng() % 100 == 0) ? LongExpression(rng) : RandomExpression(rng);
    CheckAll(text);
    if (HasFatalFailure()) return;
    // Keep the precision sensible so that later numbers still mean something.
    if (i % 50 == 0) {
      ASSERT_EQ(SetStateWord(rt, sysvar::kPrecis, 2), 0);
      ASSERT_EQ(SetStateWord(rt, sysvar::kAuxStat, 0), 0);
    }
  }
}

}  // namespace
}  // namespace vendalo
