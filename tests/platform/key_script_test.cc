// Key script syntax: what each piece of text becomes, and the errors.
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/message_box_window.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

// A step written back in script form, for comparing whole scripts.
std::string Describe(const ScriptStep& s) {
  switch (s.kind) {
    case ScriptStep::Kind::kAnswer: return "answer:" + s.argument;
    case ScriptStep::Kind::kScreen: return "screen:" + s.argument;
    case ScriptStep::Kind::kClick:
      return "click:" + std::to_string(s.row) + "," + std::to_string(s.column);
    // Answers, screens and clicks have returned by now, so the modifiers and key names below apply
    // to key steps alone.
    case ScriptStep::Kind::kKey: break;
  }
  // Ctrl is written before Shift, so a key with both reads "<C-S-Tab>", and the expected strings
  // in kGood must use that order.
  std::string mods = std::string(s.ctrl ? "C-" : "") + (s.shift ? "S-" : "");
  // One name stands for each key, so aliases come back in a single form: "<Return>" is described
  // as "<Enter>" and "<PageUp>" as "<PgUp>". F12 has its own row because the loop over FunctionKey
  // below stops at 11.
  static const struct {
    Key key;
    const char* name;
  } names[] = {{Key::kEnter, "Enter"}, {Key::kTab, "Tab"},      {Key::kEsc, "Esc"},
               {Key::kBackspace, "BS"}, {Key::kDelete, "Del"},   {Key::kInsert, "Ins"},
               {Key::kHome, "Home"},    {Key::kEnd, "End"},      {Key::kPageUp, "PgUp"},
               {Key::kPageDown, "PgDn"}, {Key::kUp, "Up"},       {Key::kDown, "Down"},
               {Key::kLeft, "Left"},    {Key::kRight, "Right"},  {Key::kSpace, "Space"},
               {Key::kDeviceEF, "F12"}};
  for (const auto& n : names)
    if (n.key == s.key) return "<" + mods + n.name + ">";
  for (int f = 1; f <= 11; ++f)
    if (FunctionKey(f) == s.key) return "<" + mods + "F" + std::to_string(f) + ">";
  // What is left is a character key, whose value is taken as one Latin-1 byte. A plain one is
  // written bare, so "<x41>" reads "A", while a modified one needs its brackets, as in "<C-a>".
  std::string ch(1, static_cast<char>(static_cast<unsigned char>(s.key)));
  return mods.empty() ? ch : "<" + mods + ch + ">";
}

// Joins the steps with single blanks. A repeat count shows as repeated steps, so "<tab*3>" gives
// "<Tab> <Tab> <Tab>", and a typed blank shows as "<Space>", which keeps it apart from the
// separators. A script without steps gives an empty string.
std::string Describe(const KeyScript& k) {
  std::string out;
  for (const ScriptStep& s : k.steps) {
    if (!out.empty()) out += ' ';
    out += Describe(s);
  }
  return out;
}

struct ParseCase {
  const char* text;
  const char* steps;
};

