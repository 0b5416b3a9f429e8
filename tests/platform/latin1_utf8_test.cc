// Latin-1 <-> UTF-8.
#include "platform/latin1_utf8.h"

#include <gtest/gtest.h>

namespace vendalo {
namespace {

TEST(Latin1Utf8, EveryByteRoundTrips) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Latin1ToUtf8(all);
  EXPECT_EQ(utf8.size(), 128u + 2u * 128u);
  std::string back;
  ASSERT_TRUE(Utf8ToLatin1(utf8, back, nullptr));
  EXPECT_EQ(back, all);
  EXPECT_EQ(Latin1ToUtf8("A\xF1o"), "A\xC3\xB1o");
}

TEST(Latin1Utf8, RefusesWhatIsNotLatin1) {
  const struct {
    const char* text;
    std::size_t bad_at;
  } cases[] = {
      {"ab\xE2\x82\xAC", 2},  // the euro sign, U+20AC
      {"\xC3", 0},            // cut short
      {"x\xC3(", 1},          // not a continuation byte
      {"\xC1\x81", 0},        // an overlong form of 'A'
      {"ok\xFF", 2},
      {"\xC4\x80", 0},        // U+0100, just above Latin-1
  };
  for (const auto& c : cases) {
    std::string out;
    std::size_t bad = 99;
    EXPECT_FALSE(Utf8ToLatin1(c.text, out, &bad)) << c.text;
    EXPECT_EQ(bad, c.bad_at) << c.text;
    EXPECT_EQ(out, std::string(c.text, c.bad_at)) << c.text;
  }
}

TEST(Latin1Utf8, AppendsAnyCodePoint) {
  std::string s;
  AppendUtf8(s, 0x20AC);
  AppendUtf8(s, 0x1F600);
  EXPECT_EQ(s, "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace vendalo
