/*
 * Checks how device names become host paths under one root folder, and that no name or link leads
 * out of it. A name is split into components, with drive prefixes, dots and parent steps resolved
 * on the text alone; the root then matches the components against the real folder entries without
 * regard to case or accents, and refuses a path whose links leave the root. The fixture builds a
 * root with a sibling folder beside it, so that an escape would have something real to reach.
 */
#include "platform/device_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/device_names.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

// A parent step removes the component before it and is dropped when none is left: in
// "\a\b\..\..\..\..\c" two steps use up b and a, the other two do nothing, and c remains.
TEST(DeviceNames, SplitTable) {
  struct Case {
    const char* name;
    const char* joined;  // components joined with '|'
  } cases[] = {
      {"", ""},
      {"\\", ""},
      {"file.txt", "file.txt"},
      {"\\My Documents\\clients.FD", "My Documents|clients.FD"},
      {"/a/b\\c", "a|b|c"},
      {"C:\\x\\y", "x|y"},
      {"C:x", "x"},
      {"\\\\Storage Card:\\z", "Storage Card:|z"},  // a colon after a separator stays
      {"a\\\\b\\.\\c\\", "a|b|c"},
      {"a\\..\\b", "b"},
      {"..\\..\\etc\\passwd", "etc|passwd"},
      {"\\a\\b\\..\\..\\..\\..\\c", "c"},
      {"...", "..."},
      {"\xE1\xE9\xED\xF3\xFA\xF1\xD1\xFC", "aeiounN\xFC"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> comps;
    ASSERT_EQ(SplitDeviceName(c.name, &comps), perr::kOk) << c.name;
    std::string joined;
    for (std::size_t i = 0; i < comps.size(); ++i) joined += (i ? "|" : "") + comps[i];
    EXPECT_EQ(joined, c.joined) << "name: " << c.name;
  }
  std::vector<std::string> comps;
  // The length is given because a plain literal would end at the NUL and pass as "a".
  EXPECT_EQ(SplitDeviceName(std::string_view("a\0b", 3), &comps), perr::kInvalidName);
}

TEST(DeviceNames, Latin1AndUtf8) {
  EXPECT_EQ(Latin1ToUtf8("abc"), "abc");
  EXPECT_EQ(Latin1ToUtf8("\xFC\xA0"), "\xC3\xBC\xC2\xA0");
  EXPECT_EQ(Utf8ToLatin1("\xC3\xBC\xC2\xA0x"), "\xFC\xA0x");
  // Beyond Latin-1: one '?' per character, never a separator or NUL.
  EXPECT_EQ(Utf8ToLatin1("\xC5\x9C"), "?");          // U+015C, low byte is '\'
  // Three bytes, one character, so a single '?'.
  EXPECT_EQ(Utf8ToLatin1("\xE2\x82\xAC"), "?");      // euro sign
  EXPECT_EQ(Utf8ToLatin1("\xF0\x9F\x98\x80"), "?");  // emoji
  // Bytes that are not valid UTF-8 stand for themselves.
  EXPECT_EQ(Utf8ToLatin1("\xFC" "a"), "\xFC" "a");
  EXPECT_EQ(Utf8ToLatin1("\xC3"), "\xC3");
  // Decoding this would bring a separator into a name that has already been split, so both bytes
  // stay as they are.
  EXPECT_EQ(Utf8ToLatin1("\xC0\xAF"), "\xC0\xAF");  // overlong '/'
  // Each byte but NUL must survive the trip to UTF-8 and back, or a listed name could not be used
  // to open its file.
  for (int c = 1; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(one)), one) << c;
  }
}

// A pattern's ".*" also matches a name without a dot, so "abc.*" takes "abc", but it does not take
// "abcd", where other text follows.
TEST(DeviceNames, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "abc", true},        {"*.*", "abc", true},         {"*.*", "a.b", true},
      {"*.FD", "clients.fd", true},  {"*.FD", "clients.fdx", false},
      {"CL?ENTS.*", "clients.FD", true},
      {"?", "", false},          {"a*b*c", "aXXbYYc", true},   {"a*b*c", "aXXbYY", false},
      {"abc.*", "abc", true},    {"abc.*", "abcd", false},     {"*x", "x", true},
      {"KV_LANG_*.MSJ", "kv_lang_ES.msj", true},  {"\xE9*", "\xC9", false},  // only A-Z fold
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

class DeviceRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.Put("root/My Documents/clients.FD", "fd");
    tmp.Put("root/ormenu.pmt", "menu");
    tmp.Put("root/Data/Sub/x.txt", "x");
    tmp.Put("root/Se\xC3\xB1or.txt", "utf8 name");
    tmp.Put("outside/secret", "secret");
    // Opened last, once the folder exists, since opening a missing folder fails.
    ASSERT_EQ(root.Open(tmp / "root"), perr::kOk);
  }
  // Expects a path at or below the root. The root itself has no trailing slash, so it is handled
  // first; for the rest, the extra 1 skips the separator.
  std::string Rel(const HostName& h) const {
    const std::string& base = root.host_path();
    if (h.path == base) return "";
    return h.path.substr(base.size() + 1);
  }

  TempFolder tmp;
  DeviceRoot root;
};