// A blank outside quotes separates words and makes no step; inside quotes it is a key, as are a
// newline and a tab. A doubled quote inside quotes gives one quote key. Key names match in either
// case, but an answer keeps the case it was written in, so "ANSWER:No" comes back as "answer:No".
const ParseCase kGood[] = {
    {"K001 <Enter> <F6> <PgDn> <Esc> answer:Y", "K 0 0 1 <Enter> <F6> <PgDn> <Esc> answer:Y"},
    {"", ""},
    {"abc<Enter>def", "a b c <Enter> d e f"},
    {"<S-Tab> <C-End> <C-S-Tab> <s-tab>", "<S-Tab> <C-End> <C-S-Tab> <S-Tab>"},
    {"<tab*3> <S-Down*2>", "<Tab> <Tab> <Tab> <S-Down> <S-Down>"},
    {"<Return> <Escape> <Backspace> <Delete> <Insert> <PageUp> <PageDown>",
     "<Enter> <Esc> <BS> <Del> <Ins> <PgUp> <PgDn>"},
    {"<F1> <F11> <F12>", "<F1> <F11> <F12>"},
    {"\"a b\"", "a <Space> b"},
    {"\"say \"\"hi\"\"\"", "s a y <Space> \" h i \""},
    {"\"<\" <lt> <>> >", "< < > >"},
    {"\"two\nlines\"", "t w o <Enter> l i n e s"},
    {"\"tab\there\"", "t a b <Tab> h e r e"},
    {"<C-a> <x41> <a>", "<C-a> A a"},
    {"answer:y ANSWER:No Answer:3", "answer:y answer:No answer:3"},
    {"screen:out.txt screen:\"my file.txt\"", "screen:out.txt screen:my file.txt"},
    {"click:3,14", "click:3,14"},
    {"# a comment\nab # more\n  c", "a b c"},
    {"a#b", "a # b"},  // '#' only starts a comment at the start of a word
    {"say:hi", "s a y : h i"},
};

// A case's script on one line: bytes outside printable ASCII as \xHH.
void PrintScript(const char* text, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  if (!*text) *os << "(empty)";
  // The bytes are read as unsigned so that those from 0x80 up compare above 126 and both halves
  // index kHex within 0 to 15: 0xC3 gives 12 and 3, printed as \xC3.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p < 32 || *p > 126) {
      *os << "\\x" << kHex[*p >> 4] << kHex[*p & 15];
    } else {
      *os << static_cast<char>(*p);
    }
  }
}

// GoogleTest finds this overload through the namespace of ParseCase, so the two must stay in the
// same one; it makes a failed case show its script.
void PrintTo(const ParseCase& c, std::ostream* os) { PrintScript(c.text, os); }

class ParseGood : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseGood, GivesTheSteps) {
  KeyScript k;
  std::string error;
  ASSERT_EQ(ParseKeyScript(GetParam().text, k, error), rc::kOk) << error;
  EXPECT_EQ(Describe(k), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseGood, ::testing::ValuesIn(kGood));

TEST(KeyScript, Latin1FromUtf8OrHex) {
  KeyScript a, b;
  std::string error;
  // The literal is split after \xB1 because a hex escape takes in every hex digit that follows,
  // and the "a" would become part of it.
  ASSERT_EQ(ParseKeyScript("\xC3\xB1" "a\xC3\xA9", a, error), rc::kOk) << error;
  ASSERT_EQ(ParseKeyScript("<xF1>a<xe9>", b, error), rc::kOk) << error;
  ASSERT_EQ(a.steps.size(), 3u);
  EXPECT_EQ(a.steps[0].key, CharKey(0xF1));
  EXPECT_EQ(a.steps[2].key, CharKey(0xE9));
  EXPECT_EQ(Describe(a), Describe(b));
}

TEST(KeyScript, StepsKnowTheirLine) {
  KeyScript k;
  std::string error;
  ASSERT_EQ(ParseKeyScript("a\n\n\"b\nc\" d", k, error), rc::kOk);
  std::vector<int> lines;
  for (const auto& s : k.steps) lines.push_back(s.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 3, 3, 4, 4}));
}

// The error text is compared by its beginning, so the rows fix the line number and the kind of
// error but leave the rest of the wording free.
struct BadCase {
  const char* text;
  const char* error_start;
};

const BadCase kBad[] = {
    {"<Foo>", "line 1: unknown key <Foo>"},
    {"ab\n<Tab", "line 2: '<' starts a key name"},
    {"a <b c>", "line 1: '<' starts a key name"},
    {"x\n\n<Nope>", "line 3: unknown key"},
    {"\"open", "line 1: quote not closed"},
    {"answer:maybe", "line 1: unknown answer"},
    {"answer:", "line 1: unknown answer"},
    {"click:0,1", "line 1: click: needs"},
    {"click:a", "line 1: click: needs"},
    {"click:3", "line 1: click: needs"},
    {"screen:", "line 1: screen: needs"},
    {"ok\n\xE2\x82\xAC", "line 2: not UTF-8"},
    {"\xFF", "line 1: not UTF-8"},
    {"<Tab*0>", "line 1: bad repeat"},
    {"<Tab*x>", "line 1: bad repeat"},
    {"<>", "line 1: unknown key"},
};

