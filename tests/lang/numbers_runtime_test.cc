// The runtime layer of numbers and dates: settings are read from the state
// words, the environment list and the platform clock at every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_test_support.h"
#include "lang/dates.h"
#include "lang/locale_texts.h"
#include "lang/numbers.h"
#include "lang/system_variables.h"
#include "lang/variable_store.h"
#include "platform/clock.h"

namespace vendalo {
namespace {

using testing_support::Show;

// Gives the tests a runtime whose only platform service is a fixed clock; the other Platform
// members are null.
class RuntimeSettingsTest : public ::testing::Test {
 protected:
  RuntimeSettingsTest() : rt(Platform{nullptr, nullptr, nullptr, &clock, nullptr}) {}

  void SetUp() override {
    rt.blocks().Configure(0xFFFF, 32);
    ASSERT_EQ(rt.CreateCoreStores(), 0);
    ASSERT_EQ(CreateVariables(rt), 0);
  }

  void SetWord(std::uint16_t n, std::int32_t v) { ASSERT_EQ(SetStateWord(rt, n, v), 0); }
  // Element 4 of the environment list holds the language code, apart from the locale texts in
  // element 0.
  void SetLanguage(TextValue code) {
    ASSERT_EQ(rt.strings().Set(strlist::kEnvironment, 4, code), 0);
  }
  // A pushed text as a string, the stack released again.
  std::string Take(TextValue t) {
    // The copy has to come first: releasing to 0 empties the whole result stack, including the
    // entry behind t.
    std::string s = Show(t);
    rt.results().ReleaseTo(0);
    return s;
  }

