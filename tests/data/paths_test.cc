/*
 * Checks the functions that build and take apart path texts, find folders, fill in placeholders,
 * make temporary names and search for files. Most cases are table rows run through Call, which
 * also checks that a present result leaves one slot on the result stack and a missing one leaves
 * none. Folder and placeholder results depend on environment items set with SetEnv, so the order
 * of those calls within a test matters. Only the tests of temporary names and of the search put
 * files in place first.
 */
#include "data/paths.h"

#include <gtest/gtest.h>

#include "core/result_stack.h"
#include "core/text_ops.h"
#include "data/data_fixture.h"

namespace vendalo {
namespace {

class PathsTest : public testing_support::DataTest {
 protected:
  // Runs `op` and checks the return convention: exactly one new slot above
  // the mark for a present result, none for a missing one.
  template <class Op>
  std::string Call(Op op) {
    std::uint16_t mark = rt->results().TakeMark();
    TextValue t = op();
    std::uint16_t expect = t.missing() ? mark : mark + 1;
    EXPECT_EQ(rt->results().top(), expect) << "return convention";
    // The text is copied into a std::string before the mark is released, because the value may
    // refer to the slot that the release gives up.
    std::string s = Str(t);
    rt->results().ReleaseTo(mark);
    return s;
  }
};

// JoinPath adds a backslash only when neither side brings one, turns slashes into backslashes, and
// returns the other side alone when one is empty.
TEST_F(PathsTest, Join) {
  struct Case {
    const char* folder;
    const char* name;
    const char* joined;
  } cases[] = {
      {"\\Data", "file.txt", "\\Data\\file.txt"},
      {"\\Data\\", "file.txt", "\\Data\\file.txt"},
      {"\\Data\\", "\\file.txt", "\\Data\\\\file.txt"},  // neither added nor removed
      {"\\Data", "\\file.txt", "\\Data\\file.txt"},
      {"", "file.txt", "file.txt"},
      {"\\Data", "", "\\Data"},
      {"/Data/x", "y/z", "\\Data\\x\\y\\z"},
      {"\\Data/", "z", "\\Data\\z"},
      {"C:", "x", "C:\\x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return JoinPath(*rt, TextFromC(c.folder), TextFromC(c.name)); }),
              c.joined)
        << c.folder << " + " << c.name;
  }
  // A missing argument is passed through with its own code, so a chain of calls still reports the
  // first cause.
  EXPECT_EQ(Call([&] { return JoinPath(*rt, TextValue::Missing(146), "x"_tv); }),
            "<missing 146>");
}

// Each leading "..\" takes one component off the end of the base: "\A\B\C" with "..\..\D\e.txt"
// becomes "\A" and then "\A\D\e.txt". A leading ".\" is dropped. Once the base is used up, further
// steps do nothing, and the result has no leading backslash.
TEST_F(PathsTest, JoinRelative) {
  struct Case {
    const char* base;
    const char* rel;
    const char* joined;
  } cases[] = {
      {"\\A\\B", "..\\C", "\\A\\C"},
      {"\\A\\B", "../C", "\\A\\C"},
      {"\\A\\B\\C", "..\\..\\D\\e.txt", "\\A\\D\\e.txt"},
      {"\\A\\B", "..", "\\A"},
      {"\\A\\B", "C", "\\A\\B\\C"},
      {"\\A\\B", ".\\C", "\\A\\B\\C"},
      {"\\A\\B", ".\\.\\C", "\\A\\B\\C"},
      {"\\A\\B", "..x\\C", "\\A\\B\\..x\\C"},  // not a ".." component
      {"\\A", "..\\..\\..\\C", "C"},           // stops at the root
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return JoinRelative(*rt, TextFromC(c.base), TextFromC(c.rel)); }),
              c.joined)
        << c.base << " + " << c.rel;
  }
}

