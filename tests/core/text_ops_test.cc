/*
 * Covers the text functions in two halves. The first half looks at texts without a runtime:
 * comparing, slicing, searching and reading numbers, with results that are numbers or views into
 * the argument. The second half runs on a fixture with a result stack and checks the functions
 * that build new text, each of which pushes one slot on success and none on failure. Many cases
 * run in both scan modes, because quoted sections change what a search may find. Failures travel
 * as missing texts with a code, and some are also written to the error record.
 */
#include "core/text_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

// The plain mode treats quotes as ordinary characters; the quote-aware mode passes over everything
// between a quote and the next one of the same kind.
constexpr Scan kP = Scan::kPlain;
constexpr Scan kQ = Scan::kQuoteAware;

// The two strings are matched position by position. A character without a partner, such as a quote
// or x, closes itself.
TEST(TextBasics, ClosingChar) {
  const char* open = "[({<'\"x";
  const char* close = "])}>'\"x";
  for (int i = 0; open[i]; ++i) EXPECT_EQ(ClosingChar(open[i]), close[i]) << open[i];
}

TEST(TextBasics, FromCAndOrDefault) {
  EXPECT_TRUE(TextFromC("abc").Is("abc"));
  EXPECT_TRUE(TextFromC("").Is(""));
  // A null pointer becomes a missing text with a code, which is different from the empty text of
  // "".
  EXPECT_EQ(TextFromC(nullptr).code(), rc::kBadInputData);
  EXPECT_TRUE(TextOrDefault("a"_tv, "b"_tv).Is("a"));
  EXPECT_TRUE(TextOrDefault(""_tv, "b"_tv).Is("b"));
  // A missing text with a code passes through instead of being replaced.
  EXPECT_EQ(TextOrDefault(TextValue::Missing(145), "b"_tv).code(), 145);
}

// The result is exactly -1, 0 or 1, and a text that is the start of another sorts before it. Byte
// E9 is 233 and comes after z at 122; read as a signed value it would be negative and come first.
TEST(TextBasics, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int want;
  } cases[] = {
      {"ab", "abc", -1}, {"b", "abc", 1}, {"abc", "abc", 0}, {"", "", 0},
      {"", "a", -1},     {"a", "", 1},    {"\xE9", "z", 1},  // unsigned bytes
      {"abd", "abc", 1}, {"A", "a", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextCompare(TextFromC(c.a), TextFromC(c.b)), c.want) << c.a << " vs " << c.b;
  }
  // A missing side gives an error code in place of an order, so a caller that only tests the sign
  // would misread it.
  EXPECT_EQ(TextCompare(TextValue::Missing(1), "a"_tv), rc::kStrOutBound);
  EXPECT_EQ(TextCompare("a"_tv, TextValue::Missing(1)), rc::kStrOutBound);
}

// Positions start at 0. A negative start counts from the end, so -2 in a text of 6 means 4, and
// count is then ignored. A count of kNone takes the rest, and a count that is too large is cut at
// the end of the text.
TEST(TextBasics, Sub) {
  struct Case {
    const char* text;
    std::int32_t start;
    std::uint16_t count;
    const char* want;
  } cases[] = {
      {"abcdef", -2, 1, "ef"},      // a negative start takes the rest
      {"abcdef", -10, 2, "abcdef"},  // clamped at 0
      {"abc", 5, 1, ""},
      {"abc", 5, kNone, ""},
      {"abcdef", 2, kNone, "cdef"},
      {"abcdef", 2, 2, "cd"},
      {"abcdef", 4, 10, "ef"},
      {"abc", 3, 1, ""},
      {"abc", 0, 0, ""},
      {"", 0, kNone, ""},
  };
  for (const Case& c : cases) {
    TextValue t = TextFromC(c.text);
    TextValue r = TextSub(t, c.start, c.count);
    EXPECT_EQ(Show(r), c.want) << c.text << " " << c.start << " " << c.count;
    // A view: inside the argument.
    EXPECT_GE(r.ptr, t.ptr);
    // Empty results must lie inside the text as well, even for a start far behind its end.
    EXPECT_LE(r.ptr + r.len, t.ptr + t.len);
  }
  EXPECT_EQ(TextSub(TextValue::Missing(146), 1, 2).code(), 146);
}

