// The message files the demo ships (examples/vendalo/KV_LANG_*.MSJ) against
// the built-in English table: every code once and no other, each text with
// the placeholders, list structure and fixed parts (form types, menu
// commands) its users read, and the answer letters and locale settings of
// the file's own language.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "core/catalog.h"
#include "core/catalog_builtin.h"
#include "core/catalog_test_support.h"
#include "core/list_ops.h"
#include "core/message_boxes.h"
#include "core/result_stack.h"
#include "core/text_ops.h"
#include "lang/locale_texts.h"
#include "platform/latin1_utf8.h"

namespace vendalo {
namespace {

struct Language {
  const char* code;
  char yes;  // the first letters of the answers of message 0011
  char no;
};
void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

constexpr Language kLanguages[] = {
    {"ES", 'S', 'N'}, {"FR", 'O', 'N'}, {"DE", 'J', 'N'}, {"IT", 'S', 'N'}};

// Messages without a built-in text that a file supplies, with the
// conversions their user formats them with.
struct ExtraMessage {
  std::uint16_t code;
  std::string_view conversions;
};
// 0076, the about box: year, description, version, the digit 0, language,
// decimals, "1500", program, document folder, shared folder.
constexpr ExtraMessage kExtras[] = {{76, "%s%s%s%i%s%i%s%s%s%s"}};

// Accept-form specifications: comma items 'label':'type'[:...]; only the
// label is translated.
constexpr std::uint16_t kFormSpecs[] = {56, 91, 92, 93, 94, 95, 100, 113, 116, 118};
// Menus: quoted comma items 'label[,command]'; only the label is translated.
constexpr std::uint16_t kMenus[] = {110, 111, 119, 120};

std::string Code4(std::uint16_t code) {
  std::string s = std::to_string(code);
  return std::string(4 - s.size(), '0') + s;
}

// The printf conversions of a text in order ("%s%i"); "%%" is none.
std::string Conversions(std::string_view t) {
  std::string out;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (t[i] != '%') continue;
    if (t[i + 1] == '%') {
      ++i;
      continue;
    }
    out.push_back('%');
    out.push_back(t[i + 1]);
  }
  return out;
}

// The quote characters of a text in order: they carry a list's structure.
std::string Quotes(std::string_view t) {
  std::string out;
  for (char c : t)
    if (c == '\'' || c == '"') out.push_back(c);
  return out;
}

// What follows the label in each comma item: for a form specification the
// text after the first ':', for a menu the command after the first ',' of
// the unquoted item.
std::string FixedParts(TextValue t, bool menu) {
  std::string out;
  const std::uint16_t n = ListCount(t, ',');
  for (std::uint16_t i = 1; i <= n; ++i) {
    TextValue item = ListField(t, ',', i);
    if (menu) {
      if (item.size() >= 2 && item[0] == '\'') item = TextSub(item, 1, item.size() - 2);
      out += ListRest(item, ',').str();
    } else {
      out += ListRest(item, ':').str();
    }
    out += '|';
  }
  return out;
}

bool Contains(const std::uint16_t* begin, const std::uint16_t* end, std::uint16_t code) {
  for (const std::uint16_t* p = begin; p != end; ++p)
    if (*p == code) return true;
  return false;
}

class MessageFileTest : public testing_support::CatalogTest,
                        public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    CatalogTest::SetUp();
    data = testing_support::DemoFile(FileName());
    ASSERT_FALSE(data.empty()) << FileName() << " is missing";
    SetLanguage(GetParam().code);
    PutMessageFile(GetParam().code, data);
  }
  std::string FileName() const { return std::string("KV_LANG_") + GetParam().code + ".MSJ"; }

  std::string data;
};

TEST_P(MessageFileTest, HoldsEveryCodeOfTheBuiltinTableOnce) {
  const std::string lang = GetParam().code;
  std::set<std::uint16_t> want;
  for (std::uint16_t code = 1; code <= kBuiltinLastCode; ++code)
    if (!BuiltinMessage(code).empty()) want.insert(code);
  for (const ExtraMessage& e : kExtras) want.insert(e.code);

  // The lines as the catalog reads them: a code of 0 is a remark; codes
  // must ascend, or the catalog skips the line.
  std::set<std::uint16_t> have;
  std::int32_t previous = 0;
  std::size_t lines = 0;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string::npos) end = data.size();
    const std::string line = data.substr(at, end - at);
    at = end + (data.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++lines;
    const std::int32_t code = TextInteger(TextSub(TextValue::Of(line), 0, 4));
    if (code == 0) continue;
    EXPECT_GT(code, previous) << lang << ": " << Code4(code) << " is out of order";
    previous = code;
    const auto c = static_cast<std::uint16_t>(code);
    EXPECT_TRUE(have.insert(c).second) << lang << ": " << Code4(c) << " twice";
    EXPECT_EQ(line.size() > 4 ? line[4] : '?', ' ') << lang << ": " << Code4(c);
  }
  EXPECT_LE(lines, Catalog::kMaxLines) << lang << ": the catalog ignores a file this long";
  for (std::uint16_t c : want)
    if (!have.count(c)) ADD_FAILURE() << lang << " lacks message " << Code4(c);
  for (std::uint16_t c : have)
    if (!want.count(c)) ADD_FAILURE() << lang << " has message " << Code4(c) << ", which "
                                      << "the built-in table does not";
}

