/*
 * Checks how a fixed time is parsed, turned into numbers and handed out by the clocks. HostClock
 * takes its time from VENDALO_NOW, a later override wins over that, and a text that does not parse
 * leaves it running live. FixedClock is moved by hand.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vendalo {
namespace {

TEST(Clock, ParseFixedNow) {
  struct Case {
    const char* text;
    bool ok;
    DateTime t;
  } cases[] = {
      {"20240229", true, {2024, 2, 29, 0, 0, 0, 0}},
      {"20231231235959", true, {2023, 12, 31, 23, 59, 59, 0}},
      {"20230229", false, {}},
      {"20231301", false, {}},
      {"20230101246000", false, {}},
      {"2023010", false, {}},
      {"2023-01-01", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    DateTime t{1, 1, 1};
    EXPECT_EQ(ParseFixedNow(c.text, &t), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(t, c.t) << c.text;
    } else {
      EXPECT_EQ(t, (DateTime{1, 1, 1})) << c.text;  // left alone
    }
  }
}

TEST(Clock, DateNumberAndMilliseconds) {
  DateTime t{2024, 7, 9, 13, 5, 2, 250};
  EXPECT_EQ(DateNumber(t), 20240709);
  // 13:05:02 is 785 minutes, then 47102 seconds, so the result is 47102250.
  EXPECT_EQ(MillisecondsOfDay(t), ((13 * 60 + 5) * 60 + 2) * 1000 + 250);
}

TEST(Clock, EnvironmentAndOverrideFixNow) {
  const char* saved = std::getenv("VENDALO_NOW");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string keep = saved ? saved : "";
  setenv("VENDALO_NOW", "20200115083000", 1);
  HostClock fixed;
  EXPECT_TRUE(fixed.fixed());
  EXPECT_EQ(fixed.Now(), (DateTime{2020, 1, 15, 8, 30, 0, 0}));
  fixed.SetOverride(DateTime{1999, 12, 31});
  EXPECT_EQ(DateNumber(fixed.Now()), 19991231);

  setenv("VENDALO_NOW", "garbage", 1);
  // Built after the variable changed; the first clock still holds its override.
  HostClock live;
  EXPECT_FALSE(live.fixed());
  DateTime now = live.Now();
  EXPECT_TRUE(IsValidDateTime(now));
  EXPECT_GE(now.year, 2020);
  std::uint64_t a = live.Ticks();
  // Two readings may be equal, so ticks are tested for not going back.
  EXPECT_GE(live.Ticks(), a);
  if (saved) {
    setenv("VENDALO_NOW", keep.c_str(), 1);
  } else {
    unsetenv("VENDALO_NOW");
  }
}

TEST(Clock, FixedClock) {
  FixedClock c(DateTime{2001, 2, 3});
  EXPECT_EQ(DateNumber(c.Now()), 20010203);
  c.AdvanceTicks(1500);
  EXPECT_EQ(c.Ticks(), 1500u);
  c.Set(DateTime{2002, 3, 4});
  EXPECT_EQ(DateNumber(c.Now()), 20020304);
}

}  // namespace
}  // namespace vendalo
