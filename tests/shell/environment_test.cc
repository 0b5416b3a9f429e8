/*
 * Checks that environment elements are stored as strings of a runtime list and that %NAME%
 * placeholders in a text are replaced by them. Tests write elements through Set and compare the
 * host strings from Replace, which also watches the result stack. GoogleTest builds a new fixture,
 * and so a new Runtime, for each test, so no element carries over from one to the next.
 */
#include "shell/environment.h"

#include <gtest/gtest.h>

#include <string>

#include "core/runtime.h"

namespace vendalo {
namespace {

class EnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(rt.CreateCoreStores(), 0); }

  void Set(std::uint16_t element, std::string_view text) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(SetEnvironmentElement(rt, element, TextValue::Of(text)), 0);
  }
  // The replacement as a host string, checking the return convention.
  std::string Replace(std::string_view text) {
    // A successful replacement must add exactly one result to the stack. The text is copied to a
    // host string before the stack goes back to its old top, so the returned string does not
    // depend on that result.
    std::uint16_t before = rt.results().top();
    TextValue t = ReplaceEnvironmentPlaceholders(rt, TextValue::Of(text));
    EXPECT_TRUE(t.present()) << text;
    EXPECT_EQ(rt.results().top(), before + 1) << text;
    std::string s = t.str();
    rt.results().ReleaseTo(before);
    return s;
  }

  Runtime rt;
};

TEST_F(EnvironmentTest, ElementsAreStringsOfListZero) {
  EXPECT_EQ(EnvironmentElement(rt, env::kDocPath).str(), "");
  Set(env::kDocPath, "\\apps");
  EXPECT_EQ(EnvironmentElement(rt, env::kDocPath).str(), "\\apps");
  EXPECT_EQ(rt.strings().Get(strlist::kEnvironment, 5).str(), "\\apps");
  // The elements before it exist, empty.
  EXPECT_EQ(rt.strings().Count(strlist::kEnvironment), 6);
  EXPECT_EQ(EnvironmentElement(rt, env::kLanguage).str(), "");
  Set(env::kDocPath, "");
  EXPECT_EQ(EnvironmentElement(rt, env::kDocPath).str(), "");
  EXPECT_NE(SetEnvironmentElement(rt, env::kDocPath, TextValue::Missing(rc::kFileNotFound)), 0);
}

TEST_F(EnvironmentTest, ApplicationPrefixIsTwoCharactersOfTheName) {
  struct Case {
    const char* name;
    const char* prefix;
  } cases[] = {{"OR0000", "OR"}, {"XY01", "XY"}, {"X", "X"}, {"", ""}};
  for (const Case& c : cases) {
    Set(env::kAppName, c.name);
    EXPECT_EQ(ApplicationPrefix(rt).str(), c.prefix) << c.name;
  }
}

TEST_F(EnvironmentTest, Placeholders) {
  Set(env::kCommandLine, "\\vendalo /TRACE:9");
  Set(env::kAppName, "OR0000");
  Set(env::kDescription, "Vendalo");
  Set(env::kLanguage, "EN");
  Set(env::kDocPath, "\\apps");
  Set(env::kHelpPath, "\\apps\\Help");
  // Quoted fields keep their case and inner spaces, so 'usr ' keeps its trailing space, while
  // blanks outside the quotes are dropped. Unquoted host1 and pw come back as HOST1 and PW.
  Set(env::kDatabase, "host1, 'Sales' ,'usr ',pw");
  // A percent that closed one name cannot open the next: in "%FOO%APNAME%" the pair around FOO
  // goes, and the one percent left over stays as text.
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"%APNAME%CLCUSR.DAT", "ORCLCUSR.DAT"},
      {"%FOO%", ""},
      {"a%FOO%b", "ab"},
      {"%apname%", ""},                              // names keep their case
      {"%DOCPATH%\\%APNAME%MENU.PMT", "\\apps\\ORMENU.PMT"},
      {"%APNAME%%APNAME%", "OROR"},
      {"%APNAME%x%APNAME%", "ORxOR"},
      {"%COMMANDLINE%", "\\vendalo /TRACE:9"},
      {"%APDESCRIP% %LANGMODULE%", "Vendalo EN"},
      {"[%DATAPATH%]", "[]"},
      {"%HELPPATH%\\index.html", "\\apps\\Help\\index.html"},
      {"%DATABASE_HOST%", "HOST1"},                  // bare: cleaned to capitals
      {"%DATABASE_DBNAME%", "Sales"},
      {"%DATABASE_USER%", "usr "},
      {"%DATABASE_PASSW%", "PW"},
      {"100%", "100%"},                              // a lone percent stays
      {"a%b", "a%b"},
      {"%%", ""},
      {"50%%x", "50x"},
      {"%FOO%APNAME%", "APNAME%"},                   // left to right
      {"", ""},
      {"no placeholders", "no placeholders"},
  };
  for (const Case& c : cases) EXPECT_EQ(Replace(c.text), c.want) << c.text;
}

TEST_F(EnvironmentTest, DatabaseFieldsWhenElevenIsEmpty) {
  EXPECT_EQ(Replace("[%DATABASE_HOST%|%DATABASE_PASSW%]"), "[|]");
  Set(env::kDatabase, "h,d");
  EXPECT_EQ(Replace("%DATABASE_USER%%DATABASE_DBNAME%"), "D");
}

TEST_F(EnvironmentTest, ReplacementsAreNotScannedAgain) {
  Set(env::kDocPath, "%DOCPATH%");
  EXPECT_EQ(Replace("%DOCPATH%x"), "%DOCPATH%x");
  // The percent in the value must not pair with the one after APDESCRIP. If the output were
  // scanned again, "50%APDESCRIP%" would become "50d".
  Set(env::kDocPath, "50%");
  Set(env::kDescription, "d");
  EXPECT_EQ(Replace("%DOCPATH%APDESCRIP%"), "50%APDESCRIP%");
}

TEST_F(EnvironmentTest, PlaceholderFailures) {
  EXPECT_EQ(ReplaceEnvironmentPlaceholders(rt, TextValue::Missing(rc::kFileNotFound)).code(),
            rc::kFileNotFound);
  // One value of 40000 characters can be stored, but two make 80000, which is too long for a text.
  // Unlike a success, this failure must leave the result stack at its old top.
  Set(env::kDocPath, std::string(40000, 'd'));
  std::uint16_t before = rt.results().top();
  TextValue t = ReplaceEnvironmentPlaceholders(rt, "%DOCPATH%%DOCPATH%"_tv);
  EXPECT_EQ(t.code(), rc::kStringTooLong);
  EXPECT_EQ(rt.results().top(), before);
}

}  // namespace
}  // namespace vendalo
