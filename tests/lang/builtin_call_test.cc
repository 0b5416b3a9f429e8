// The calling protocol of the built-ins: lookup, argument evaluation, the
// argument stack and its null marker, the handler table and SQLCHILD.
#include "lang/builtin_call.h"

#include <gtest/gtest.h>

#include <string>

#include "core/list_ops.h"
#include "core/text_ops.h"
#include "lang/builtin_names.h"
#include "lang/builtin_table.h"
#include "lang/builtin_test_support.h"
#include "lang/system_variables.h"

namespace vendalo {
namespace {

using testing_support::BuiltinsTest;
using testing_support::EvalCase;

// What a test handler saw of its call.
struct Seen {
  // Adds up over calls until SetUp resets it, while the other fields describe the latest call
  // only.
  int calls = 0;
  // Counts the arguments as written; evaluated can be lower, because some built-ins take part of
  // their arguments unevaluated.
  std::uint16_t count = 0;
  std::uint16_t evaluated = 0;
  std::string args;  // one "<type>:<value>" per evaluated argument
  std::string raw;   // the written text of every argument, "|" separated
  std::string rest;  // RawFrom(5)
  // Taken while the call is still running, so it includes the call's own arguments and whatever
  // lay below them.
  std::uint16_t stack_depth = 0;
};
// Shared by the handler and the tests, since the handler receives nothing but the call.
Seen seen;

// Reads each evaluated argument through the accessor for its type and notes the outcome in seen
// for the test to compare.
Code RecordingHandler(BuiltinCall& call) {
  ++seen.calls;
  seen.count = call.count();
  seen.evaluated = call.evaluated();
  seen.args.clear();
  seen.raw.clear();
  for (std::uint16_t i = 1; i <= call.evaluated(); ++i) {
    if (i > 1) seen.args += ' ';
    if (call.IsNumber(i)) {
      std::int32_t n = 0;
      EXPECT_EQ(call.Number(i, -1, &n), 0);
      seen.args += "N:" + std::to_string(n);
    } else if (call.IsText(i)) {
      TextValue t;
      EXPECT_EQ(call.Text(i, TextValue(), &t), 0);
      seen.args += "T:" + t.str();
      std::int32_t n = 0;
      // The default covers only null arguments; a text asked for as a number is a type mismatch.
      EXPECT_EQ(call.Number(i, 0, &n), rc::kTypeMismatch);
    } else {
      std::int32_t n = 0;
      TextValue t;
      // For a null argument Number answers the default 42, but Text answers an empty text rather
      // than "dflt", hence the "null:42/''" in the expected strings.
      EXPECT_EQ(call.Number(i, 42, &n), 0);
      EXPECT_EQ(call.Text(i, "dflt"_tv, &t), 0);
      seen.args += "null:" + std::to_string(n) + "/'" + t.str() + "'";
    }
  }
  // Runs to count, not evaluated, so arguments that were left as written are recorded too.
  for (std::uint16_t i = 1; i <= call.count(); ++i) {
    if (i > 1) seen.raw += '|';
    seen.raw += call.Raw(i).str();
  }
  seen.rest = call.RawFrom(5).str();
  seen.stack_depth = call.rt().strings().Count(strlist::kArgumentStack);
  return call.ReturnText("done"_tv);
}

class BuiltinCallTest : public BuiltinsTest {
 protected:
  // seen outlives a single test, so it is reset here to keep one test's calls out of the next.
  void SetUp() override {
    BuiltinsTest::SetUp();
    seen = Seen();
  }
  // Makes "MYFN" built-in number 34 (the first extension).
  void AddExtensionName() {
    std::string names(kBuiltinNames.view());
    names += ",MYFN";
    // The fields of a stored list are separated by NUL, so the commas are replaced before the
    // names are set. The built-in names end at 33, which makes the appended one number 34.
    for (char& ch : names)
      if (ch == ',') ch = '\0';
    ASSERT_EQ(rt->strings().Set(strlist::kEnvironment, kBuiltinNamesElement, TextValue::Of(names)),
              0);
  }
};

// The whole name must match: neither the longer FN$TRIMX nor the shorter TRIM finds FN$TRIM. 0
// means not found.
TEST_F(BuiltinCallTest, NamesAreFoundExactlyThenUpperCased) {
  struct Case {
    const char* name;
    std::uint16_t number;
  } cases[] = {{"_#", 1},          {"FN#SLEN", 3},  {"fn#slen", 3}, {"FN$TRIM", 19},
               {"fn$Trim", 19},    {"SQLCHILD", 33}, {"EXP$", 32},   {"_$", 28},
               {"FN$TRIMX", 0},    {"TRIM", 0},     {"", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FindBuiltin(*rt, TextValue::Of(c.name)), c.number) << c.name;
  EXPECT_EQ(Providers(*rt).call_builtin, &CallBuiltin);
  // A number is both a position in the name list and an index into the table, so the two must keep
  // the same order, counted from 1.
  for (std::uint16_t n = 1; n <= kBuiltinCount; ++n)
    EXPECT_EQ(ListField(kBuiltinNames, ',', n).str(), kBuiltinTable[n].name) << n;
}

// Comma and semicolon both separate. An empty text has no arguments, but a single separator
// already makes two, so "a;" ends in an empty second argument.
TEST_F(BuiltinCallTest, ArgumentsAreSplitAtSeparatorsOutsideQuotesAndParentheses) {
  struct Case {
    const char* args;
    std::uint16_t count;
    const char* raw;
  } cases[] = {
      {"", 0, ""},
      {"a", 1, "a"},
      {"a;", 2, "a|"},
      {";", 2, "|"},
      {"a,b;c", 3, "a|b|c"},
      {"'x;y',\"u,v\"", 2, "'x;y'|\"u,v\""},
      {"f(a;b);(c,d)", 2, "f(a;b)|(c,d)"},
  };
  for (const Case& c : cases) {
    // Building the call directly tests the splitting alone, without a handler or a lookup of the
    // name.
    BuiltinCall call(*rt, 34, "T"_tv, TextValue::Of(c.args), rt->results().TakeMark(), 0);
    EXPECT_EQ(call.count(), c.count) << c.args;
    std::string raw;
    for (std::uint16_t i = 1; i <= call.count(); ++i) raw += (i > 1 ? "|" : "") + call.Raw(i).str();
    EXPECT_EQ(raw, c.raw) << c.args;
  }
}

TEST_F(BuiltinCallTest, EvaluatedArgumentsCarryTheirTypeAndTheNullMarker) {
  AddExtensionName();
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kFirstExtension, RecordingHandler), 0);
  EXPECT_EQ(Eval("MYFN(1+2;'a'+'b';;FN$MIDS('xyz';2))"), "T done");
  EXPECT_EQ(seen.count, 4);
  EXPECT_EQ(seen.evaluated, 4);
  // 1+2 arrives as 300 because numbers are scaled by 100. The empty third argument still takes a
  // stack entry, the null marker, so the depth is 4.
  EXPECT_EQ(seen.args, "N:300 T:ab null:42/'' T:yz");
  EXPECT_EQ(seen.stack_depth, 4);
  // The null marker itself is the single character ESC on the stack.
  EXPECT_EQ(Eval("MYFN()"), "T done");
  EXPECT_EQ(seen.count, 0);
  EXPECT_EQ(Eval("myfn(;)"), "T done");
  EXPECT_EQ(seen.args, "null:42/'' null:42/''");
}

TEST_F(BuiltinCallTest, TheArgumentStackIsCutBackAfterEveryCall) {
  AddExtensionName();
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kFirstExtension, RecordingHandler), 0);
  // Entries below the call stay; nested calls leave nothing.
  ASSERT_EQ(rt->strings().Append(strlist::kArgumentStack, "below"_tv), 0);
  EXPECT_EQ(Eval("MYFN(FN$MIDS(FN$PARM('ab,cd';2);2);FN#SLEN('q'))"), "T done");
  // FN$PARM picks "cd" and FN$MIDS from position 2 leaves "d"; the length 1 arrives as 100.
  EXPECT_EQ(seen.args, "T:d N:100");
  // Two arguments plus "below": the nested calls have already removed their own entries.
  EXPECT_EQ(seen.stack_depth, 3);
  EXPECT_EQ(Eval("FN$MIDS('abc';2;'x')"), "E 128");
  EXPECT_EQ(Eval("FN$MIDS(FN$PARM('a';1);2;3;4)"), "E 147");
  // The two failing calls had pushed arguments before they stopped, and those must be gone as
  // well.
  EXPECT_EQ(ArgumentDepth(), 1);
  EXPECT_EQ(rt->strings().Top(strlist::kArgumentStack).str(), "below");
}

