// Field references, built-in calls and "_name(" calls through the
// evaluator's providers, with small fakes standing in for the data files
// and the built-in functions.
#include "lang/operand_providers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/hook_table.h"
#include "core/result_stack.h"
#include "lang/evaluator_test_support.h"

namespace vendalo {
namespace {

using testing_support::EvaluatorTest;

// One record of fields by name; field numbers are positions in kFields.
struct FakeRecord {
  struct Field {
    const char* name;
    char type;
    std::string text;
  };
  std::vector<Field> fields = {
      {"NAME", 'A', "Smith"}, {"QTY", 'N', "12.50"}, {"DAY", 'D', "20240131"},
      {"FLAG", 'L', "1"},     {"PIC", 'P', "pic"},
  };
  std::vector<std::string> writes;
};
FakeRecord* g_record = nullptr;  // the fake of the running test

Code Resolve(Runtime&, TextValue ref, FieldHandle* out) {
  std::string r = ref.str();
  if (r == "{1}") {
    *out = FieldHandle{1, FieldHandle::kWholeFile, 'N'};
    return 0;
  }
  for (std::uint16_t i = 0; i < g_record->fields.size(); ++i) {
    if (r == std::string(g_record->fields[i].name) + "{1}") {
      *out = FieldHandle{1, i, g_record->fields[i].type};
      return 0;
    }
  }
  return rc::kFileOutBound;
}

TextValue Read(Runtime& rt, const FieldHandle& f) {
  if (f.field == FieldHandle::kWholeFile) return rt.results().PushCopy("1"_tv);
  return rt.results().PushCopy(TextValue::Of(g_record->fields[f.field].text));
}

Code Write(Runtime&, const FieldHandle& f, TextValue text) {
  if (f.field == FieldHandle::kWholeFile) return rc::kBadFileNumber;
  g_record->fields[f.field].text = text.str();
  g_record->writes.push_back(g_record->fields[f.field].name + ("=" + text.str()));
  return 0;
}

class FieldTest : public EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    g_record = &record;
    OperandProviders& p = Providers(rt);
    p.resolve_field = Resolve;
    p.read_field = Read;
    p.write_field = Write;
  }
  void TearDown() override { g_record = nullptr; }
  FakeRecord record;
};

TEST_F(FieldTest, ReadingByTypeLetter) {
  const struct {
    const char* expression;
    const char* want;
  } cases[] = {
      {"NAME{1}", "T Smith"},          {"NAME{1}+'!'", "T Smith!"},
      {"NAME{1}=='SM*'", "N 1"},       {"QTY{1}", "N 12.5"},
      {"QTY{1}*2", "N 25"},            {"FLAG{1}+1", "N 2"},
      {"DAY{1}", "T 20240131"},        {"PIC{1}", "T pic"},  // other letters: the text
      {"{1}", "N 1"},                  {"QTY{1}+'1.5'", "N 14"},  // numeric field + text
      {"'1.5'+QTY{1}", "E 128"},       {"(QTY{1})+'1'", "E 128"},  // no longer a field
      {"NAME{1}+1", "E 128"},          {"BAD{1}", "E 161"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.expression), c.want) << c.expression;
}

TEST_F(FieldTest, Writing) {
  EXPECT_EQ(Eval("QTY{1}=3.5"), "N 3.5");
  EXPECT_EQ(Eval("NAME{1}='Jones'"), "T Jones");
  EXPECT_EQ(Eval("QTY{1}=QTY{1}*2"), "N 7");
  EXPECT_EQ(Eval("QTY{1}=14"), "N 14");
  EXPECT_EQ(Eval("NAME{1}=0.5"), "N 0.5");  // a number is written as text
  EXPECT_EQ(Eval("{1}=2"), "E 151");
  const std::vector<std::string> want = {"QTY=3.5", "NAME=Jones", "QTY=7", "QTY=14", "NAME=0.5"};
  EXPECT_EQ(record.writes, want);
}

TEST_F(FieldTest, TheErrorDetailNamesTheReference) {
  ClearError();
  EXPECT_EQ(Eval("x=BAD{1}"), "E 161");
  EXPECT_EQ(Detail(), "BAD{1}\r\nx=BAD{1}");
}

class NoProviderTest : public EvaluatorTest {};