// In "a'x,y',z" the commas are at 3 and 6. The result is counted from the start of the text and
// not from the search start, so a plain search from 4 answers 6. Quotes before the start are not
// looked at, which lets the same quote open or close a section depending on where the search
// begins.
TEST(TextSearch, FindChar) {
  struct Case {
    const char* text;
    std::uint16_t from;
    char c;
    Scan mode;
    std::uint16_t want;
  } cases[] = {
      {"a'x,y',z", 0, ',', kQ, 6},
      {"a'x,y',z", 0, ',', kP, 3},
      {"a'x,y',z", 4, ',', kQ, kNone},  // from 4 the quote at 5 opens a section
      {"a'x,y',z", 4, ',', kP, 6},
      {"a'x,y',z", 0, '\'', kQ, kNone},  // a quote is never found quote-aware
      {"a'x,y',z", 0, '\'', kP, 1},
      {"a\"x'y\",b", 0, ',', kQ, 6},  // the other quote means nothing inside
      {"a'x,y", 0, ',', kQ, kNone},  // unclosed section runs to the end
      {"''a,", 0, ',', kQ, 3},  // '' closes one section at once
      {"abc", 3, 'c', kP, kNone},
      {"abc", 200, 'c', kQ, kNone},
      {"", 0, 'a', kP, kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFindChar(TextFromC(c.text), c.from, c.c, c.mode), c.want)
        << c.text << " from " << c.from << " " << c.c << " mode " << int(c.mode);
  }
  // A missing text gives the same answer as a text without the character.
  EXPECT_EQ(TextFindChar(TextValue::Missing(1), 0, 'a', kP), kNone);
}

// The quoted section runs from 2 to 6 and hides the semicolon at 4. From 2 the plain search stops
// at 4, while the quote-aware one goes on to the comma at 7.
TEST(TextSearch, FindAnyAndLast) {
  TextValue t = "a,'b;c',d;e"_tv;
  EXPECT_EQ(TextFindAny(t, 0, ";,"_tv, kP), 1);
  EXPECT_EQ(TextFindAny(t, 2, ";,"_tv, kP), 4);
  EXPECT_EQ(TextFindAny(t, 2, ";,"_tv, kQ), 7);
  EXPECT_EQ(TextFindAny(t, 0, TextValue::Missing(1), kP), kNone);
  EXPECT_EQ(TextFindAny(t, 0, ""_tv, kP), kNone);
  EXPECT_EQ(TextFindLastChar(t, ';', kP), 9);
  // The semicolon at 4 lies in quotes, so the last one that counts is at 1, although it comes
  // earlier in the text.
  EXPECT_EQ(TextFindLastChar("a;'b;c'"_tv, ';', kQ), 1);
  EXPECT_EQ(TextFindLastChar("a;'b;c'"_tv, ';', kP), 4);
  EXPECT_EQ(TextFindLastChar("abc"_tv, 'x', kP), kNone);
  EXPECT_EQ(TextFindLastAny(t, ",;"_tv, kQ), 9);
  EXPECT_EQ(TextFindLastAny("'a,b'"_tv, ",;"_tv, kQ), kNone);
}

// An empty pattern matches right where the search starts. In quote-aware mode an unclosed quote
// hides the rest, so "x'ab" has no match for "ab".
TEST(TextSearch, FindPattern) {
  struct Case {
    const char* text;
    const char* pattern;
    Scan mode;
    std::uint16_t from;
    std::uint16_t want;
  } cases[] = {
      {"abcabc", "bc", kP, 0, 1},
      {"abcabc", "bc", kP, 2, 4},
      {"abcabc", "bd", kP, 0, kNone},
      {"ab", "abc", kP, 0, kNone},  // longer than the text
      {"'ab'ab", "ab", kQ, 0, 4},
      {"'ab'ab", "ab", kP, 0, 1},
      {"x'ab", "ab", kQ, 0, kNone},
      {"a'b'", "a'", kQ, 0, 0},  // only the first character must be outside
      {"abc", "", kP, 1, 1},
      {"aab", "ab", kP, 0, 1},  // a failed partial match does not skip ahead
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextFind(TextFromC(c.text), TextFromC(c.pattern), c.mode, c.from), c.want)
        << c.text << " / " << c.pattern;
  }
  // Overlapping matches count here, unlike in TextCount: "aa" fits "aaa" at 0 and at 1, and the
  // answer is 1.
  EXPECT_EQ(TextFindLast("abcabcab"_tv, "ab"_tv, kP), 6);
  EXPECT_EQ(TextFindLast("aaa"_tv, "aa"_tv, kP), 1);  // restarts one after each hit
  EXPECT_EQ(TextFindLast("ab'ab'"_tv, "ab"_tv, kQ), 0);
  EXPECT_EQ(TextFindLast("abc"_tv, "x"_tv, kP), kNone);
}

