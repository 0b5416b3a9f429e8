/*
 * Checks the conversion from UTF-8 to UTF-16 and that a host process gives its command line in
 * UTF-16 and the system's process id as its instance.
 */
#include "platform/host_process.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace vendalo {
namespace {

// Characters past U+FFFF take two units: U+1F600 becomes D83D DE00. The fallback works byte by
// byte, so the cut-off pair E2 82 gives two characters, not one replacement.
TEST(HostProcess, Utf8ToUtf16) {
  struct Case {
    std::string utf8;
    std::u16string want;
  } cases[] = {
      {"", u""},
      {"\\vendalo /A:1", u"\\vendalo /A:1"},
      {"caf\xc3\xa9", u"caf\u00e9"},
      {"\xe2\x82\xac", u"\u20ac"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},
      // Not well-formed: each byte is taken as its Latin-1 character.
      {"\xe9t\xe9", u"\u00e9t\u00e9"},
      {"\xc0\xaf", u"\u00c0\u00af"},               // overlong
      {"\xe2\x82", u"\u00e2\u0082"},               // cut short
      {"\xed\xa0\x80", u"\u00ed\u00a0\u0080"},     // a surrogate
      {"\xf4\x90\x80\x80", u"\u00f4\u0090\u0080\u0080"},  // past U+10FFFF
      {"\x80x", u"\u0080x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.want) << c.utf8;
}

TEST(HostProcess, GivesItsCommandLineAndTheProcessId) {
  HostProcess p("\\vendalo /X:'\xc3\xa9'");
  EXPECT_EQ(p.CommandLine(), u"\\vendalo /X:'\u00e9'");
  EXPECT_EQ(p.instance(), static_cast<InstanceHandle>(getpid()));
}

}  // namespace
}  // namespace vendalo