  // Declared before rt so that it is built first and destroyed last, since rt receives its
  // address.
  FixedClock clock{DateTime{2024, 12, 31, 10, 30, 0, 0}};
  Runtime rt;
};

TEST_F(RuntimeSettingsTest, PrecisionIsReadAtEveryCall) {
  EXPECT_EQ(Precision(rt), 2);
  EXPECT_EQ(Scale(rt), 100);
  NumberResult n = TextToNumber(rt, "1.234"_tv);
  // At scale 100 the text gives 123.4, which rounds to 123.
  EXPECT_EQ(n.value, 123);
  EXPECT_EQ(Take(NumberToText(rt, 150)), "1.5");
  SetWord(sysvar::kPrecis, 3);
  // The stored 150 is not rescaled: it now reads as 0.150.
  EXPECT_EQ(Take(NumberToText(rt, 150)), "0.15");
  n = TextToNumber(rt, "1.234"_tv);
  EXPECT_EQ(n.value, 1234);
  // 1.500 * 2.000: 1500 * 2000 / 1000 = 3000, using the precision just set.
  n = ApplyNumberOperator(rt, numop::kMultiply, 1500, 2000);
  EXPECT_EQ(n.value, 3000);
  n = IntegerToNumber(rt, 4);
  EXPECT_EQ(n.value, 4000);
  IntegerResult i = NumberToInteger(rt, 2500);
  EXPECT_EQ(i.value, 3);
  n = TextIntegerToNumber(rt, "7"_tv);
  EXPECT_EQ(n.value, 7000);
  SetWord(sysvar::kPrecis, 0);
  n = ApplyNumberOperator(rt, numop::kDivide, 7, 2);
  EXPECT_EQ(n.value, 4);
  // The state word accepts values outside the range; the clamping happens when Precision reads it.
  SetWord(sysvar::kPrecis, 15);
  EXPECT_EQ(Precision(rt), kMaxPrecision);
  SetWord(sysvar::kPrecis, -3);
  EXPECT_EQ(Precision(rt), 0);
}

TEST_F(RuntimeSettingsTest, CleanTypedNumberUsesEnvironmentElementZero) {
  // Empty element: English.
  EXPECT_EQ(Take(CleanTypedNumber(rt, " 0012.50 "_tv)), "12.50");
  ASSERT_EQ(SetLocaleTexts(rt, ",.'0123456789,-D'"_tv, kEnglishDateSettings), 0);
  // The typed comma comes out as a point, so the cleaned text no longer depends on the locale.
  EXPECT_EQ(Take(CleanTypedNumber(rt, " 0012,50 "_tv)), "12.50");
}

TEST_F(RuntimeSettingsTest, TodayComesFromTheClock) {
  EXPECT_EQ(Today(rt), 20241231);
  // An empty date text stands for today.
  EXPECT_EQ(Take(ReadDate(rt, ""_tv)), "20241231");
  EXPECT_EQ(Take(ShowDate(rt, ""_tv, 2)), "12-31-2024");
  clock.Set(DateTime{2028, 2, 29, 0, 0, 0, 0});
  EXPECT_EQ(Today(rt), 20280229);
  EXPECT_EQ(Take(ShowDate(rt, ""_tv, 1)), "02-29-28");
  // A zeroed clock means no date: Today gives 0 and the empty text stays empty.
  clock.Set(DateTime{});
  EXPECT_EQ(Today(rt), 0);
  EXPECT_EQ(Take(ReadDate(rt, ""_tv)), "");
}

TEST_F(RuntimeSettingsTest, BlankDateBit) {
  // The call answers true after setting the bit and false after clearing it, hence the
  // ASSERT_FALSE below.
  ASSERT_TRUE(ChangeStateBits(rt, sysvar::kAuxStat, auxstat::kBlankDate, true));
  // With the bit set, an empty date becomes blanks of the full width: 8 for the stored form, 10
  // for the shown one.
  EXPECT_EQ(Take(ReadDate(rt, ""_tv)), "        ");
  EXPECT_EQ(Take(ShowDate(rt, ""_tv, 2)), "          ");
  ASSERT_FALSE(ChangeStateBits(rt, sysvar::kAuxStat, auxstat::kBlankDate, false));
  EXPECT_EQ(Take(ShowDate(rt, ""_tv, 2)), "12-31-2024");
}

TEST_F(RuntimeSettingsTest, CenturyRuleFromStateWords) {
  EXPECT_EQ(Take(ReadDate(rt, "1/2/79"_tv)), "20790102");
  EXPECT_EQ(Take(ReadDate(rt, "1/2/80"_tv)), "19800102");
  // The year is added to the base, and from the break year on a century is taken off: 1900 + 49 =
  // 1949, but 1900 + 50 - 100 = 1850. The defaults above act like base 2000 and break 80.
  SetWord(sysvar::kBYear, 1900);
  SetWord(sysvar::kBkYear, 50);
  EXPECT_EQ(Take(ReadDate(rt, "1/2/49"_tv)), "19490102");
  EXPECT_EQ(Take(ReadDate(rt, "1/2/50"_tv)), "18500102");
}

// Day-first order needs exactly "ES", "FR" or "IT" among these codes; lower-case "es" keeps month
// first. The same order governs showing and reading.
TEST_F(RuntimeSettingsTest, DateOrderFollowsTheLanguage) {
  struct Case {
    TextValue language;
    const char* shown;
    const char* read;  // «05/04/24» read back
  } cases[] = {
      {"EN"_tv, "12-31-2024", "20240504"}, {"ES"_tv, "31-12-2024", "20240405"},
      {"FR"_tv, "31-12-2024", "20240405"}, {"IT"_tv, "31-12-2024", "20240405"},
      {"DE"_tv, "12-31-2024", "20240504"}, {"es"_tv, "12-31-2024", "20240504"},
      {"PT"_tv, "12-31-2024", "20240504"}, {""_tv, "12-31-2024", "20240504"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(Take(ShowDate(rt, "20241231"_tv, 2)), c.shown) << c.language.str();
    EXPECT_EQ(Take(ReadDate(rt, "05/04/24"_tv)), c.read) << c.language.str();
  }
}

TEST_F(RuntimeSettingsTest, MonthNamesFromTheLocaleTexts) {
  EXPECT_EQ(Take(ShowDate(rt, "20241231"_tv, 4)), "December 31,2024");
  // The last month is split into two literals because a hex escape takes every hex digit that
  // follows, and the "ce" of "cembre" would be drawn into \xE9.
  ASSERT_EQ(SetLocaleTexts(rt, kEnglishNumberSettings,
                           "'janvier,f\xE9vrier,mars,avril,mai,juin,juillet,ao\xFBt,"
                           "septembre,octobre,novembre,d\xE9" "cembre','[D] [M] [Y]'"_tv),
            0);
  SetLanguage("FR"_tv);
  EXPECT_EQ(Take(ShowDate(rt, "20240815"_tv, 4)), "15 ao\xFBt 2024");
  // Format 3 cuts the month name to its first three characters.
  EXPECT_EQ(Take(ShowDate(rt, "20240815"_tv, 3)), "ao\xFB 2024");
  EXPECT_EQ(Take(ShowDate(rt, "20240815"_tv, 1)), "15-08-24");
}

}  // namespace
}  // namespace vendalo