TEST_F(NoProviderTest, EmptyProvidersGiveClearCodes) {
  const struct {
    const char* expression;
    const char* want;
    const char* detail;
  } cases[] = {
      {"X{1}", "E 161", "X{1}"},  // the same line is not added twice
      {"X{1}=2", "E 161", "X{1}\r\nX{1}=2"},
      {"FN$TRIM('a')", "E 147", "FN$TRIM\r\nFN$TRIM('a')"},
      {"fn#slen('a')+1", "E 147", "fn#slen\r\nfn#slen('a')+1"},
      {"_#(1)", "E 147", "_#\r\n_#(1)"},  // reading the accumulator is a built-in call
      {"_FIELD(1)", "E 147", "_FIELD\r\n_FIELD(1)"},
  };
  for (const auto& c : cases) {
    ClearError();
    EXPECT_EQ(Eval(c.expression), c.want) << c.expression;
    EXPECT_EQ(Detail(), c.detail) << c.expression;
  }
}

struct CallLog {
  std::uint16_t number = 0;
  std::string name, args;
  int calls = 0;
};
CallLog* g_calls = nullptr;

// A fake built-in: FN#SLEN gives the length of its raw argument text, CHK$
// answers a text with the warning 125, FN$TRIM the text "[args]", KEY$ an
// error, IER nothing at all.
Code FakeBuiltin(Runtime& rt, std::uint16_t number, TextValue name, TextValue args,
                 bool* is_text) {
  g_calls->number = number;
  g_calls->name = name.str();
  g_calls->args = args.str();
  ++g_calls->calls;
  ResultStack& rs = rt.results();
  switch (number) {
    case 3:  // FN#SLEN
      *is_text = false;
      rs.PushNumber(args.len * 100);
      return 0;
    case 21:  // CHK$
      *is_text = true;
      rs.PushCopy("w"_tv);
      return rc::kTypeWarning;
    case 19: {  // FN$TRIM
      *is_text = true;
      TextValue a = rs.PushConcat("["_tv, args);
      rs.PushConcat(a, "]"_tv);
      return 0;
    }
    case 29:  // KEY$
      rs.PushCopy("junk"_tv);
      return rc::kDataOutBound;
    default:  // pushes nothing
      return 0;
  }
}

Code FakeUnderscore(Runtime& rt, TextValue name, TextValue args, bool* is_text) {
  g_calls->name = name.str();
  g_calls->args = args.str();
  ++g_calls->calls;
  *is_text = true;
  rt.results().PushCopy("u"_tv);
  return 0;
}

class BuiltinTest : public EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    g_calls = &calls;
    Providers(rt).call_builtin = FakeBuiltin;
    rt.hooks().SetAs(hook::kUnderscoreCall, &FakeUnderscore);
  }
  void TearDown() override { g_calls = nullptr; }
  CallLog calls;
};

TEST_F(BuiltinTest, CallsGetNumberNameAndRawArguments) {
  EXPECT_EQ(Eval("fn#slen('abc';x)*2"), "N 14");
  EXPECT_EQ(calls.number, 3);
  EXPECT_EQ(calls.name, "fn#slen");
  EXPECT_EQ(calls.args, "'abc';x");
  EXPECT_EQ(Eval("FN$TRIM( 1 + 2 )+'.'"), "T [1+2].");  // prepared: blanks are gone
  EXPECT_EQ(calls.args, "1+2");
  EXPECT_EQ(Eval("IER()"), "N 0");  // nothing pushed: the number 0
}

TEST_F(BuiltinTest, WarningsAndErrors) {
  // A text with the type warning at the top becomes the empty text.
  EXPECT_EQ(Eval("CHK$(1)"), "T ");
  // Being assigned, the warning is a type mismatch.
  EXPECT_EQ(Eval("x$=CHK$(1)"), "E 128");
  // A warning stops the operator: the right value goes on.
  EXPECT_EQ(Eval("'a'+CHK$(1)"), "T ");
  EXPECT_EQ(Eval("KEY$(1)+1"), "E 168");
}

TEST_F(BuiltinTest, UnderscoreCallsGoToHook2) {
  EXPECT_EQ(Eval("_SCREEN(a;b)+'!'"), "T u!");
  EXPECT_EQ(calls.name, "_SCREEN");
  EXPECT_EQ(calls.args, "a;b");
  // The built-ins _# and _$ are no underscore calls.
  EXPECT_EQ(Eval("_$(9;7)"), "N 0");
  EXPECT_EQ(calls.number, 28);
}

TEST_F(BuiltinTest, ArgumentsAreNotEvaluatedByTheEvaluator) {
  EXPECT_EQ(Eval("IER(z=5)"), "N 0");
  EXPECT_EQ(Eval("z"), "N 0");
}

}  // namespace
}  // namespace vendalo