void PrintTo(const BadCase& c, std::ostream* os) { PrintScript(c.text, os); }

class ParseBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ParseBad, IsRefusedWithTheLine) {
  KeyScript k;
  k.steps.resize(2);  // must come back empty
  std::string error;
  EXPECT_EQ(ParseKeyScript(GetParam().text, k, error), rc::kBadInputData);
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
  EXPECT_TRUE(k.steps.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseBad, ::testing::ValuesIn(kBad));

// One word of 20000 named keys with no blank in the whole text: each key's
// name is checked for blanks on its own, not the rest of the text (which
// made such a line quadratic, seconds for 100 KB).
TEST(KeyScript, LongLineOfNamedKeys) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += (i % 2) ? "<Tab>" : "<S-Down*2>";
  KeyScript k;
  std::string error;
  ASSERT_EQ(ParseKeyScript(text, k, error), rc::kOk) << error;
  // The 10000 even turns give two steps and the 10000 odd turns one, 30000 in all.
  ASSERT_EQ(k.steps.size(), 30000u);
  EXPECT_EQ(Describe(k).substr(0, 23), "<S-Down> <S-Down> <Tab>");
  // The blank inside the last name must still be noticed at the far end of the long word.
  EXPECT_EQ(ParseKeyScript(text + "<Tab x>", k, error), rc::kBadInputData);
  EXPECT_EQ(error.rfind("line 1: '<' starts a key name", 0), 0u) << error;
}

TEST(KeyScript, MissingFile) {
  KeyScript k;
  std::string error;
  testing_support::TempFolder tmp;
  EXPECT_EQ(LoadKeyScript(tmp / "no/such/script.keys", k, error),
            rc::kFileNotFound);
  EXPECT_FALSE(error.empty());
}

struct AnswerCase {
  const char* word;
  BoxButtons buttons;
  bool ok;
  BoxAnswer answer;
};

// The same word can mean different buttons: "N" is No in a Yes/No box, Cancel in an OK/Cancel box,
// and nothing in a box with OK alone. A number counts the buttons from 1, so "3" fails where there
// are two.
TEST(KeyScript, AnswersResolvePerButtonSet) {
  using B = BoxButtons;
  using A = BoxAnswer;
  const AnswerCase cases[] = {
      {"Y", B::kYesNo, true, A::kYes},          {"y", B::kOk, true, A::kOk},
      {"Y", B::kOkCancel, true, A::kOk},        {"Y", B::kRetryCancel, false, A::kOk},
      {"N", B::kYesNoCancel, true, A::kNo},     {"N", B::kOkCancel, true, A::kCancel},
      {"N", B::kOk, false, A::kOk},             {"cancel", B::kYesNo, false, A::kOk},
      {"Cancel", B::kYesNoCancel, true, A::kCancel}, {"retry", B::kRetryCancel, true, A::kRetry},
      {"1", B::kRetryCancel, true, A::kRetry},  {"2", B::kOkCancel, true, A::kCancel},
      {"3", B::kOkCancel, false, A::kOk},       {"OK", B::kYesNo, false, A::kOk},
  };
  for (const auto& c : cases) {
    // No case expects kIgnore, so a call that reports success without setting the answer fails the
    // comparison below.
    BoxAnswer a = BoxAnswer::kIgnore;
    EXPECT_EQ(ResolveAnswer(c.word, c.buttons, a), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(a, c.answer) << c.word;
    }
  }
}

}  // namespace
}  // namespace vendalo
