/*
 * Checks how the locale element, one text whose number part and date part each end in a zero byte,
 * is turned into separators, letters, words, month names and a long date pattern. The plain tests
 * hand such a text straight to ParseLocaleTexts. The runtime test stores the two parts with
 * SetLocaleTexts in element 0 of the environment list and reads them back through
 * CurrentLocaleTexts. A part that is empty falls back to English as a whole.
 */
#include "lang/locale_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_test_support.h"

namespace vendalo {
namespace {

using testing_support::Show;
using testing_support::TextTest;
using testing_support::Tv;

// The zero bytes are added as single chars because a C string would end at the first one.
// Element("", "") is therefore three bytes long, not empty.
std::string Element(const std::string& numbers, const std::string& dates) {
  return numbers + '\0' + dates + '\0' + ' ';
}

const char* const kEnglishMonths[] = {"January", "February", "March",     "April",
                                      "May",     "June",     "July",      "August",
                                      "September", "October", "November", "December"};

TEST(LocaleTexts, EmptyElementMeansEnglish) {
  for (const std::string& element : {std::string(), Element("", "")}) {
    const LocaleTexts lt = ParseLocaleTexts(Tv(element));
    EXPECT_EQ(lt.decimal, '.');
    EXPECT_EQ(lt.grouping, ',');
    EXPECT_EQ(Show(lt.accepted), "0123456789.-D");
    EXPECT_EQ(Show(lt.logical_letters), " NY");
    EXPECT_EQ(Show(lt.long_date), "[M] [D],[Y]");
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(Show(lt.MonthName(m)), kEnglishMonths[m - 1]) << m;
    EXPECT_EQ(Show(lt.LogicalWord(0)), "  ");
    EXPECT_EQ(Show(lt.LogicalWord(1)), "NO");
    EXPECT_EQ(Show(lt.LogicalWord(2)), "YES");
    EXPECT_EQ(lt.LogicalLetter(0), ' ');
    EXPECT_EQ(lt.LogicalLetter(1), 'N');
    EXPECT_EQ(lt.LogicalLetter(2), 'Y');
  }
}

// Months count from 1, so 0 and 13 both lie outside. Names and words answer with an empty text,
// while a letter is a single char and answers with a blank.
TEST(LocaleTexts, OutOfRangeItems) {
  const LocaleTexts lt = ParseLocaleTexts(TextValue());
  for (int m : {0, 13, -1}) EXPECT_EQ(Show(lt.MonthName(m)), "") << m;
  EXPECT_EQ(Show(lt.LogicalWord(3)), "");
  EXPECT_EQ(lt.LogicalLetter(3), ' ');
}

TEST(LocaleTexts, OtherLanguage) {
  // Two bare characters give the decimal and grouping signs, then quoted texts follow. The comma
  // inside '0123456789,-D' belongs to that text and must not split it.
  const std::string element =
      Element(",.'0123456789,-D',' NS','  ,NO,SI'",
              "'Enero,Febrero,Marzo,Abril,Mayo,Junio,Julio,Agosto,Septiembre,Octubre,"
              "Noviembre,Diciembre','[D] de [M] de [Y]'");
  const LocaleTexts lt = ParseLocaleTexts(Tv(element));
  EXPECT_EQ(lt.decimal, ',');
  EXPECT_EQ(lt.grouping, '.');
  EXPECT_EQ(Show(lt.accepted), "0123456789,-D");
  EXPECT_EQ(lt.LogicalLetter(2), 'S');
  EXPECT_EQ(Show(lt.LogicalWord(2)), "SI");
  EXPECT_EQ(Show(lt.MonthName(1)), "Enero");
  EXPECT_EQ(Show(lt.MonthName(12)), "Diciembre");
  EXPECT_EQ(Show(lt.long_date), "[D] de [M] de [Y]");
}

TEST(LocaleTexts, PartsMissingInTheElement) {
  // Only the number settings: the dates are English.
  const std::string numbers_only = Element(",.'0123456789,'", "");
  LocaleTexts lt = ParseLocaleTexts(Tv(numbers_only));
  EXPECT_EQ(lt.decimal, ',');
  // English replaces only a part that is wholly empty. This number part has content, so its absent
  // letters stay empty instead of becoming " NY".
  EXPECT_EQ(Show(lt.logical_letters), "");
  EXPECT_EQ(Show(lt.MonthName(3)), "March");
  // A one-character number setting keeps the English grouping character.
  const std::string short_numbers = Element(";", "'A,B'");
  lt = ParseLocaleTexts(Tv(short_numbers));
  EXPECT_EQ(lt.decimal, ';');
  EXPECT_EQ(lt.grouping, ',');
  EXPECT_EQ(Show(lt.MonthName(2)), "B");
  // A list of two months is not filled up with English names either.
  EXPECT_EQ(Show(lt.MonthName(3)), "");
  EXPECT_EQ(Show(lt.long_date), "");
}

class LocaleRuntimeTest : public TextTest {};

TEST_F(LocaleRuntimeTest, SetAndReadEnvironmentElementZero) {
  // Before start-up fills it the element is empty: English.
  EXPECT_EQ(CurrentLocaleTexts(rt).decimal, '.');
  ASSERT_EQ(SetLocaleTexts(rt, kEnglishNumberSettings, kEnglishDateSettings), 0);
  TextValue element = rt.strings().Get(strlist::kEnvironment, 0);
  EXPECT_EQ(element.str(),
            Element(kEnglishNumberSettings.str(), kEnglishDateSettings.str()));
  const std::uint16_t top = rt.results().top();
  ASSERT_EQ(SetLocaleTexts(rt, ",.'0123456789,-D'"_tv, "'Janvier'"_tv), 0);
  EXPECT_EQ(rt.results().top(), top);  // nothing left on the result stack
  const LocaleTexts lt = CurrentLocaleTexts(rt);
  EXPECT_EQ(lt.decimal, ',');
  EXPECT_EQ(Show(lt.MonthName(1)), "Janvier");
}

}  // namespace
}  // namespace vendalo