// The flags add up: 1 is the drive, 2 the folder, 4 the name and 8 the extension. Separators
// appear only between parts that are both asked for, so 8 gives "txt", 12 gives "start.txt" and 3
// gives the folder without a final backslash. The extension starts at the last dot after the last
// backslash, so "a.b.c" splits into "a.b" and "c".
TEST_F(PathsTest, Split) {
  struct Case {
    const char* name;
    std::uint16_t flags;
    const char* parts;
  } cases[] = {
      {"\\Windows\\start.txt", 3, "\\Windows"},
      {"\\Windows\\start.txt", 12, "start.txt"},
      {"\\Windows\\start.txt", 8, "txt"},
      {"\\Windows\\start.txt", 4, "start"},
      {"\\Windows\\start.txt", 1, ""},
      {"\\Windows\\start.txt", 15, "\\Windows\\start.txt"},
      {"\\Windows\\start.txt", 6, "\\Windows\\start"},
      {"C:\\x\\y.z", 1, "C:"},
      {"C:\\x\\y.z", 3, "C:\\x"},
      {"C:\\x\\y.z", 5, "C:y"},
      {"C:\\x\\y.z", 13, "C:y.z"},
      {"C:file.txt", 5, "C:file"},
      {"\\dir.d\\file", 8, ""},  // the only dot is in a folder name
      {"\\dir.d\\file", 12, "file"},
      {"file", 3, ""},
      {"file", 12, "file"},
      {"a.b.c", 8, "c"},
      {"a.b.c", 4, "a.b"},
      {"\\file.txt", 3, ""},
      {"", 15, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return SplitPath(*rt, TextFromC(c.name), c.flags); }), c.parts)
        << c.name << " flags " << c.flags;
  }
}

TEST_F(PathsTest, Extensions) {
  EXPECT_EQ(Call([&] { return AddExtension(*rt, "a"_tv, "b"_tv); }), "a.b");
  EXPECT_EQ(Call([&] { return AddExtension(*rt, "a"_tv, ""_tv); }), "a");
  EXPECT_EQ(Call([&] { return AddExtension(*rt, ""_tv, "b"_tv); }), "b");
  struct Def {
    std::uint16_t number;
    const char* name;
  } defs[] = {{1, "X.PPN"}, {2, "X.PAN"}, {4, "X.DAT"}, {5, "X.DAT"}, {9, "X.PMT"},
              {13, "X.HLP"}, {14, "X.CFG"}, {0, "X"},     {15, "X"}};
  // Numbers 4 and 5 share one extension, so the number cannot be told from the name. Numbers 0 and
  // 15 leave the name without an extension.
  for (const Def& d : defs) {
    EXPECT_EQ(Call([&] { return DefinitionName(*rt, "X"_tv, d.number); }), d.name) << d.number;
  }
  struct Kind {
    std::uint16_t kind;
    const char* ext;
  } kinds[] = {{1, ""},    {2, "FD"},     {3, "DIR"},   {4, "NDX"}, {5, "TMP"}, {6, "TXT"},
               {7, ""},    {2 | 128, "fd"}, {6 | 128, "txt"}, {0, ""}};
  // Adding 128 to a kind gives the same extension in lower case: 2 gives "FD" and 2 | 128 gives
  // "fd".
  for (const Kind& k : kinds) EXPECT_EQ(FileKindExtension(k.kind).str(), k.ext) << k.kind;
}

TEST_F(PathsTest, FolderKinds) {
  // Kind 1 comes from the command line in this item: the blanks in front, the quotes and the
  // argument are dropped, then the program name. The blank inside the quotes must not end the
  // path.
  SetEnv(1, "  \"\\Apps\\Vendalo App\\vendalo\" /LANG:ES");
  SetEnv(5, "\\My Documents\\App");
  // Kind 7 uses the first two entries of this list as folder names, the first in upper case and
  // the second without its quotes and blanks.
  SetEnv(11, "host1, 'Sales' ,user");
  struct Case {
    std::uint16_t kind;
    const char* folder;
  } cases[] = {
      {1, "\\Apps\\Vendalo App"},
      {2, "\\My Documents\\App"},
      {3, "\\My Documents"},
      {4, "\\My Documents\\App"},  // no data folder: the document folder
      {5, "\\My Documents\\App\\Help"},
      {6, "\\Backup\\Tevrin\\Backups"},
      {7, "\\My Documents\\App\\Backup\\Tevrin\\Backups\\HOST1\\Sales"},
      {0, ""},
      {8, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return FolderOfKind(*rt, c.kind); }), c.folder) << c.kind;
  }
  // The first table relies on items 6 and 7 not being set yet. From here on they replace the
  // folders that were derived from the document folder.
  SetEnv(6, "\\Data");
  SetEnv(7, "\\Manual");
  EXPECT_EQ(Call([&] { return FolderOfKind(*rt, 4); }), "\\Data");
  EXPECT_EQ(Call([&] { return FolderOfKind(*rt, 5); }), "\\Manual");
  EXPECT_EQ(Call([&] { return FolderOfKind(*rt, 6); }), "\\Data\\Backup\\Tevrin\\Backups");
  // A program directly below the root has no folder part, so the result is the empty text and not
  // a backslash.
  SetEnv(1, "\\vendalo");
  EXPECT_EQ(Call([&] { return FolderOfKind(*rt, 1); }), "");
}

