/*
 * Checks the two-way mapping between statement keywords and their numeric codes, and the block
 * roles derived from those codes. Code 0 means that a word is no keyword, which is also the code
 * of plain expression statements. The roles are contiguous code ranges, so moving a keyword within
 * the table can change how blocks pair up as well as its number.
 */
#include "script/keywords.h"

#include <gtest/gtest.h>

#include <string>

namespace vendalo {
namespace {

TEST(Keywords, CodesArePositionsInTheTable) {
  struct Case {
    std::uint16_t code;
    const char* keyword;
  } cases[] = {
      {1, "GOTO"},         {2, "GOSUB"},      {3, "CALL"},       {4, "RETURN"},
      {5, "ENDIF"},        {6, "LOOP"},       {7, "LOOP_WHILE"}, {8, "LOOP_UNTIL"},
      {9, "ELSE"},         {10, "IF"},        {11, "IF_TRUE"},   {12, "DO_WHILE"},
      {13, "IF_FALSE"},    {14, "DO_UNTIL"},  {15, "DO"},        {16, "DEF_FN"},
      {17, "LOCALVARS"},   {18, "END"},       {19, "ACCEPT"},    {20, "BOUNDS"},
      {21, "COLOR"},       {22, "CONNECT"},   {23, "DEVICE"},    {24, "DLOCATE"},
      {25, "DPRINT"},      {26, "ENDDEVICE"}, {27, "EXPORT"},    {28, "FILESELECT"},
      {29, "IMPORT"},      {30, "KILL"},      {31, "LOADSTRUCT"}, {32, "LOCATE"},
      {33, "MESSAGE"},     {34, "PRINT"},     {35, "SHELL"},     {36, "READ"},
      {37, "REMOTE"},      {38, "REPORT"},    {39, "DOCPRINT"},  {40, "WAIT"},
      {41, "WINMENU"},     {42, "WINOPEN"},   {43, "WINCLOSE"},  {44, "WINSELECT"},
      {45, "WINPROG"},     {46, "RC_DELETE"}, {47, "RC_INSERT"}, {48, "RC_UPDATE"},
      {49, "RC_WRITE"},    {50, "FILESTRUCT"}, {51, "FILESCAN"}, {52, "STATSTEPS"},
      {53, "SYSTEM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeywordName(c.code).str(), c.keyword) << c.code;
    EXPECT_EQ(FindKeyword(TextValue::Of(c.keyword)), c.code) << c.keyword;
  }
  // Ties the list above to the table's size, so a keyword added without a case here fails the
  // test.
  EXPECT_EQ(sizeof cases / sizeof cases[0], std::size_t{stmt::kCount});
  EXPECT_EQ(KeywordName(0).str(), "");
  EXPECT_EQ(KeywordName(54).str(), "");
}

// A prefix such as GOT, a longer word such as LOOP_WHILEX and a keyword with a tab attached all
// give 0; none falls back to a shorter keyword.
TEST(Keywords, MatchInAnyCaseButOnlyWhole) {
  struct Case {
    const char* word;
    std::uint16_t code;
  } cases[] = {
      {"goto", stmt::kGoto},      {"Loop_While", stmt::kLoopWhile}, {"eNdIf", stmt::kEndIf},
      {"def_fn", stmt::kDefFn},   {"rc_write", 49},     {"GOTOX", 0},
      {"GOT", 0},                 {"", 0},                          {"IF\t", 0},
      {"x=1", 0},                 {"LOOP_WHILEX", 0},               {"ÉND", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FindKeyword(TextValue::Of(c.word)), c.code) << c.word;
}

TEST(Keywords, BlockRoles) {
  for (std::uint16_t code = 0; code <= stmt::kCount; ++code) {
    // The two ranges overlap at 9, ELSE, which closes the IF branch and opens its own. Codes 16 to
    // 18 have none of the three roles.
    const bool closer = code >= 5 && code <= 9;
    const bool opener = code >= 9 && code <= 15;
    EXPECT_EQ(IsCloser(code), closer) << code;
    EXPECT_EQ(IsOpener(code), opener) << code;
    EXPECT_EQ(IsAction(code), code >= 19) << code;
  }
}

}  // namespace
}  // namespace vendalo