// Each match is passed over whole, so "aa" occurs in "aaaa" at 0 and 2 but not at 1. An empty
// pattern counts 0, although TextFind reports a match for it; a loop that counted such matches
// would not move on.
TEST(TextSearch, Count) {
  struct Case {
    const char* text;
    const char* pattern;
    Scan mode;
    std::uint16_t want;
  } cases[] = {
      {"aaaa", "aa", kP, 2},  // non-overlapping
      {"aaa", "aa", kP, 1},
      {"a,b,'c,d'", ",", kQ, 2},
      {"a,b,'c,d'", ",", kP, 3},
      {"abc", "", kP, 0},
      {"", "a", kP, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextCount(TextFromC(c.text), TextFromC(c.pattern), c.mode), c.want)
        << c.text << " / " << c.pattern;
  }
}

// The result is the text between the first opening character and the one that closes it, with
// inner pairs counted. In "((a)" the depth goes to 2 and comes back only to 1, so nothing is
// closed and the result is empty. When one character both opens and closes there is no nesting,
// and the next occurrence ends the text. In quote-aware mode quoted brackets do not change the
// depth.
TEST(TextSearch, Bracketed) {
  struct Case {
    const char* text;
    char open;
    Scan mode;
    const char* want;
  } cases[] = {
      {"f(a(b)c)d", '(', kP, "a(b)c"},
      {"f(a(b", '(', kP, ""},
      {"f(a)b", '(', kP, "a"},
      {"no brackets", '(', kP, ""},
      {"x[a[b]c]", '[', kP, "a[b]c"},
      {"a|bc|d", '|', kP, "bc"},  // the same character opens and closes
      {"f('(' x)y", '(', kQ, "'(' x"},
      {"f(a')'b)", '(', kQ, "a')'b"},
      {"f(a')'b)", '(', kP, "a'"},
      {"((a)", '(', kP, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(TextBracketed(TextFromC(c.text), c.open, c.mode)), c.want) << c.text;
  }
  // The code tells a missing text from one without brackets, which would give an empty result.
  EXPECT_EQ(TextBracketed(TextValue::Missing(150), '(', kP).code(), 150);
}

TEST(TextBasics, EnclosedBy) {
  EXPECT_TRUE(TextEnclosedBy("(a)"_tv, '('));
  EXPECT_TRUE(TextEnclosedBy("()"_tv, '('));
  // One bracket cannot be both ends, so at least two characters are needed.
  EXPECT_FALSE(TextEnclosedBy("("_tv, '('));
  EXPECT_FALSE(TextEnclosedBy("(a("_tv, '('));
  EXPECT_TRUE(TextEnclosedBy("'a'"_tv, '\''));
  EXPECT_FALSE(TextEnclosedBy(TextValue::Missing(1), '('));
}

// The number selects the sides: 1 the front, 2 the back, 3 both.
TEST(TextBasics, TrimAndUnquote) {
  EXPECT_TRUE(TextTrim(" \tab \t"_tv, 3).Is("ab"));
  EXPECT_TRUE(TextTrim(" ab "_tv, 1).Is("ab "));
  EXPECT_TRUE(TextTrim(" ab "_tv, 2).Is(" ab"));
  EXPECT_TRUE(TextTrim("   "_tv, 3).Is(""));
  // Only the ends are stripped, so the x between a and b stays. An empty set strips nothing.
  EXPECT_TRUE(TextTrimSet("xxaxbxx"_tv, "x"_tv, 3).Is("axb"));
  EXPECT_TRUE(TextTrimSet("xxaxx"_tv, ""_tv, 3).Is("xxaxx"));
  EXPECT_EQ(TextTrim(TextValue::Missing(145), 3).code(), 145);
  // One pair is removed, and only if both ends carry the same quote. A single quote character
  // stays, since it would have to serve as both ends.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {{"'abc'", "abc"}, {"\"abc\"", "abc"}, {"''", ""},       {"'", "'"},
               {"'abc\"", "'abc\""}, {"abc", "abc"}, {"'a'b'", "a'b"}, {"x'a'", "x'a'"}};
  for (const Case& c : cases) EXPECT_EQ(Show(TextUnquote(TextFromC(c.text))), c.want) << c.text;
}

TEST(TextBasics, YesWordAndInteger) {
  // Letter case does not matter, but the whole text must be the word. A leading blank already
  // spoils it, as the list of refused words shows.
  for (const char* yes : {"YES", "yes", "Si", "y", "s", "On"}) {
    EXPECT_TRUE(IsYesWord(TextFromC(yes))) << yes;
    EXPECT_EQ(TextInteger(TextFromC(yes)), 1) << yes;
  }
  for (const char* no : {"", "NO", "YE", "YESS", " Y", "OFF"}) {
    EXPECT_FALSE(IsYesWord(TextFromC(no))) << no;
  }
  // Blanks and tabs in front are skipped, one sign is accepted, and reading stops at the first
  // character that is no digit. Numbers out of range stop at the nearest limit and do not wrap.
  // The lowest value is written as a subtraction because 2147483648 alone does not fit a 32-bit
  // int.
  struct Case {
    const char* text;
    std::int32_t want;
  } cases[] = {{"42", 42},   {"  -17x", -17},  {"+5", 5},
               {"\t12", 12}, {"abc", 0},       {"", 0},
               {"-", 0},     {"2147483647", 2147483647},
               {"99999999999", 2147483647},     {"-2147483648", -2147483647 - 1},
               {"-99999999999", -2147483647 - 1}, {"NO", 0}};
  for (const Case& c : cases) EXPECT_EQ(TextInteger(TextFromC(c.text)), c.want) << c.text;
  // No text, no digits and a real zero all give 0.
  EXPECT_EQ(TextInteger(TextValue::Missing(1)), 0);
}

