// Random input for the readers of panel layouts, options files and accept
// specifications: garbled texts must give a code or a screen, never a
// crash, and leave the string lists as they were.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/string_area.h"
#include "data/data_files_fixture.h"
#include "screen/accept_form.h"
#include "screen/definition_file.h"
#include "screen/panel_layout.h"
#include "screen/screen_definition_fixture.h"

namespace vendalo::screen_testing {
namespace {

std::string Garble(std::mt19937& rng, std::size_t max_length) {
  static const char kAlphabet[] = "0123456789 ABCDFLNTVPQ:;,'\"{}/=$#%<>[]\r\nROWCOL_SCRF";
  std::string out;
  const std::size_t n = rng() % (max_length + 1);
  for (std::size_t i = 0; i < n; ++i) out += kAlphabet[rng() % (sizeof kAlphabet - 1)];
  return out;
}

class ScreenFuzzTest : public ScreenDefinitionTest {};

TEST_F(ScreenFuzzTest, GarbledLayoutsAndOptionsFiles) {
  std::mt19937 rng(testing_support::FuzzSeed(1234));
  OpenPlain();
  const int rounds = testing_support::FuzzRounds(300);
  for (int round = 0; round < rounds; ++round) {
    Put("\\F.PAN", Garble(rng, 200));
    Put("\\F.PPN", Garble(rng, 200));
    LoadScreenArgs a;
    a.name = "F"_tv;
    a.section = static_cast<std::uint16_t>(rng() % 3);
    a.flags = static_cast<std::uint16_t>(rng() % 2);
    std::uint16_t k = kNoScreenRecord;
    const Code c = LoadScreen(rt, a, &k);
    if (c == rc::kOk) {
      EXPECT_NE(k, kNoScreenRecord);
      EXPECT_EQ(CreateScreenControls(rt, 0), 0);
      EXPECT_EQ(RemoveWindowRecord(rt, CurrentWindowRecord(rt)), 0);
    } else {
      EXPECT_GE(c, 122) << round;
    }
    EXPECT_EQ(rt.strings().Count(strlist::kLineQueue), 0) << round;
    EXPECT_EQ(rt.strings().Count(strlist::kDefinitionStack), 0) << round;
    EXPECT_EQ(WindowRecordCount(rt), 0) << round;
    EXPECT_EQ(rt.results().top(), 0) << round;
  }
}

TEST_F(ScreenFuzzTest, GarbledAcceptSpecifications) {
  std::mt19937 rng(testing_support::FuzzSeed(99));
  OpenPlain();
  const int rounds = testing_support::FuzzRounds(300);
  for (int round = 0; round < rounds; ++round) {
    const std::string spec = Garble(rng, 120);
    std::uint16_t k = kNoScreenRecord;
    const Code c = BuildAcceptScreen(rt, TextValue::Of(spec), rng() % 2 ? 0x80 : 0, &k);
    if (c == rc::kOk) {
      EXPECT_EQ(RemoveWindowRecord(rt, CurrentWindowRecord(rt)), 0) << spec;
    } else {
      EXPECT_GE(c, 122) << spec;
    }
    EXPECT_EQ(rt.strings().Count(strlist::kDefinitionStack), 0) << spec;
    EXPECT_EQ(rt.results().top(), 0) << spec;
  }
  // Built screens with no window record are freed at the end (TearDown).
}

}  // namespace
}  // namespace vendalo::screen_testing