// A missing name still maps with kOk and exists set to false, so that it can be created. Parts
// found on the host take the host's spelling and the rest keep the caller's: "\data\NEWFILE.txt"
// gives "Data/NEWFILE.txt". Parent steps stop at the root, so "\..\outside\secret" means a missing
// folder inside it, not the sibling.
TEST_F(DeviceRootTest, MappingTable) {
  struct Case {
    const char* name;
    const char* host;  // relative to the root
    bool exists;
  } cases[] = {
      {"", "", true},
      {"\\", "", true},
      {"\\My Documents\\clients.FD", "My Documents/clients.FD", true},
      {"\\MY DOCUMENTS\\CLIENTS.fd", "My Documents/clients.FD", true},
      {"ORMENU.PMT", "ormenu.pmt", true},
      {"C:\\ormenu.pmt", "ormenu.pmt", true},
      {"/Data/Sub/x.txt", "Data/Sub/x.txt", true},
      {"data\\SUB\\X.TXT", "Data/Sub/x.txt", true},
      {"\\Data\\..\\ormenu.pmt", "ormenu.pmt", true},
      {"\\.\\ormenu.pmt", "ormenu.pmt", true},
      {"Data\\Sub\\..\\..\\..\\ormenu.pmt", "ormenu.pmt", true},
      {"..\\..\\etc\\passwd", "etc/passwd", false},
      {"\\..\\outside\\secret", "outside/secret", false},
      {"C:..\\outside\\secret", "outside/secret", false},
      {"\\NEW\\File.Txt", "NEW/File.Txt", false},
      {"\\data\\NEWFILE.txt", "Data/NEWFILE.txt", false},
      {"Se\xF1or.txt", "Se\xC3\xB1or.txt", true},   // accent folded, host entry matched
      {"SENOR.TXT", "Se\xC3\xB1or.txt", true},
      {"\xE1rbol\xFC.txt", "arbol\xC3\xBC.txt", false},
  };
  for (const Case& c : cases) {
    HostName h;
    ASSERT_EQ(root.Map(c.name, &h), perr::kOk) << c.name;
    EXPECT_EQ(Rel(h), c.host) << "name: " << c.name;
    EXPECT_EQ(h.exists, c.exists) << "name: " << c.name;
    EXPECT_TRUE(root.Contains(h.path)) << c.name;
  }
}

TEST_F(DeviceRootTest, LinksOutsideTheRootAreRefused) {
  namespace fs = std::filesystem;
  fs::create_directory_symlink("../outside", tmp / "root/link_out");
  fs::create_symlink("../outside/secret", tmp / "root/pw");
  fs::create_symlink("../outside/nothing", tmp / "root/dangling");
  // A relative target counts from the link's own folder, so this one needs two steps up to reach
  // the sibling.
  fs::create_directory_symlink("../../outside", tmp / "root/Data/up");
  fs::create_directory_symlink("Data", tmp / "root/link_in");
  // Leads out only through a second link, so checking the first target alone would miss it.
  fs::create_symlink("link_out", tmp / "root/chain");
  const char* refused[] = {"link_out\\secret", "LINK_OUT\\secret", "pw", "dangling",
                           "\\Data\\up\\secret", "\\Data\\UP", "chain\\secret", "chain"};
  for (const char* name : refused) {
    HostName h;
    // The dangling link is refused too, not reported as a free name: creating a file through it
    // would write outside the root.
    EXPECT_EQ(root.Map(name, &h), perr::kAccessDenied) << name;
  }
  HostName h;
  ASSERT_EQ(root.Map("link_in\\sub\\x.txt", &h), perr::kOk);
  EXPECT_TRUE(h.exists);
  // A link that stays inside is allowed, and the path keeps the link's name instead of the folder
  // it points to.
  EXPECT_EQ(Rel(h), "link_in/Sub/x.txt");
}

TEST_F(DeviceRootTest, OpenAndMyDocuments) {
  DeviceRoot missing;
  EXPECT_EQ(missing.Open(tmp / "nope"), perr::kPathNotFound);
  // A root must be a folder; an existing file gets the same code as a missing path.
  EXPECT_EQ(missing.Open(tmp / "root/ormenu.pmt"), perr::kPathNotFound);
  HostName h;
  // The failed opens left the root closed, so mapping has nothing to work from.
  EXPECT_EQ(missing.Map("x", &h), perr::kInvalidHandle);

  tmp.Put("fresh/readme", "");
  DeviceRoot fresh;
  ASSERT_EQ(fresh.Open(tmp / "fresh/"), perr::kOk);
  EXPECT_EQ(fresh.EnsureMyDocuments(), perr::kOk);
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "fresh/My Documents"));
  EXPECT_EQ(fresh.EnsureMyDocuments(), perr::kOk);  // already there

  // A root given through a link keeps its real path, so containment holds.
  std::filesystem::create_directory_symlink(tmp / "root", tmp / "alias");
  DeviceRoot alias;
  ASSERT_EQ(alias.Open(tmp / "alias"), perr::kOk);
  EXPECT_EQ(alias.host_path(), root.host_path());
  // Shares the root's text as a prefix but is a sibling, so containment has to compare up to a
  // separator.
  EXPECT_FALSE(alias.Contains(root.host_path() + "x"));
  EXPECT_TRUE(alias.Contains(root.host_path() + "/x"));
}

// The option comes first, then the environment, then the current folder.
TEST_F(DeviceRootTest, ChooseFolder) {
  const char* saved = std::getenv("VENDALO_ROOT");
  std::string keep = saved ? saved : "";
  setenv("VENDALO_ROOT", "/from/env", 1);
  EXPECT_EQ(DeviceRoot::ChooseFolder("/from/option"), "/from/option");
  EXPECT_EQ(DeviceRoot::ChooseFolder(""), "/from/env");
  unsetenv("VENDALO_ROOT");
  EXPECT_EQ(DeviceRoot::ChooseFolder(""), std::filesystem::current_path().string());
  if (saved) setenv("VENDALO_ROOT", keep.c_str(), 1);
}

}  // namespace
}  // namespace vendalo
