/*
 * Runs two text functions over tables of literals. ClassifyLine sorts a script line into nothing,
 * label, entry point or statement and fills in the matching code, name and text; SplitFirstWord
 * cuts a text in two at a space. Both take a TextValue built straight from the literal, so no
 * runtime is set up. Each check streams its input text, which tells the failing row from its
 * neighbours.
 */
#include "script/script_line.h"

#include <gtest/gtest.h>

#include <string>

#include "script/keywords.h"

namespace vendalo {
namespace {

// Kinds are compared as words so that a failed row prints "label" or "entry" instead of a bare
// enum value.
std::string KindName(LineKind k) {
  switch (k) {
    case LineKind::kNothing:
      return "nothing";
    case LineKind::kLabel:
      return "label";
    case LineKind::kEntryPoint:
      return "entry";
    case LineKind::kStatement:
      return "statement";
  }
  return "?";
}

// An expression is a kStatement with code 0, and its text is the whole trimmed line. For a keyword
// line the code is set and text holds what follows: "goto   TOP  " gives kGoto and "TOP". Labels
// and entry points fill name and leave text empty.
TEST(ScriptLine, Classifies) {
  struct Case {
    const char* line;
    LineKind kind;
    std::uint16_t code;
    const char* name;
    const char* text;
  } cases[] = {
      {"", LineKind::kNothing, 0, "", ""},
      {" \t  ", LineKind::kNothing, 0, "", ""},
      {"; remark", LineKind::kNothing, 0, "", ""},
      {"  # remark", LineKind::kNothing, 0, "", ""},
      {"// remark", LineKind::kNothing, 0, "", ""},
      {"/x=1", LineKind::kNothing, 0, "", ""},
      {":TOP", LineKind::kLabel, 0, "TOP", ""},
      {"  :TOP more words here", LineKind::kLabel, 0, "TOP", ""},
      {":", LineKind::kLabel, 0, "", ""},
      {"DEF_FN  Calc ", LineKind::kEntryPoint, 0, "Calc", ""},
      {"def_fn Calc", LineKind::kEntryPoint, 0, "Calc", ""},
      {"GOTO TOP", LineKind::kStatement, stmt::kGoto, "", "TOP"},
      {"goto   TOP  ", LineKind::kStatement, stmt::kGoto, "", "TOP"},
      {"If x > 1", LineKind::kStatement, stmt::kIf, "", "x > 1"},
      {"ENDIF", LineKind::kStatement, stmt::kEndIf, "", ""},
      {"\tEND\t", LineKind::kStatement, stmt::kEnd, "", ""},
      // A tab does not end the first word: the whole line is an expression.
      {"IF\tx>1", LineKind::kStatement, 0, "", "IF\tx>1"},
      {"x = x + 1", LineKind::kStatement, 0, "", "x = x + 1"},
      {"  y$='a b c'  ", LineKind::kStatement, 0, "", "y$='a b c'"},
      // The only spaces are quoted: one first word, an expression.
      {"KILL'a b'", LineKind::kStatement, 0, "", "KILL'a b'"},
      {"KILL 'a b', c", LineKind::kStatement, stmt::kKill, "", "'a b', c"},
      {"CALL 'a b',f x,y", LineKind::kStatement, stmt::kCall, "", "'a b',f x,y"},
  };
  for (const Case& c : cases) {
    ScriptLine l = ClassifyLine(TextValue::Of(c.line));
    EXPECT_EQ(KindName(l.kind), KindName(c.kind)) << c.line;
    EXPECT_EQ(l.code, c.code) << c.line;
    EXPECT_EQ(l.name.str(), c.name) << c.line;
    EXPECT_EQ(l.text.str(), c.text) << c.line;
  }
}

// Quotes stay part of the word, a ' inside "..." does not close it, and an unclosed quote runs to
// the end, leaving rest empty. A tab does not separate words, yet it is trimmed from rest: "a \t"
// gives "a" and "".
TEST(ScriptLine, FirstWordEndsAtASpaceOutsideQuotes) {
  struct Case {
    const char* text;
    const char* first;
    const char* rest;
  } cases[] = {
      {"a b", "a", "b"},
      {"a   b c  ", "a", "b c"},
      {"'a b' c", "'a b'", "c"},
      {"\"a 'b\" c", "\"a 'b\"", "c"},
      {"'open quote", "'open quote", ""},
      {"a\tb c", "a\tb", "c"},
      {"one", "one", ""},
      {"", "", ""},
      {"a \t", "a", ""},
  };
  for (const Case& c : cases) {
    Words w = SplitFirstWord(TextValue::Of(c.text));
    EXPECT_EQ(w.first.str(), c.first) << c.text;
    EXPECT_EQ(w.rest.str(), c.rest) << c.text;
  }
}

}  // namespace
}  // namespace vendalo
