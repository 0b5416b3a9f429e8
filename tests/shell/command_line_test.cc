/*
 * Follows the command line from the host's words to single option values. Words are joined, wide
 * text is turned into eight-bit text, the line is brought into a normal form and stored as an
 * environment element, and options are then looked up in that element by name, by number or as a
 * position in a list. Most results live on the runtime's result stack, so the tests also check its
 * height: a look-up may leave one value there and no working temporaries.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/text_ops.h"
#include "platform/host_process.h"
#include "shell/environment.h"

namespace vendalo {
namespace {

class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rt.CreateCoreStores(), 0); }

  // Takes `raw` in as the runtime entry does: normal form into element 1.
  void TakeIn(std::string_view raw) {
    // Frees the temporary line when the helper ends; the environment element has to hold the text
    // by itself from then on.
    ResultMark mark(rt.results());
    TextValue line = CommandLineNormalForm(rt, TextValue::Of(raw));
    ASSERT_TRUE(line.present()) << raw;
    ASSERT_EQ(SetEnvironmentElement(rt, env::kCommandLine, line), 0);
  }
  // OptionValue as a host string, checking the return convention.
  std::string Option(std::string_view name) {
    std::uint16_t before = rt.results().top();
    TextValue v = OptionValue(rt, TextValue::Of(name));
    EXPECT_TRUE(v.present()) << name;
    EXPECT_EQ(rt.results().top(), before + 1) << name;
    // The text is copied out before the release, because the value sits on the result stack and is
    // not valid after it.
    std::string s = v.str();
    rt.results().ReleaseTo(before);
    return s;
  }

  Runtime rt;
};

// The program name is dropped and the rest joined with single spaces. Just one trailing control
// character goes: a separate "\n" word leaves "/A:1 " with its joining space, and code 14 is kept.
// An empty word still brings its separator, hence " x".
TEST(JoinCommandWords, JoinsFromTheSecondWordAndDropsALastControl) {
  struct Case {
    std::vector<std::string_view> words;
    std::string want;
  } cases[] = {
      {{}, ""},
      {{"prog"}, ""},
      {{"prog", "/A:1", "/B:2"}, "/A:1 /B:2"},
      {{"prog", "/A:1\r"}, "/A:1"},
      {{"prog", "/A:1", "\n"}, "/A:1 "},
      {{"prog", "x\x01"}, "x"},
      {{"prog", "x\x0E"}, "x\x0E"},          // 14 is kept
      {{"prog", "/DPATH:'a b'"}, "/DPATH:'a b'"},
      {{"prog", "", "x"}, " x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JoinCommandWords(c.words), c.want) << c.want;
  }
}

// Characters up to U+00FF keep their number as a byte: U+00E9 becomes 0xE9. Anything above becomes
// one "?", and a surrogate pair counts as one character, not two.
TEST_F(CommandLineTest, WideTextBecomesEightBit) {
  struct Case {
    std::u16string wide;
    std::string want;
  } cases[] = {
      {u"", ""},
      {u"\\vendalo /A:1", "\\vendalo /A:1"},
      {u"caf\u00e9 \u00ff", "caf\xe9 \xff"},
      {u"\u20ac5", "?5"},
      {u"a\U0001F600b", "a?b"},            // a surrogate pair is one character
      {std::u16string(1, u'\xD800') + u"x", "?x"},  // a lone surrogate
      {std::u16string(1, u'\xDC00'), "?"},
  };
  for (const Case& c : cases) {
    ResultMark mark(rt.results());
    TextValue t = WideToText(rt, c.wide);
    ASSERT_TRUE(t.present());
    EXPECT_EQ(t.str(), c.want);
  }
}

TEST_F(CommandLineTest, WideTextTooLongIsRefused) {
  std::u16string wide(70000, u'a');
  TextValue t = WideToText(rt, wide);
  // A text that is too long is refused with a code instead of being cut, so no option can be lost
  // unnoticed.
  EXPECT_EQ(t.code(), rc::kStringTooLong);
}

TEST_F(CommandLineTest, HostArgumentsArriveAsLatin1) {
  // The host line is UTF-8: the bytes C3 A9 decode to U+00E9 and end as the single byte E9, while
  // E2 82 AC is the euro sign, beyond eight bits, and ends as "?".
  HostProcess process("\\vendalo /X:'caf\xc3\xa9' /Y:\xe2\x82\xac");
  ResultMark mark(rt.results());
  TextValue t = WideToText(rt, process.CommandLine());
  EXPECT_EQ(t.str(), "\\vendalo /X:'caf\xe9' /Y:?");
}

// Outside quotes, runs of blanks shrink to one, and one or two dashes after a blank become "/";
// with three dashes the last one stays, giving "/-X:1". Tabs are trimmed at both ends but left
// alone in between. Quoted parts keep blanks and dashes as written.
TEST_F(CommandLineTest, NormalForm) {
  struct Case {
    const char* raw;
    const char* want;
  } cases[] = {
      {"", ""},
      {" \t\\vendalo\t ", "\\vendalo"},
      {"\\vendalo   /A:1  /B:2", "\\vendalo /A:1 /B:2"},
      {"\\vendalo     /A:1", "\\vendalo /A:1"},
      {"\\vendalo --TRACE:9", "\\vendalo /TRACE:9"},
      {"\\vendalo -TRACE:9", "\\vendalo /TRACE:9"},
      {"\\vendalo    --TRACE:9", "\\vendalo /TRACE:9"},
      {"\\vendalo /TRACE:8", "\\vendalo /TRACE:8"},
      {"\\vendalo /DPATH:'a  b'", "\\vendalo /DPATH:'a  b'"},
      {"\\vendalo /RUN:\"x  -y --z\"", "\\vendalo /RUN:\"x  -y --z\""},
      {"\\vendalo /X:a-b", "\\vendalo /X:a-b"},   // only a dash after a blank
      {"\\vendalo ---X:1", "\\vendalo /-X:1"},
      {"--TRACE:9", "--TRACE:9"},                 // no blank before it
      {"\\vendalo\t-X:1", "\\vendalo\t-X:1"},     // a tab is no blank here
  };
  for (const Case& c : cases) {
    ResultMark mark(rt.results());
    std::uint16_t before = rt.results().top();
    TextValue t = CommandLineNormalForm(rt, TextFromC(c.raw));
    ASSERT_TRUE(t.present()) << c.raw;
    EXPECT_EQ(t.str(), c.want) << "raw: " << c.raw;
    // However many steps the rewriting takes, one value may remain above the old top, since
    // callers release by height.
    EXPECT_EQ(rt.results().top(), before + 1) << c.raw;
  }
}

// A missing text carries its error code along, so a failure in an earlier step reaches the caller
// without a check in between.
TEST_F(CommandLineTest, NormalFormPassesAMissingTextThrough) {
  EXPECT_EQ(CommandLineNormalForm(rt, TextValue::Missing(rc::kBadInputData)).code(),
            rc::kBadInputData);
}

TEST_F(CommandLineTest, NormalFormOfALongLineStaysWithinTheStack) {
  // Long runs of blanks take several rounds; the stack must not fill up.
  std::string raw = "\\vendalo";
  // Adds 200 options, each behind 100 blanks, so that an intermediate text kept for every
  // replacement would pile up on the stack.
  for (int i = 0; i < 200; ++i) raw += std::string(100, ' ') + "/A" + std::to_string(i) + ":1";
  ResultMark mark(rt.results());
  TextValue t = CommandLineNormalForm(rt, TextValue::Of(raw));
  ASSERT_TRUE(t.present());
  EXPECT_EQ(t.view().find("  "), std::string_view::npos);
  EXPECT_EQ(t.view().substr(0, 19), "\\vendalo /A0:1 /A1:");
}

// Unquoted values are upper-cased and end at a blank, "&" or ":", while a comma stays in. Quoted
// values keep case, blanks and colons. Names are tried in fixed spellings, not letter by letter:
// /apname answers to APNAME, /ApName does not. An exact match wins even when it stands later in
// the line.
TEST_F(CommandLineTest, OptionLookUpByName) {
  struct Case {
    const char* raw;   // as the process gives it
    const char* name;
    const char* want;
  } cases[] = {
      {"\\vendalo --TRACE:9", "TRACE", "9"},
      {"\\vendalo -TRACE:9", "TRACE", "9"},
      {"\\vendalo /TRACE:8", "TRACE", "8"},
      {"\\vendalo /DPATH:'\\Storage Card\\App'", "DPATH", "\\Storage Card\\App"},
      {"\\vendalo /apname:xx", "APNAME", "XX"},
      {"\\vendalo /ApName:XX", "APNAME", ""},
      {"\\vendalo /apname:xx /APNAME:yy", "APNAME", "YY"},   // exact case first
      {"\\vendalo /RUN:Menu X", "RUN", "MENU"},
      {"\\vendalo /RUN:'Menu X'", "RUN", "Menu X"},
      {"\\vendalo /RUN:'Menu X'/Y", "RUN", "Menu X"},
      {"\\vendalo /RUN:\"a:b c\"", "RUN", "a:b c"},
      {"\\vendalo /APNAME=ab", "APNAME", "AB"},
      {"\\vendalo /APNAME=ab /APNAME:cd", "APNAME", "CD"},   // ":" before "="
      {"\\vendalo /XAPNAME:zz", "APNAME", ""},               // not at a counting place
      {"\\vendalo /XAPNAME:zz /APNAME:yy", "APNAME", "YY"},  // a later one counts
      {"\\vendalo /RUN:'x /APNAME:q'", "APNAME", ""},        // inside quotes
      {"\\vendalo /APNAME:xx&MODE:admin", "APNAME", "XX"},
      {"\\vendalo /APNAME:xx&MODE:admin", "MODE", "ADMIN"},
      {"\\vendalo /A:1:B:2", "B", "2"},
      {"\\vendalo /APNAME:", "APNAME", ""},
      {"\\vendalo /FOO:bar", "FOO", "BAR"},                  // any name is readable
      {"\\vendalo /RUN:x", "run", "X"},                      // retried upper-cased
      {"\\vendalo /run:x", "run", "X"},
      {"\\vendalo /APNAME:xy01,other", "APNAME", "XY01,OTHER"},
      {"\\vendalo", "APNAME", ""},
      {"\\vendalo /APNAME:x", "", ""},
  };
  for (const Case& c : cases) {
    // Each row overwrites the stored command line, so no option of the row before can be found.
    TakeIn(c.raw);
    EXPECT_EQ(Option(c.name), c.want) << c.raw << "  name " << c.name;
  }
}

// The name "?;HELP" lists two spellings of one option. With nothing after its ":" or "=" it reads
// YES, and with a value it reads that value; without the sign it does not count as given.
TEST_F(CommandLineTest, PresenceOption) {
  struct Case {
    const char* raw;
    const char* want;
  } cases[] = {
      {"\\vendalo /HELP:", "YES"},
      {"\\vendalo /?:", "YES"},
      {"\\vendalo /?=", "YES"},
      {"\\vendalo /help:", "YES"},
      {"\\vendalo /HELP:more", "MORE"},
      {"\\vendalo /HELP", ""},       // a presence needs its ":" or "="
      {"\\vendalo", ""},
      {"\\vendalo /RUN:'/HELP:'", ""},
  };
  for (const Case& c : cases) {
    TakeIn(c.raw);
    EXPECT_EQ(Option("?;HELP"), c.want) << c.raw;
    ResultMark mark(rt.results());
    EXPECT_EQ(OptionByNumber(rt, opt::kHelp).str(), c.want) << c.raw;
  }
  // Only the presence option reads YES.
  TakeIn("\\vendalo /RUN:");
  EXPECT_EQ(Option("RUN"), "");
}

TEST_F(CommandLineTest, OptionByNumberFollowsTheTable) {
  TakeIn("\\vendalo /APNAME:a /APSTART:b /DPATH:c /SCRWID:d /SCRHIG:e /INPUT:f /OUTPUT:g "
         "/FILE:h /INDEX:i /DEVICE:j /RUN:k /MODE:l /TRACE:m /CONFIG:n /HOST:o /DATABASE:p "
         "/USER:q /PASSW:r");
  const char* want = "ABCDEFGHIJKLMNOPQR";
  // The letters in want follow the option numbers, with number 2 at index 0: option 2 reads A and
  // option 19, the last, reads R. A changed order in the option table shows up here as a wrong
  // letter.
  for (std::uint16_t n = 2; n <= opt::kCount; ++n) {
    ResultMark mark(rt.results());
    std::uint16_t before = rt.results().top();
    TextValue v = OptionByNumber(rt, n);
    EXPECT_EQ(v.str(), std::string(1, want[n - 2])) << "option " << n;
    EXPECT_EQ(rt.results().top(), before + 1);
  }
  // Numbers outside the table, below as well as above, give an empty text and no error.
  for (std::uint16_t n : {0, 20, 65535}) {
    ResultMark mark(rt.results());
    EXPECT_EQ(OptionByNumber(rt, n).str(), "") << n;
  }
}

// Positions count from 1, and 0 means absent or not in the list. The comparison is by exact case:
// /mode:prntofile matches because unquoted values arrive upper-cased, while 'admin' in quotes
// stays lower-case and misses.
TEST_F(CommandLineTest, OptionPositionInAList) {
  struct Case {
    const char* raw;
    std::uint16_t want;
  } cases[] = {
      {"\\vendalo /MODE:PRNTOFILE", kModePrintToFile},
      {"\\vendalo /mode:prntofile", 2},
      {"\\vendalo /MODE:ADMIN", 1},
      {"\\vendalo /MODE:'admin'", 0},   // quoted: keeps its case
      {"\\vendalo /MODE:other", 0},
      {"\\vendalo /MODE:", 0},
      {"\\vendalo", 0},
  };
  for (const Case& c : cases) {
    TakeIn(c.raw);
    std::uint16_t before = rt.results().top();
    EXPECT_EQ(OptionPosition(rt, opt::kMode, kModeValues), c.want) << c.raw;
    // The answer is a plain number, so unlike OptionValue this call has to leave the stack exactly
    // as high as before.
    EXPECT_EQ(rt.results().top(), before) << c.raw;
  }
}

TEST_F(CommandLineTest, OptionLookUpInAGivenLine) {
  ResultMark mark(rt.results());
  // The line is passed in directly, so nothing has to be stored in the environment first; the
  // value is upper-cased just the same.
  EXPECT_EQ(OptionValueIn(rt, "\\p /A:x"_tv, "A"_tv).str(), "X");
  EXPECT_EQ(OptionValueIn(rt, TextValue::Missing(rc::kFileNotFound), "A"_tv).code(),
            rc::kFileNotFound);
}

}  // namespace
}  // namespace vendalo