TEST_P(MessageFileTest, KeepsTheShapeOfEveryMessage) {
  const std::string lang = GetParam().code;
  for (std::uint16_t code = 1; code <= kBuiltinLastCode; ++code) {
    ResultMark mark(rt.results());
    const TextValue english = BuiltinMessage(code);
    if (english.empty()) continue;
    const TextValue t = CatalogMessageNumber(rt, code);
    const std::string where = lang + " " + Code4(code) + ": " + Latin1ToUtf8(t.view());
    if (t.empty()) {
      ADD_FAILURE() << where << "(empty)";
      continue;
    }
    EXPECT_EQ(Conversions(t.view()), Conversions(english.view())) << where;
    EXPECT_EQ(ListCount(t, ','), ListCount(english, ',')) << where;
    if (!Quotes(english.view()).empty()) {
      EXPECT_EQ(Quotes(t.view()), Quotes(english.view())) << where;
    }
    // 0008 and 0009 are prefixes: their trailing blank parts them from what
    // follows.
    EXPECT_EQ(t[t.size() - 1] == ' ', english[english.size() - 1] == ' ') << where;
    const bool form = Contains(std::begin(kFormSpecs), std::end(kFormSpecs), code);
    const bool menu = Contains(std::begin(kMenus), std::end(kMenus), code);
    if (form || menu) {
      EXPECT_EQ(FixedParts(t, menu), FixedParts(english, menu)) << where;
    }
  }
  for (const ExtraMessage& e : kExtras) {
    const TextValue t = CatalogMessageNumber(rt, e.code);
    EXPECT_EQ(Conversions(t.view()), e.conversions) << lang << " " << Code4(e.code);
  }
}

TEST_P(MessageFileTest, AnswersAndLocaleAreThoseOfTheLanguage) {
  const Language& l = GetParam();
  EXPECT_EQ(YesLetter(rt), l.yes) << l.code;
  EXPECT_EQ(NoLetter(rt), l.no) << l.code;
  // 0011 gives each answer in capitals and small letters.
  const std::string letters = {l.yes, static_cast<char>(l.yes - 'A' + 'a'), ',', l.no,
                               static_cast<char>(l.no - 'A' + 'a')};
  EXPECT_EQ(CatalogMessageNumber(rt, 11).str(), letters);

  ResultMark mark(rt.results());
  TextValue numbers = rt.results().PushCopy(CatalogMessageNumber(rt, 19));
  TextValue dates = rt.results().PushCopy(CatalogMessageNumber(rt, 117));
  ASSERT_EQ(SetLocaleTexts(rt, numbers, dates), 0);
  const LocaleTexts loc = CurrentLocaleTexts(rt);
  EXPECT_NE(loc.decimal, loc.grouping) << l.code;
  EXPECT_NE(TextFindChar(loc.accepted, 0, loc.decimal, Scan::kPlain), kNone) << l.code;
  ASSERT_EQ(loc.logical_letters.size(), 3u) << l.code;
  EXPECT_EQ(loc.LogicalLetter(1), l.no) << l.code;
  EXPECT_EQ(loc.LogicalLetter(2), l.yes) << l.code;
  EXPECT_EQ(ListCount(loc.logical_words, ','), 3u) << l.code;
  std::set<std::string> months;
  for (int m = 1; m <= 12; ++m) months.insert(loc.MonthName(m).str());
  EXPECT_EQ(months.size(), 12u) << l.code << ": twelve different month names";
  EXPECT_FALSE(months.count("")) << l.code;
  EXPECT_TRUE(loc.MonthName(13).empty()) << l.code;
  for (const char* part : {"[D]", "[M]", "[Y]"})
    EXPECT_NE(loc.long_date.view().find(part), std::string_view::npos) << l.code << " " << part;
}

INSTANTIATE_TEST_SUITE_P(DemoLanguages, MessageFileTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace vendalo