// A suite of its own for the functions that need a runtime to put their results in.
class TextCopyTest : public TextTest {};

// Every copy operation: one new slot above the caller's mark, and the
// result is that slot.
TEST_F(TextCopyTest, CopiesTakeExactlyOneSlot) {
  ResultStack& rs = rt.results();
  // Overlay keeps the length of the text: XY at 5 in "abcdef" has room for the X only, and a start
  // of -9 in "abc" is moved to 0. For groups, the search text is cut into as many equal parts as
  // there are replacement characters: "abcd" with "XY" turns ab into X and cd into Y. In the chain
  // row ab becomes B, which makes BC, and BC then becomes Z.
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas may not capture anything; the runtime comes in as
    // an argument.
    TextValue (*op)(Runtime&);
    // TextClean changes letters to upper case only when the text was not quoted. TextQuote takes
    // the other kind of quote when the wanted one occurs in the text. In a translation, characters
    // without a partner in the shorter set stay as they are.
    const char* want;
  } cases[] = {
      {"upper", [](Runtime& r) { return TextUpper(r, "aBc\xE9-z"_tv); }, "ABC\xE9-Z"},
      {"lower", [](Runtime& r) { return TextLower(r, "AbC\xC9-Z"_tv); }, "abc\xC9-z"},
      {"clean bare", [](Runtime& r) { return TextClean(r, "abc"_tv); }, "ABC"},
      {"clean quoted", [](Runtime& r) { return TextClean(r, "'abc'"_tv); }, "abc"},
      {"clean blank", [](Runtime& r) { return TextClean(r, " abc"_tv); }, "abc"},
      {"clean both", [](Runtime& r) { return TextClean(r, " 'aB c' "_tv); }, "aB c"},
      {"clean empty", [](Runtime& r) { return TextClean(r, ""_tv); }, ""},
      {"join", [](Runtime& r) { return TextJoin(r, "a"_tv, ", "_tv, "b"_tv); }, "a, b"},
      {"join empty a", [](Runtime& r) { return TextJoin(r, ""_tv, ","_tv, "b"_tv); }, "b"},
      {"join empty b", [](Runtime& r) { return TextJoin(r, "a"_tv, ","_tv, ""_tv); }, "a"},
      {"assign", [](Runtime& r) { return TextAssign(r, "X%"_tv, "5"_tv); }, "X%=5"},
      {"wrap", [](Runtime& r) { return TextWrap(r, "a"_tv, '('); }, "(a)"},
      {"wrap same", [](Runtime& r) { return TextWrap(r, "a"_tv, '|'); }, "|a|"},
      {"quote", [](Runtime& r) { return TextQuote(r, "ab"_tv, '\''); }, "'ab'"},
      {"quote other", [](Runtime& r) { return TextQuote(r, "a'b"_tv, '\''); }, "\"a'b\""},
      {"quote dq", [](Runtime& r) { return TextQuote(r, "a'b"_tv, '"'); }, "\"a'b\""},
      {"repeat", [](Runtime& r) { return TextRepeat(r, "ab"_tv, 3); }, "ababab"},
      {"repeat 0", [](Runtime& r) { return TextRepeat(r, "ab"_tv, 0); }, ""},
      {"overlay", [](Runtime& r) { return TextOverlay(r, "abcdef"_tv, 2, "XY"_tv); }, "abXYef"},
      {"overlay cut", [](Runtime& r) { return TextOverlay(r, "abcdef"_tv, 5, "XY"_tv); },
       "abcdeX"},
      {"overlay neg", [](Runtime& r) { return TextOverlay(r, "abcdef"_tv, -2, "XYZ"_tv); },
       "abcdXY"},
      {"overlay clamp", [](Runtime& r) { return TextOverlay(r, "abc"_tv, -9, "X"_tv); }, "Xbc"},
      {"overlay past", [](Runtime& r) { return TextOverlay(r, "abc"_tv, 3, "X"_tv); }, "abc"},
      {"keep", [](Runtime& r) { return TextKeep(r, "a1b2c3"_tv, "0123456789"_tv); }, "123"},
      {"keep none", [](Runtime& r) { return TextKeep(r, "abc"_tv, ""_tv); }, ""},
      {"translate", [](Runtime& r) { return TextTranslate(r, "a-b_c"_tv, "-_"_tv, "+ "_tv); },
       "a+b c"},
      {"translate short to",
       [](Runtime& r) { return TextTranslate(r, "a-b_c"_tv, "-_"_tv, "+"_tv); }, "a+b_c"},
      {"squeeze", [](Runtime& r) { return TextSqueeze(r, "a  b   c "_tv, ' ', Scan::kPlain); },
       "a b c "},
      {"squeeze quoted",
       [](Runtime& r) { return TextSqueeze(r, "a  '  '  b"_tv, ' ', Scan::kQuoteAware); },
       "a '  ' b"},
      {"squeeze quoted plain",
       [](Runtime& r) { return TextSqueeze(r, "a  '  '  b"_tv, ' ', Scan::kPlain); },
       "a ' ' b"},
      {"replace", [](Runtime& r) { return TextReplace(r, "a.b.c"_tv, "."_tv, "::"_tv, kP); },
       "a::b::c"},
      {"replace shrink",
       [](Runtime& r) { return TextReplace(r, "xxaxxbxx"_tv, "xx"_tv, "-"_tv, kP); }, "-a-b-"},
      {"replace quote-aware",
       [](Runtime& r) { return TextReplace(r, "a,'b,c',d"_tv, ","_tv, ";"_tv, kQ); },
       "a;'b,c';d"},
      {"replace lone quote plainly",
       [](Runtime& r) { return TextReplace(r, "a'b'c"_tv, "'"_tv, "\""_tv, kQ); },
       "a\"b\"c"},
      {"replace empty pattern",
       [](Runtime& r) { return TextReplace(r, "abc"_tv, ""_tv, "x"_tv, kP); }, "abc"},
      {"replace none", [](Runtime& r) { return TextReplace(r, "abc"_tv, "z"_tv, "x"_tv, kP); },
       "abc"},
      {"replace delete", [](Runtime& r) { return TextReplace(r, "a-b-"_tv, "-"_tv, ""_tv, kP); },
       "ab"},
      {"groups",
       [](Runtime& r) { return TextReplaceGroups(r, "abcdab"_tv, "abcd"_tv, "XY"_tv); },
       "XYX"},
      {"groups chain",  // the second step sees the first one's result
       [](Runtime& r) { return TextReplaceGroups(r, "abC"_tv, "abBC"_tv, "BZ"_tv); }, "Z"},
      {"groups empty to",
       [](Runtime& r) { return TextReplaceGroups(r, "ab"_tv, "ab"_tv, ""_tv); }, "ab"},
  };
  for (const Case& c : cases) {
    // Something below the mark, so that a slot count is not trivially 1.
    ASSERT_TRUE(rs.PushCopy("below"_tv).present());
    const std::uint16_t mark = rs.TakeMark();
    TextValue r = c.op(rt);
    EXPECT_EQ(Show(r), c.want) << c.name;
    // Functions that work in several steps, such as the groups, must not leave their intermediate
    // texts behind.
    EXPECT_EQ(rs.top(), mark + 1) << c.name;
    // The text returned is the top slot itself, so it has to be read before the release below.
    EXPECT_EQ(r.ptr, rs.TopText().ptr) << c.name;
    rs.ReleaseTo(0);
  }
}

