/*
 * Checks how a named value is found in an option text and handed out. ParamFind locates the value
 * as a start and length, ParamValue turns that into a text, and PushParam puts it on the result
 * stack. A key counts at the start or after a delimiter outside quotes, and is followed by a colon
 * or an equals sign.
 */
#include "core/option_params.h"

#include <gtest/gtest.h>

#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

class OptionParamsTest : public TextTest {};

// Both values are quoted because they contain characters that could otherwise end them or be taken
// for new keys. The positions checked below are offsets into this text.
const TextValue kOptions = "/FD$=\"_SUM#,_TOT#\":ASSIGN$=\",_SUM#+_TOT#\""_tv;

// The value of how decides the form: 0 as written, 1 without the enclosing quotes, 3 as a copy in
// upper case unless the value was quoted. An absent key and an empty value both give an empty
// text.
TEST_F(OptionParamsTest, ValueCases) {
  struct Case {
    std::string options;
    std::string key;
    int how;
    std::string want;
  } cases[] = {
      {kOptions.str(), "FD$", 1, "_SUM#,_TOT#"},
      {kOptions.str(), "FD$", 0, "\"_SUM#,_TOT#\""},
      {kOptions.str(), "ASSIGN$", 1, ",_SUM#+_TOT#"},
      {"/A=\"B:1\"", "B", 0, ""},  // only inside a quoted value: not found
      {"/A='x B=2'", "B", 0, ""},
      {"A:1 B:2", "B", 0, "2"},
      {"A:1&B:2/C=3", "C", 0, "3"},
      {"XB:1 B:2", "B", 0, "2"},  // a key counts only after a delimiter
      {"B=1 B:2", "B", 0, "2"},  // the colon form is tried first
      {"B=1", "B", 0, "1"},
      {"B:", "B", 0, ""},
      {"B:abc", "B", 3, "ABC"},
      {"B:' abc'", "B", 3, " abc"},
      {"B:x", "C", 0, ""},
      {"B:x", "", 0, ""},
      {"B", "B", 0, ""},
      {"b:1", "B", 0, ""},  // letter case counts
  };
  ResultStack& rs = rt.results();
  for (const Case& c : cases) {
    TextValue v = ParamValue(rt, Tv(c.options), Tv(c.key), c.how);
    EXPECT_EQ(Show(v), c.want) << c.options << " key " << c.key << " how " << c.how;
    rs.ReleaseTo(0);
  }
}

// The span includes the quotes: the opening one is at offset 5, and 11 characters plus two quotes
// make 13. Unlike ParamValue, the span tells an absent key from an empty value.
TEST_F(OptionParamsTest, FindSpans) {
  ParamSpan s = ParamFind(rt, kOptions, "FD$"_tv, ParamForm::kNormal);
  EXPECT_EQ(s.code, 0);
  EXPECT_EQ(s.start, 5);
  EXPECT_EQ(s.length, 13);
  ParamSpan none = ParamFind(rt, kOptions, "XX"_tv, ParamForm::kNormal);
  EXPECT_EQ(none.code, rc::kUnstated);
  EXPECT_EQ(none.start, kNone);
  ParamSpan bad = ParamFind(rt, TextValue::Missing(145), "A"_tv, ParamForm::kNormal);
  EXPECT_EQ(bad.code, 145);
  EXPECT_EQ(bad.start, kNone);
  EXPECT_EQ(ParamValue(rt, TextValue::Missing(145), "A"_tv, 0).code(), 145);
}

// Here only NUL separates the entries, so blanks stay in the value. A quote at the start of an
// entry does not open a section, otherwise it would hide the real B entry behind it.
TEST_F(OptionParamsTest, NulForm) {
  const std::string text("A=1 2\0'B:x\0B:y z\0C=\"q\"", 22);
  TextValue opts = Tv(text);
  struct Case {
    const char* key;
    int how;
    std::string want;
  } cases[] = {
      {"A", 0, "1 2"},  // blanks do not end a NUL-form value
      {"B", 0, "y z"},  // 'B at the start of a field is no key
      {"C", 1, "q"},
      {"D", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(ParamValue(rt, opts, TextFromC(c.key), c.how, ParamForm::kNul)), c.want)
        << c.key;
  }
}

TEST_F(OptionParamsTest, ViewsAndCopies) {
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  TextValue v = ParamValue(rt, kOptions, "FD$"_tv, 1);
  EXPECT_EQ(rs.top(), mark);  // a view into the options
  // The span starts at 5 with the quote, so the unquoted view starts at 6.
  EXPECT_EQ(v.ptr, kOptions.ptr + 6);
  TextValue c = ParamValue(rt, "B:abc"_tv, "B"_tv, 3);
  EXPECT_EQ(rs.top(), mark + 1);
  EXPECT_EQ(Show(c), "ABC");
  rs.ReleaseTo(mark);
  // how 3 makes a copy also when the key is absent.
  EXPECT_EQ(Show(ParamValue(rt, "B:abc"_tv, "C"_tv, 3)), "");
  EXPECT_EQ(rs.top(), mark + 1);
}

// One slot is pushed even for an absent key, so the caller can count on it. The end of the key
// decides about quotes: T$ loses them, N% keeps them.
TEST_F(OptionParamsTest, PushParam) {
  ResultStack& rs = rt.results();
  struct Case {
    const char* options;
    const char* key;
    const char* want;
  } cases[] = {
      {"/T$='a b'", "T$", "a b"},
      {"/N%='12'", "N%", "'12'"},  // kept quoted for a "%" key
      {"/T$=x", "U$", ""},
  };
  for (const Case& c : cases) {
    const std::uint16_t mark = rs.TakeMark();
    EXPECT_EQ(PushParam(rt, TextFromC(c.options), TextFromC(c.key)), 0) << c.options;
    EXPECT_EQ(rs.top(), mark + 1) << c.options;
    EXPECT_EQ(Show(rs.TopText()), c.want) << c.options;
    rs.ReleaseTo(mark);
  }
  FillStack();
  EXPECT_EQ(PushParam(rt, "/T$=x"_tv, "T$"_tv), rc::kOutOfMemory);
}

}  // namespace
}  // namespace vendalo