// A placeholder needs a percent sign on both sides, so the single one in "50% off" stays. Several
// in one text are replaced in turn.
TEST_F(PathsTest, Placeholders) {
  SetEnv(5, "\\Docs");
  struct Case {
    const char* text;
    const char* replaced;
  } cases[] = {
      {"%APPPATH_DATA%\\clients.FD", "\\My Documents\\clients.FD"},
      {"%TEMP%tmp1.TMP", "tmp1.TMP"},
      {"%temp%x", "x"},  // environment names also match in lower case
      {"%APPPATH_DEFAULT%\\a;%APPPATH_DEFAULT%\\b", "\\Docs\\a;\\Docs\\b"},
      {"%APPPATH_DOCS%\\%APPPATH_DATA%", "\\Docs\\\\My Documents"},
      {"no placeholder", "no placeholder"},
      {"50% off", "50% off"},
      {"%NO_SUCH_NAME%x", "x"},  // unknown to every list: the empty text
      {"%%x", "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return ReplacePlaceholders(*rt, TextFromC(c.text)); }), c.replaced)
        << c.text;
  }
  // A known name with an empty value gives the empty text, while an unknown one gives a missing
  // value. ReplacePlaceholders hides that difference, since both vanish from its result.
  EXPECT_EQ(Str(EnvironmentPlaceholderValue(*rt, "SystemRoot"_tv)), "");
  EXPECT_EQ(Str(EnvironmentPlaceholderValue(*rt, "SYSTEMROOT"_tv)), "");
  EXPECT_EQ(Str(EnvironmentPlaceholderValue(*rt, "PATH"_tv)), "<missing 164>");
}

TEST_F(PathsTest, PlaceholderThatNamesItselfEnds) {
  // The value contains its own placeholder, so each replacement brings in a new one. The test asks
  // only that the call returns and has added some "x", not how many.
  SetEnv(5, "%APPPATH_DEFAULT%x");
  std::string out = Call([&] { return ReplacePlaceholders(*rt, "%APPPATH_DEFAULT%"_tv); });
  EXPECT_NE(out.find("x"), std::string::npos);  // it ended, with what it had built
}

TEST_F(PathsTest, TemporaryNames) {
  std::string first = Call([&] { return TemporaryName(*rt, "TMP"_tv); });
  // The shortest valid name is "tmp", one digit and ".TMP", 8 characters. This has to be an
  // ASSERT, because the subtractions from size() below would wrap round on a shorter text.
  ASSERT_GE(first.size(), 8u);
  EXPECT_EQ(first.substr(0, 3), "tmp");
  EXPECT_EQ(first.substr(first.size() - 4), ".TMP");
  std::string digits = first.substr(3, first.size() - 7);
  ASSERT_FALSE(digits.empty());
  for (char c : digits) EXPECT_TRUE(c >= '0' && c <= '9') << first;
  EXPECT_LE(std::stoi(digits), 32767);
  // Same clock, same seed: the name already in use is passed over.
  Put(first, "");
  std::string second = Call([&] { return TemporaryName(*rt, "TMP"_tv); });
  EXPECT_NE(second, first);
}

// The name is tried as given before any folder, and then the folders in their order, so the copy
// in \A wins over the one in \B. Case does not matter for a match, but the result keeps the
// spelling asked for, as in "\B\X.TXT". Finding nothing gives the empty text, not a missing value.
TEST_F(PathsTest, Search) {
  Put("\\A\\x.txt", "a");
  Put("\\B\\x.txt", "b");
  Put("\\B\\only.txt", "b");
  Put("y.txt", "root");
  struct Case {
    const char* folders;
    const char* name;
    const char* found;
  } cases[] = {
      {"\\A,\\B", "x.txt", "\\A\\x.txt"},
      {"\\Z,\\B", "X.TXT", "\\B\\X.TXT"},
      {"\\A,\\B", "only.txt", "\\B\\only.txt"},
      {"\\A", "y.txt", "y.txt"},  // the name itself comes first
      {"\\A,\\B", "nope.txt", ""},
      {"", "x.txt", ""},
      {"\\A", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call([&] { return SearchPath(*rt, TextFromC(c.folders), TextFromC(c.name)); }),
              c.found)
        << c.folders << " / " << c.name;
  }
}

}  // namespace
}  // namespace vendalo