TEST_F(BuiltinCallTest, TheFirstFailingArgumentStopsTheCall) {
  // Assignments inside arguments show how far evaluation went: X stays 1 when the first argument
  // fails, but becomes 5 when only the third does.
  const EvalCase cases[] = {
      {"X=1", "N 1"},
      {"FN$MIDS('a'*2;X=9)", "E 147"},
      {"X", "N 1"},  // the second argument was never evaluated
      {"FN$MIDS('abc';X=5;'a'+1)", "E 128"},
      {"X", "N 5"},
  };
  EXPECT_EVAL_CASES(cases);
  // The detail holds the text of the argument that failed, not the whole call.
  EXPECT_NE(Detail().find("'a'+1"), std::string::npos) << Detail();
}

TEST_F(BuiltinCallTest, MoreThanSixteenArgumentsAreRefused) {
  EXPECT_EQ(Eval("SQLCHILD(1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16)"), "N 0");
  EXPECT_EQ(Eval("SQLCHILD(1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17)"), "E 147");
  // EXP$ evaluates only its template, so it takes any number of operands.
  EXPECT_EQ(Eval("EXP$('$17_';1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;q)"), "T q");
}

TEST_F(BuiltinCallTest, DataBuiltinsAnswer147WithTheirNameUntilFilled) {
  const char* names[] = {"FN#FLEN(1)",    "FILEFIND('k')", "FILEREL(1;2;3)", "FILELOCATE('NXT')",
                         "FILESEL('x')",  "FN$FLDS(A)",    "MACRO$('m')",    "KEY$()",
                         "IER()"};
  const char* details[] = {"FN#FLEN", "FILEFIND", "FILEREL", "FILELOCATE", "FILESEL",
                           "FN$FLDS", "MACRO$",   "KEY$",    "IER"};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(Eval(names[i]), "E 147") << names[i];
    EXPECT_EQ(Detail().substr(0, std::string(details[i]).size()), details[i]) << names[i];
    // Removed each time so that a detail left by one built-in cannot pass for that of the next.
    DeleteErrorDetail(*rt);
  }
}