TEST_F(TextCopyTest, RefusedInputs) {
  ResultStack& rs = rt.results();
  // With both kinds of quote inside, neither can enclose the text. A missing text is refused with
  // the same code, and its own 145 is lost.
  EXPECT_EQ(TextQuote(rt, "a'b\"c"_tv, '\'').code(), rc::kBadInputData);
  EXPECT_EQ(TextQuote(rt, TextValue::Missing(145), '\'').code(), rc::kBadInputData);
  // An assignment needs a name and a value, so an empty or missing part is refused.
  EXPECT_EQ(TextAssign(rt, ""_tv, "v"_tv).code(), rc::kBadInputData);
  EXPECT_EQ(TextAssign(rt, "n"_tv, ""_tv).code(), rc::kBadInputData);
  EXPECT_EQ(TextAssign(rt, TextValue::Missing(1), "v"_tv).code(), rc::kBadInputData);
  // Missing texts pass through the copies.
  EXPECT_EQ(TextUpper(rt, TextValue::Missing(150)).code(), 150);
  EXPECT_EQ(TextClean(rt, TextValue::Missing(150)).code(), 150);
  EXPECT_EQ(TextJoin(rt, "a"_tv, ","_tv, TextValue::Missing(150)).code(), 150);
  EXPECT_EQ(TextReplace(rt, TextValue::Missing(150), "a"_tv, "b"_tv, kP).code(), 150);
  // None of the refusals above may have pushed anything.
  EXPECT_EQ(rs.top(), 0);
  // Results longer than a text can be.
  static char big[40000];
  std::memset(big, 'x', sizeof big);
  TextValue b(big, sizeof big);
  // Lengths are held in 16 bits, so at most 65535 can be counted. Twice 40000 is 80000 and has to
  // be refused; cut to 16 bits it would pass as 14464.
  EXPECT_EQ(TextRepeat(rt, b, 2).code(), rc::kStringTooLong);
  EXPECT_EQ(TextJoin(rt, b, ","_tv, b).code(), rc::kStringTooLong);
  EXPECT_EQ(rs.top(), 0);
}

