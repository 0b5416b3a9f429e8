/*
 * Checks how field values are fitted to a width, normalised from typed input and shown, depending
 * on a one-character field type. These conversions take the type, the value and the width, and
 * give back a text or, on failure, a missing text with a code. Number and date formats come from
 * the locale texts, which the fixture sets to English and one test replaces. The remaining tests
 * read types and decimals from _V variables and format a number directly.
 */
#include "lang/field_types.h"

#include <gtest/gtest.h>

#include "core/runtime.h"
#include "lang/locale_texts.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"

namespace vendalo {
namespace {

class FieldTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
    ASSERT_EQ(SetLocaleTexts(rt, kEnglishNumberSettings, kEnglishDateSettings), 0);
  }
  std::string Str(TextValue t) { return t.missing() ? "<missing " + std::to_string(t.code()) + ">" : t.str(); }
  Runtime rt;
};

// One row shape serves all the conversion tables. A failure is expected in the form that Str gives
// it, such as "<missing 168>".
struct Case {
  char type;
  std::string_view value;
  std::uint16_t width;
  std::string_view out;
};

TEST_F(FieldTypeTest, FitToWidth) {
  // Numbers are padded on the left and texts on the right. A number too wide for its field fails
  // with 168, while an 'A' text is cut, so "abcdef" in 3 gives "abc"; 'V' ignores the width. A
  // date in 6 characters loses its century.
  const Case cases[] = {
      {'2', "123.456", 6, "123.46"}, {'N', "12345", 3, "<missing 168>"}, {'N', "7", 4, "   7"},
      {'A', "abc", 5, "abc  "},      {'A', "abcdef", 3, "abc"},           {'V', "abc", 1, "abc"},
      {'D', "20241231", 6, "241231"}, {'N', " 12 ", 4, "  12"},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(Str(FitToWidth(rt, c.type, TextValue::Of(c.value), c.width)), c.out)
        << c.type << " " << c.value;
    // Released after the comparison, because the returned text may lie in a temporary.
    rt.results().ReleaseTo(m);
  }
}

TEST_F(FieldTypeTest, NormaliseInput) {
  // Input becomes the stored form. For 'L', y and n turn into 1 and 0 and "x" into a blank. 'C'
  // fills up with zeros on the right, so "12" becomes "1200", but leaves an empty value blank. 'B'
  // drops the letter in "1a2". Dates are typed month first and stored year first.
  const Case cases[] = {
      {'L', "y", 1, "1"},       {'L', "x", 1, " "},        {'L', "n", 1, "0"},
      {'C', "12", 4, "1200"},   {'C', "", 4, "    "},      {'B', "1a2", 4, "12  "},
      {'N', "  007", 5, "    7"}, {'2', "12.5", 8, "   12.50"}, {'D', "12/31/24", 8, "20241231"},
      {'D', "12/31/24", 6, "241231"},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(Str(NormaliseInput(rt, c.type, TextValue::Of(c.value), c.width)), c.out)
        << c.type << " " << c.value;
    rt.results().ReleaseTo(m);
  }
}

TEST_F(FieldTypeTest, Show) {
  // For a date the width picks the layout: 8 shows a two-digit year and 10 a four-digit one. Width
  // 7 suits neither, so the field stays blank.
  const Case cases[] = {
      {'L', "1", 3, "YES"},          {'L', "0", 2, "NO"},       {'L', "", 2, "  "},
      {'D', "20241231", 8, "12-31-24"}, {'D', "20241231", 10, "12-31-2024"},
      {'D', "20241231", 7, "       "}, {'F', "", 10, "          "},
      {'2', "1234.5", 9, "  1234.50"}, {'A', "ab", 4, "ab  "},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(Str(ShowValue(rt, c.type, TextValue::Of(c.value), c.width)), c.out)
        << c.type << " " << c.value;
    rt.results().ReleaseTo(m);
  }
}

// The type's mask is read with "." as its decimal point whatever the
// locale; the locale's characters appear only in what is shown.
TEST_F(FieldTypeTest, ShowNumbersWithCommaDecimalLocale) {
  ASSERT_EQ(SetLocaleTexts(rt, ",.'0123456789,-D',' NY','  ,NO,YES'"_tv, kEnglishDateSettings),
            0);
  // The values keep "." as their decimal point; the comma appears in the output alone. "-3.25"
  // with one decimal rounds away from zero to "-3,3".
  const Case cases[] = {
      {'2', "1234.5", 9, "  1234,50"}, {'2', "12.5", 6, " 12,50"}, {'1', "-3.25", 5, " -3,3"},
      {'N', "1234", 6, "  1234"},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(Str(ShowValue(rt, c.type, TextValue::Of(c.value), c.width)), c.out)
        << c.type << " " << c.value;
    rt.results().ReleaseTo(m);
  }
}

TEST_F(FieldTypeTest, VariableFieldTypes) {
  // The first character is the type and the rest is the width, so "312" reads as type '3' and
  // width 12.
  ASSERT_EQ(AssignFromText(rt, "_V5$"_tv, "312"_tv, false), 0);
  FieldType ft;
  ASSERT_EQ(VariableFieldType(rt, 5, &ft), 0);
  EXPECT_EQ(ft.type, '3');
  EXPECT_EQ(ft.width, 12);
  EXPECT_EQ(VariableFieldType(rt, 6, &ft), rc::kVariableScreenField);
  EXPECT_EQ(VariableFieldType(rt, 100, &ft), rc::kVariableScreenField);  // name too long
  // The digit after the point names the variable: 5 leads to _V5$, whose type '3' replaces it as
  // the number of decimals.
  EXPECT_EQ(VariableDecimals(rt, "#,###,.5"_tv).str(), "#,###,.3");
  EXPECT_EQ(VariableDecimals(rt, "#####,.#"_tv).str(), "#####,.2");  // _PRECIS
  ASSERT_EQ(SetStateWord(rt, sysvar::kDx, 4), 0);
  // Two "#" marks take their decimals from the state word set above, written with two digits: 4
  // becomes "04".
  EXPECT_EQ(VariableDecimals(rt, "####,.##"_tv).str(), "####,.04");
  EXPECT_EQ(VariableDecimals(rt, "####,.9"_tv).str(), "####,.9");  // no _V9$: unchanged
}

TEST_F(FieldTypeTest, FormatWithDecimals) {
  // Rounded to two decimals and padded on the left: three blanks and "3.14" fill the width of 7.
  EXPECT_EQ(FormatWithDecimals(rt, 2, "3.14159"_tv, 7).str(), "   3.14");
}

}  // namespace
}  // namespace vendalo
