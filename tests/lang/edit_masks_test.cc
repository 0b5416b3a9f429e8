/*
 * Checks how a mask is built from a short specification and how a mask then lays out a number or a
 * text. The locale text in the runtime's string store decides the decimal and thousands
 * characters, so tests that need others set it before calling. Results take slots on the result
 * stack, which the table loops release after each case.
 */
#include "lang/edit_masks.h"

#include <gtest/gtest.h>

#include "core/runtime.h"

namespace vendalo {
namespace {

class EditMaskTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rt.CreateCoreStores(), 0); }
  void SetLocale(std::string_view locale) {
    ASSERT_EQ(rt.strings().Set(0, 0, TextValue::Of(locale)), 0);
  }
  Runtime rt;
};

TEST_F(EditMaskTest, MaskOfTypeAndSpecification) {
  struct Case {
    // An expanded specification keeps its own width: ######,.2 has nine characters and so has
    // ##,###.##.
    std::string_view spec, mask;
  } cases[] = {
      {"28", "#####.##"}, {"N5", "#####"}, {"A3", "\\\\\\"}, {"D8", "\\\\\\\\\\\\\\\\"},
      {"X4", ""},         {"#,##0.00", "#,##0.00"},        {"######,.2", "##,###.##"},
      {"#########,.2", "#,###,###.##"},                    {"0000000,.2", "000,000.00"},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(MaskOfSpecification(rt, TextValue::Of(c.spec)).str(), c.mask) << c.spec;
    rt.results().ReleaseTo(m);
  }
}

TEST_F(EditMaskTest, LocaleDecimalInTypeMask) {
  SetLocale(",.'0123456789,-D',' NY','  ,NO,YES'");
  // The last argument selects the plain point over the locale's decimal character.
  EXPECT_EQ(MaskOfType(rt, '2', 6, false).str(), "###,##");
  EXPECT_EQ(MaskOfType(rt, '2', 6, true).str(), "###.##");
}

TEST_F(EditMaskTest, NumericMaskFixed) {
  // Width wins over layout. 123456.7 loses its separator to fit nine places, 12345.6 gives up its
  // decimals and rounds to 12346, and 12345 in two places keeps only the low digits 45.
  struct Case {
    std::string_view mask, value, out;
  } cases[] = {
      {"##,##0.00", "1234.5", " 1,234.50"}, {"##,##0.00", "5", "     5.00"},
      {"##,##0.00", "-5", "    -5.00"},     {"##,##0.00", "123456.7", "123456.70"},
      {"##-##", "1234", " 1234"},           {"##-##", "12", "  -12"},
      {"#####.##", "12.345", "   12.35"},   {"#####.##", ".5", "    0.50"},
      {"##0.00", "", "  0.00"},             {"##", "12345", "45"},
      {"#####.##", "", "        "},         {"#####.##", "-.5", "   -0.50"},
      {"$###.##", "9.999", "$ 10.00"},      {"###.##", "12345.6", " 12346"},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(ApplyNumericMask(rt, TextValue::Of(c.mask), TextValue::Of(c.value), true).str(),
              c.out)
        << c.mask << " <- " << c.value;
    rt.results().ReleaseTo(m);
  }
}

TEST_F(EditMaskTest, NumericMaskWithLocaleCharacters) {
  SetLocale(",.'0123456789,-D',' NY','  ,NO,YES'");
  // The mask is still written with comma and point; only the output takes the locale's characters.
  EXPECT_EQ(ApplyNumericMask(rt, "##,##0.00"_tv, "1234.5"_tv, false).str(), " 1.234,50");
  EXPECT_EQ(ApplyMask(rt, "##,##0.00"_tv, "1234.5"_tv, 255).str(), " 1.234,50");
}

TEST_F(EditMaskTest, TextMasks) {
  struct Case {
    std::string_view mask, value, out;
  } cases[] = {
      {"\\\\\\-\\\\", "12345", "123-45"},
      {"?" "?/??", "1234", "12/4 "},
      {"\\   \\", "abcdefg", "abcde"},
      {"\\\\\\\\", "ab", "ab  "},
  };
  for (const auto& c : cases) {
    std::uint16_t m = rt.results().TakeMark();
    EXPECT_EQ(ApplyMask(rt, TextValue::Of(c.mask), TextValue::Of(c.value), 0).str(), c.out)
        << c.mask;
    rt.results().ReleaseTo(m);
  }
}

TEST_F(EditMaskTest, ApplyMaskModes) {
  // Without mask characters the mask itself is the result.
  EXPECT_EQ(ApplyMask(rt, "plain"_tv, "x"_tv, 255).str(), "plain");
  // A value that does not look numeric falls back to the text mask (none).
  EXPECT_EQ(ApplyMask(rt, "###"_tv, "ab"_tv, 255).str(), "###");
  EXPECT_EQ(ApplyMask(rt, "###"_tv, "12"_tv, 1).str(), " 12");
}

TEST_F(EditMaskTest, ResultDisciplineAndMissingPassThrough) {
  std::uint16_t m = rt.results().TakeMark();
  (void)ApplyNumericMask(rt, "##,##0.00"_tv, "1234.5"_tv, true);
  // Intermediate texts must not leave slots behind.
  EXPECT_EQ(rt.results().top(), m + 1);
  rt.results().ReleaseTo(m);
  EXPECT_EQ(ApplyMask(rt, TextValue::Missing(145), "1"_tv, 1).code(), 145);
}

}  // namespace
}  // namespace vendalo