TEST_F(BuiltinCallTest, DataBuiltinsGetTheirArgumentsByTheProtocol) {
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kFileRelation, RecordingHandler), 0);
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kFields, RecordingHandler), 0);
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kKey, RecordingHandler), 0);
  const EvalCase cases[] = {
      {"X=1", "N 1"},
      // FILEREL: the first four evaluated, the rest left as written.
      {"FILEREL(1;2;3;4;X=2;Y=3)", "T done"},
      {"X", "N 1"},
      // FN$FLDS: nothing evaluated.
      {"FN$FLDS(X=5;2)", "T done"},
      {"X", "N 1"},
      {"KEY$(X=6)", "T done"},
      {"X", "N 6"},
  };
  // The next call overwrites seen, so it is checked right after the call it belongs to instead of
  // after the loop. The X cases show by their value whether an argument was evaluated.
  for (const EvalCase& c : cases) {
    EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    if (std::string(c.expression).rfind("FILEREL", 0) == 0) {
      EXPECT_EQ(seen.evaluated, 4);
      EXPECT_EQ(seen.count, 6);
      // RawFrom(5) returns the fifth argument and everything after it as one text, separators
      // included.
      EXPECT_EQ(seen.rest, "X=2;Y=3");
    }
    if (std::string(c.expression).rfind("FN$FLDS", 0) == 0) {
      EXPECT_EQ(seen.evaluated, 0);
      EXPECT_EQ(seen.raw, "X=5|2");
    }
  }
  // A null handler restores the placeholder.
  ASSERT_EQ(RegisterBuiltinHandler(*rt, builtin::kKey, nullptr), 0);
  EXPECT_EQ(Eval("KEY$()"), "E 147");
}

// A name in the list is enough to be found, but a call without a handler fails with 147. Handler
// numbers run from 1 to kLast, and registering one does not call it.
TEST_F(BuiltinCallTest, ExtensionNumbersAndRegistrationLimits) {
  AddExtensionName();
  EXPECT_EQ(FindBuiltin(*rt, "MYFN"_tv), 34);
  EXPECT_EQ(Eval("MYFN(1)"), "E 147");  // nothing registered
  EXPECT_EQ(RegisterBuiltinHandler(*rt, 0, RecordingHandler), rc::kSyntaxError);
  EXPECT_EQ(RegisterBuiltinHandler(*rt, builtin::kLast + 1, RecordingHandler), rc::kSyntaxError);
  EXPECT_EQ(RegisterBuiltinHandler(*rt, builtin::kLast, RecordingHandler), 0);
  EXPECT_EQ(seen.calls, 0);
}

TEST_F(BuiltinCallTest, SqlChildEvaluatesOneLevelDeeper) {
  // The cases build on each other. Inside SQLCHILD the level _SQLSTK is one higher and _CURROW
  // starts at 0; afterwards _SQLSTK, _CURROW and _IER have their old values again, while ordinary
  // variables such as L keep what was assigned. From level 6 one call reaches 7, but a nested one
  // would reach 8 and gives error 159 before L=9 runs.
  const EvalCase cases[] = {
      {"_CURROW=5", "N 5"},
      {"_IER=3", "N 3"},
      {"SQLCHILD(L=_SQLSTK;R=_CURROW;_IER=9;_CURROW=4)", "N 0"},
      {"L", "N 1"},
      {"R", "N 0"},
      {"_SQLSTK", "N 0"},
      {"_CURROW", "N 5"},
      {"_IER", "N 3"},
      {"SQLCHILD(SQLCHILD(L=_SQLSTK))", "N 0"},
      {"L", "N 2"},
      {"SQLCHILD()", "N 0"},
      {"SQLCHILD('a'*2)", "E 147"},
      {"_SQLSTK", "N 0"},  // restored after an error too
      {"_SQLSTK=6", "N 6"},
      {"SQLCHILD(L=_SQLSTK)", "N 0"},
      {"L", "N 7"},
      {"SQLCHILD(SQLCHILD(L=9))", "E 159"},
      {"L", "N 7"},
      {"_SQLSTK", "N 6"},
  };
  EXPECT_EVAL_CASES(cases);
}

}  // namespace
}  // namespace vendalo