// Each function must report the lack of room as a missing text and leave the top where it was, so
// that a caller's mark stays valid.
TEST_F(TextCopyTest, FullStackPassesThroughAsMissing) {
  ResultStack& rs = rt.results();
  FillStack();
  const std::uint16_t top = rs.top();
  struct Case {
    const char* name;
    TextValue (*op)(Runtime&);
  } cases[] = {
      {"upper", [](Runtime& r) { return TextUpper(r, "a"_tv); }},
      {"clean", [](Runtime& r) { return TextClean(r, "a"_tv); }},
      {"join", [](Runtime& r) { return TextJoin(r, "a"_tv, ","_tv, "b"_tv); }},
      {"wrap", [](Runtime& r) { return TextWrap(r, "a"_tv, '('); }},
      {"keep", [](Runtime& r) { return TextKeep(r, "a"_tv, "a"_tv); }},
      {"squeeze", [](Runtime& r) { return TextSqueeze(r, "aa"_tv, 'a', Scan::kPlain); }},
      {"groups", [](Runtime& r) { return TextReplaceGroups(r, "ab"_tv, "a"_tv, "x"_tv); }},
      {"format", [](Runtime& r) { return TextFormat(r, 10, "%d", 1); }},
      {"sort", [](Runtime& r) { return SortRecords(r, "ba"_tv, 1, 2); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(rt).code(), rc::kOutOfMemory) << c.name;
    EXPECT_EQ(rs.top(), top) << c.name;
  }
  // A C string cannot carry a code, so failure gives an empty string and not a null pointer.
  // Callers may pass it on at once but cannot see the failure in it.
  EXPECT_STREQ(TextCString(rt, "abc"_tv), "");
}

TEST_F(TextCopyTest, ReplaceFailureIsRecorded) {
  FillStack();
  // Clearing comes after the filling, so the record checked below can only stem from the
  // replacement.
  ClearErrorRecord(rt);
  EXPECT_EQ(TextReplace(rt, "a.b"_tv, "."_tv, "-"_tv, kP).code(), rc::kOutOfMemory);
  // The recorded code differs from the returned one, so callers must not expect the two to match.
  EXPECT_EQ(rt.error().code, rc::kMemTestError);
  EXPECT_EQ(rt.error().module, module::kStrConcat);
}

// Each of the 40000 dots becomes two characters, which makes 80000. The returned code names the
// length as the cause, while the record holds the same code as for a full stack.
TEST_F(TextCopyTest, ReplaceTooLongIsRecorded) {
  static char big[40000];
  std::memset(big, '.', sizeof big);
  ClearErrorRecord(rt);
  EXPECT_EQ(TextReplace(rt, TextValue(big, sizeof big), "."_tv, "--"_tv, kP).code(),
            rc::kStringTooLong);
  EXPECT_EQ(rt.error().code, rc::kMemTestError);
  EXPECT_EQ(rt.error().module, module::kStrConcat);
  EXPECT_EQ(rt.results().top(), 0);
}

TEST_F(TextCopyTest, CopyOfTextOnTheStack) {
  // Sources that lie on the stack itself stay intact while the copy is made.
  ResultStack& rs = rt.results();
  // The source is a slot of the same stack, and each new text goes above it, so both can be read
  // side by side. The result of one step serves as the source of the next.
  TextValue src = rs.PushCopy("hello world"_tv);
  TextValue up = TextUpper(rt, src);
  EXPECT_EQ(Show(up), "HELLO WORLD");
  EXPECT_EQ(Show(src), "hello world");
  TextValue rep = TextReplace(rt, up, "O"_tv, "0"_tv, kP);
  EXPECT_EQ(Show(rep), "HELL0 W0RLD");
}

TEST_F(TextCopyTest, CString) {
  ResultStack& rs = rt.results();
  const std::uint16_t mark = rs.TakeMark();
  // The slice is followed by e in its source and has no terminator there, which is why a copy is
  // needed.
  const char* s = TextCString(rt, TextSub("abcdef"_tv, 1, 3));
  EXPECT_STREQ(s, "bcd");
  EXPECT_EQ(rs.top(), mark + 1);
  EXPECT_EQ(rs.TopText().len, 4);  // the text and its terminator
  // A missing text has no characters to copy and gives an empty string.
  EXPECT_STREQ(TextCString(rt, TextValue::Missing(1)), "");
}

// %v arguments (a TextValue* each).
TextValue g_view = "view"_tv;
// The lambdas below cannot capture locals, so the arguments whose address they pass have to be
// globals. This one prints as nothing, and its code is not passed on to the result.
TextValue g_missing = TextValue::Missing(145);

// %v follows the rules of %s for width and precision, but takes a pointer to a TextValue. With
// width 3 and precision 1 the view is first cut to v and then padded to three places. A negative
// width given through a star aligns to the left, and null pointers print as nothing. The number
// before the format is the longest result allowed.
TEST_F(TextCopyTest, Format) {
  ResultStack& rs = rt.results();
  using Op = TextValue (*)(Runtime&);
  struct Case {
    const char* name;
    Op op;
    const char* want;
  } cases[] = {
      {"s i", [](Runtime& r) { return TextFormat(r, 40, "%s=%i", "a", 7); }, "a=7"},
      {"width", [](Runtime& r) { return TextFormat(r, 40, "[%5d|%-3s]", 42, "x"); },
       "[   42|x  ]"},
      {"zero pad", [](Runtime& r) { return TextFormat(r, 40, "%05u", 42u); }, "00042"},
      {"hex char pct", [](Runtime& r) { return TextFormat(r, 40, "%x%X%c%%", 255, 171, 'z'); },
       "ffABz%"},
      {"star",
       [](Runtime& r) { return TextFormat(r, 40, "%*d|%-*d|%.*s", 4, 1, 3, 2, 2, "abc"); },
       "   1|2  |ab"},
      {"negative star", [](Runtime& r) { return TextFormat(r, 40, "%*d|", -3, 1); }, "1  |"},
      {"long", [](Runtime& r) { return TextFormat(r, 40, "%ld %lld", -5L, 6LL); }, "-5 6"},
      {"view", [](Runtime& r) { return TextFormat(r, 40, "<%v>", &g_view); }, "<view>"},
      {"view width", [](Runtime& r) { return TextFormat(r, 40, "<%6v><%-6v>", &g_view, &g_view); },
       "<  view><view  >"},
      {"view precision",
       [](Runtime& r) { return TextFormat(r, 40, "<%.2v><%*.*v>", &g_view, 3, 1, &g_view); },
       "<vi><  v>"},
      {"view missing", [](Runtime& r) { return TextFormat(r, 40, "<%v>", &g_missing); }, "<>"},
      {"view null",
       [](Runtime& r) { return TextFormat(r, 40, "<%v>", static_cast<TextValue*>(nullptr)); },
       "<>"},
      {"null s",
       [](Runtime& r) { return TextFormat(r, 40, "<%s>", static_cast<const char*>(nullptr)); },
       "<>"},
      {"empty", [](Runtime& r) { return TextFormat(r, 0, ""); }, ""},
  };
  for (const Case& c : cases) {
    const std::uint16_t mark = rs.TakeMark();
    EXPECT_EQ(Show(c.op(rt)), c.want) << c.name;
    EXPECT_EQ(rs.top(), mark + 1) << c.name;
    rs.ReleaseTo(0);
  }
}

// Shows that a variadic function can pass its arguments on. The result is kept in a variable
// because va_end has to run before the return. The limit is fixed at 20.
TextValue Forward(Runtime& rt, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  TextValue r = TextFormatV(rt, 20, format, ap);
  va_end(ap);
  return r;
}

TEST_F(TextCopyTest, FormatForwardsArguments) {
  EXPECT_EQ(Show(Forward(rt, "%s-%d", "x", 3)), "x-3");
  // 26 letters exceed the limit of 20, and the result is refused as a whole, not cut.
  EXPECT_EQ(Forward(rt, "%s", "abcdefghijklmnopqrstuvwxyz").code(), rc::kStringTooLong);
  EXPECT_EQ(TextFormat(rt, 10, nullptr).code(), rc::kBadInputData);
}

// The limit is inclusive: three characters fit a limit of 3 and record no error.
TEST_F(TextCopyTest, FormatMaximum) {
  ResultStack& rs = rt.results();
  ClearErrorRecord(rt);
  EXPECT_EQ(Show(TextFormat(rt, 3, "%s", "abc")), "abc");
  EXPECT_EQ(rt.error().code, 0);
  rs.ReleaseTo(0);
  // Most rows produce four characters against a limit of 3, through text, digits, padding or
  // percent signs. The last two stay far below their limit of 30: a directive that is not
  // supported and a percent sign at the end are reported with the same code as a text that is too
  // long.
  struct Case {
    const char* name;
    TextValue (*op)(Runtime&);
  } too_long[] = {
      {"string", [](Runtime& r) { return TextFormat(r, 3, "%s", "abcd"); }},
      {"literal", [](Runtime& r) { return TextFormat(r, 3, "abcd"); }},
      {"number", [](Runtime& r) { return TextFormat(r, 3, "%d", 1000); }},
      {"width", [](Runtime& r) { return TextFormat(r, 3, "%4s", "a"); }},
      {"view", [](Runtime& r) {
         TextValue t = "abcd"_tv;
         return TextFormat(r, 3, "%v", &t);
       }},
      {"percent", [](Runtime& r) { return TextFormat(r, 3, "ab%%%%"); }},
      {"unsupported n", [](Runtime& r) {
         // The argument has the type that %n calls for in printf, so the call itself is well
         // formed.
         int n = 0;
         return TextFormat(r, 30, "ab%n", &n);
       }},
      {"lone percent", [](Runtime& r) { return TextFormat(r, 30, "ab%"); }},
  };
  for (const Case& c : too_long) {
    // Cleared in each round, otherwise the record of an earlier case could satisfy the checks.
    ClearErrorRecord(rt);
    EXPECT_EQ(c.op(rt).code(), rc::kStringTooLong) << c.name;
    EXPECT_EQ(rs.top(), 0) << c.name;
    EXPECT_EQ(rt.error().code, rc::kStringTooLong) << c.name;
    EXPECT_EQ(rt.error().module, module::kFormatStrings) << c.name;
  }
}

// The data is cut into records of size bytes, and at most count of them are sorted and returned.
// "cba" with size 2 holds one whole record, so the result is "cb" and the last byte is dropped. A
// size of 0 gives an empty result. The E9 literal is split because the a behind it would be read
// as another hex digit.
TEST_F(TextCopyTest, SortRecords) {
  ResultStack& rs = rt.results();
  struct Case {
    const char* data;
    std::uint16_t size;
    std::uint16_t count;
    const char* want;
  } cases[] = {
      {"dcba", 1, 4, "abcd"},
      {"b1a1b2a2", 2, 4, "a1a2b1b2"},
      {"", 1, 0, ""},
      {"x", 1, 1, "x"},
      {"cab", 1, 2, "ac"},       // only count records take part
      {"cba", 2, 5, "cb"},       // never past the data
      {"\xE9" "a", 1, 2, "a\xE9"},  // unsigned bytes
      {"abc", 0, 3, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rs.PushCopy("below"_tv).present());
    const std::uint16_t mark = rs.TakeMark();
    TextValue in = TextFromC(c.data);
    TextValue r = SortRecords(rt, in, c.size, c.count);
    EXPECT_EQ(Show(r), c.want) << c.data;
    EXPECT_EQ(rs.top(), mark + 1) << c.data;
    // Sorting happens in the new slot, so the caller's data keeps its order.
    EXPECT_EQ(Show(in), c.data) << "the input is left alone";
    rs.ReleaseTo(0);
  }
}

// Compares the sort with the standard library on generated data of 0 to 57 records. Only 27
// different records are possible, so the larger rounds are certain to hold duplicates. Equal
// records have equal bytes, which means their order among themselves cannot be checked this way.
TEST_F(TextCopyTest, SortMatchesReferenceModel) {
  // Records of 3 bytes from a small alphabet, so that many compare equal.
  std::uint32_t seed = 12345;
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> records;
    std::string data;
    const int count = round * 3;
    for (int i = 0; i < count; ++i) {
      std::string rec;
      for (int k = 0; k < 3; ++k) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // time. Byte F0 sorts last when unsigned and first when signed, so a wrong comparison
        // shows up.
        rec += static_cast<char>("ab\xF0"[(seed >> 16) % 3]);
      }
      records.push_back(rec);
      data += rec;
    }
    auto less = [](const std::string& a, const std::string& b) {
      return std::memcmp(a.data(), b.data(), 3) < 0;  // unsigned bytes
    };
    std::stable_sort(records.begin(), records.end(), less);
    std::string want;
    for (const std::string& r : records) want += r;
    const std::uint16_t mark = rt.results().TakeMark();
    EXPECT_EQ(Show(SortRecords(rt, Tv(data), 3, static_cast<std::uint16_t>(count))), want)
        << "round " << round;
    // Each round gives back its slot, so the rounds do not pile up on the stack.
    rt.results().ReleaseTo(mark);
  }
}

}  // namespace
}  // namespace vendalo
