/*
 * Checks the way from the command line to a running device: arguments are split into host options
 * and runtime arguments, a language is chosen, the device root is opened and the application
 * folder becomes a device path. Most tests walk a table of inputs and expected results. Failing
 * calls return false and put a message in an error string, whose wording is checked as well. The
 * folder tests work on real folders in a TempFolder.
 */
#include "platform/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_file_system.h"
#include "platform/temp_folder.h"

namespace vendalo {
namespace {

using testing_support::TempFolder;

// Host options are read from the front, and the first argument that is none starts the runtime
// arguments. A `--` ends them early and is dropped, but only the first: {"--root", "r", "--",
// "--"} leaves {"--"}. After /A:1 even that one is kept. Words such as --TRACE:9 or --DPATH=y go
// to the runtime.
TEST(HostOptions, ParsesTheLeadingHostOptions) {
  // Each case sets the fields it expects on default options.
  using Want = void (*)(HostOptions&);
  struct Case {
    std::vector<std::string_view> args;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    Want want;
  } cases[] = {
      {{}, [](HostOptions&) {}},
      {{"--root", "/r", "/RUN:a"},
       [](HostOptions& o) { o.root = "/r", o.runtime_args = {"/RUN:a"}; }},
      {{"--root=/r"}, [](HostOptions& o) { o.root = "/r"; }},
      {{"--app", "apps/demo", "--ui", "headless", "--keys", "<Esc>", "--screen=s.txt"},
       [](HostOptions& o) { o.app = "apps/demo", o.ui = "headless", o.keys = "<Esc>",
                            o.screen = "s.txt"; }},
      {{"--root", "a", "--root", "b"}, [](HostOptions& o) { o.root = "b"; }},  // the last counts
      {{"--help"}, [](HostOptions& o) { o.help = true; }},
      {{"--version", "x"}, [](HostOptions& o) { o.version = true, o.runtime_args = {"x"}; }},
      {{"--", "--help", "--root", "x"},
       [](HostOptions& o) { o.runtime_args = {"--help", "--root", "x"}; }},
      {{"--root", "r", "--", "--"}, [](HostOptions& o) { o.root = "r", o.runtime_args = {"--"}; }},
      {{"/A:1", "root", "x"}, [](HostOptions& o) { o.runtime_args = {"/A:1", "root", "x"}; }},
      {{"--TRACE:9", "-APNAME:x", "--DPATH=y", "-bare", "--"},
       [](HostOptions& o) { o.runtime_args = {"--TRACE:9", "-APNAME:x", "--DPATH=y", "-bare", "--"}; }},
      {{"/A:1", "--", "--bogus"}, [](HostOptions& o) { o.runtime_args = {"/A:1", "--", "--bogus"}; }},
      {{"--root", "--app"}, [](HostOptions& o) { o.root = "--app"; }},
  };
  for (const Case& c : cases) {
    HostOptions got, want;
    c.want(want);
    std::string error;
    std::string label;
    for (auto a : c.args) label += std::string(a) + " ";
    ASSERT_TRUE(ParseHostOptions(c.args, &got, &error)) << label << error;
    EXPECT_EQ(got.root, want.root) << label;
    EXPECT_EQ(got.app, want.app) << label;
    EXPECT_EQ(got.ui, want.ui) << label;
    EXPECT_EQ(got.keys, want.keys) << label;
    EXPECT_EQ(got.screen, want.screen) << label;
    EXPECT_EQ(got.help, want.help) << label;
    EXPECT_EQ(got.version, want.version) << label;
    // Compared in every case, so an argument that is wrongly swallowed or passed on shows up even
    // when the options match.
    EXPECT_EQ(got.runtime_args, want.runtime_args) << label;
  }
}

// Only the option can be refused: "PT" fails, whereas an unsupported locale such as pt_BR falls
// back to EN. The first variable that is set and not empty decides alone, so POSIX in LC_ALL gives
// EN although LANG says es_ES.
TEST(HostOptions, TheLanguageComesFromTheOptionElseFromTheLocale) {
  struct Case {
    const char* option;
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* want;  // null: refused
  } cases[] = {
      {"ES", nullptr, nullptr, "de_DE.UTF-8", "ES"},  // the option wins
      {"it", nullptr, nullptr, nullptr, "IT"},
      {"EN", "fr_FR", nullptr, nullptr, "EN"},
      {"PT", nullptr, nullptr, nullptr, nullptr},
      {"es_ES", nullptr, nullptr, nullptr, nullptr},  // a locale, not a language
      {"E", nullptr, nullptr, nullptr, nullptr},
      {"", nullptr, nullptr, "es_ES.UTF-8", "ES"},
      {"", nullptr, nullptr, "fr", "FR"},
      {"", nullptr, nullptr, "de_DE@euro", "DE"},
      {"", "it_IT.UTF-8", "fr_FR", "de_DE", "IT"},  // LC_ALL over LC_MESSAGES over LANG
      {"", "", "fr_FR", "de_DE", "FR"},             // an empty variable counts as unset
      {"", nullptr, nullptr, "C.UTF-8", "EN"},
      {"", nullptr, nullptr, "pt_BR.UTF-8", "EN"},  // not one of the five
      {"", "POSIX", nullptr, "es_ES", "EN"},        // the first set variable decides
      {"", nullptr, nullptr, nullptr, "EN"},
  };
  for (const Case& c : cases) {
    std::string code, error;
    // The values of the variables are passed in as arguments, so the test does not have to change
    // the environment of the process.
    const bool ok = ChooseLanguage(c.option, c.lc_all, c.lc_messages, c.lang, &code, &error);
    const std::string label = std::string(c.option) + "/" + (c.lang ? c.lang : "-");
    if (!c.want) {
      EXPECT_FALSE(ok) << label;
      // The message has to list the languages that can be chosen.
      EXPECT_NE(error.find("EN, ES, FR, DE, IT"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(ok) << label << ": " << error;
    EXPECT_EQ(code, c.want) << label;
  }
  HostOptions o;
  std::string error;
  const std::vector<std::string_view> args = {"--lang", "FR", "/RUN:x"};
  ASSERT_TRUE(ParseHostOptions(args, &o, &error));
  EXPECT_EQ(o.lang, "FR");
  EXPECT_EQ(o.runtime_args, std::vector<std::string>{"/RUN:x"});
}

// A value may be missing in three ways: nothing follows, nothing stands after the equals sign, or
// the next argument is empty. A following word that looks like an option does count as a value, as
// {"--root", "--app"} shows above.
TEST(HostOptions, AValueOptionNeedsItsValue) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"--root"}, {"--root="}, {"--app", ""}, {"--ui"}, {"--root", "r", "--screen"}};
  for (const auto& args : cases) {
    HostOptions got;
    std::string error;
    EXPECT_FALSE(ParseHostOptions(args, &got, &error)) << args[0];
    EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
  }
}

// The message depends on the word and its place. An unknown word is reported as such, while a real
// host option behind a runtime argument is told to move to the front; otherwise it would silently
// end up with the runtime.
TEST(HostOptions, ABareDoubleDashWordThatIsNoHostOptionIsAMistake) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  } cases[] = {
      {{"--rot", "DIR"}, "unknown option --rot"},
      {{"--root", "r", "--bogus"}, "unknown option --bogus"},
      {{"--rootx"}, "unknown option --rootx"},
      {{"/TRACE:1", "--keys", "k"}, "host option --keys must come before the runtime options"},
      {{"x", "--help"}, "host option --help must come before the runtime options"},
  };
  for (const Case& c : cases) {
    HostOptions got;
    std::string error;
    EXPECT_FALSE(ParseHostOptions(c.args, &got, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(HostOptions, OpeningTheDeviceRootNamesAFolderThatCannotBeUsed) {
  TempFolder tmp;
  tmp.Put("file", "x");
  std::unique_ptr<HostFileSystem> files;
  std::string error;
  EXPECT_FALSE(OpenDeviceRoot(tmp / "nope", true, &files, &error));
  EXPECT_EQ(error, "the device root '" + (tmp / "nope") + "' does not exist");
  EXPECT_FALSE(OpenDeviceRoot(tmp / "file", true, &files, &error));
  EXPECT_EQ(error, "the device root '" + (tmp / "file") + "' is not a folder");
  // The order matters: the call with false must come first, because the one with true creates My
  // Documents in the same folder and would spoil the check between them.
  ASSERT_TRUE(OpenDeviceRoot(tmp.path(), false, &files, &error)) << error;
  EXPECT_FALSE(tmp.Has("My Documents"));  // reading makes nothing
  ASSERT_TRUE(OpenDeviceRoot(tmp.path(), true, &files, &error)) << error;
  EXPECT_TRUE(tmp.Has("My Documents"));
}

// Holds a folder, a plain file and a folder outside the root, one for each kind of answer. The
// mixed case of Apps/Demo lets the tests see whose spelling is returned.
class ApplicationFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.Put("root/Apps/Demo/ORMENU.PMT", "");
    tmp.Put("root/file.txt", "x");
    tmp.Put("outside/x", "");
    ASSERT_EQ(root.Open(tmp / "root"), 0);
  }
  TempFolder tmp;
  DeviceRoot root;
};

// The root itself comes out as an empty string, not as a backslash. A leading slash does not
// settle the kind of path: "/Apps/Demo/" is taken from the device root, while a full host path
// below the root loses that prefix.
TEST_F(ApplicationFolderTest, DevicePathOfTheApplicationFolder) {
  struct Case {
    std::string app;
    const char* device;
  } cases[] = {
      {"", ""},
      {"\\", ""},
      {"Apps/Demo", "\\Apps\\Demo"},
      {"\\Apps\\Demo", "\\Apps\\Demo"},
      {"apps\\demo", "\\Apps\\Demo"},           // case ignored, the folder's spelling kept
      {"/Apps/Demo/", "\\Apps\\Demo"},
      {"Apps/../Apps/./Demo", "\\Apps\\Demo"},
      {"..\\..\\Apps", "\\Apps"},               // never above the root
      {"Apps", "\\Apps"},
      {tmp / "root/Apps/Demo", "\\Apps\\Demo"},  // a host path inside the root
      {tmp / "root", ""},
  };
  for (const Case& c : cases) {
    // Starts with a value no case expects, so an empty result proves that the call wrote it.
    std::string device = "unset", error;
    ASSERT_TRUE(ResolveApplicationFolder(root, c.app, &device, &error)) << c.app << error;
    EXPECT_EQ(device, c.device) << c.app;
  }
}

TEST_F(ApplicationFolderTest, RefusesWhatIsNoFolderInTheRoot) {
  // Four ways to fail with one message: a missing name, a file, a folder that exists but lies
  // outside, and a host path inside the root that leads nowhere.
  for (std::string app : {std::string("Nope"), std::string("file.txt"), tmp / "outside",
                          tmp / "root/Nope"}) {
    std::string device, error;
    EXPECT_FALSE(ResolveApplicationFolder(root, app, &device, &error)) << app;
    EXPECT_NE(error.find("is not a folder in the device root"), std::string::npos) << error;
  }
}

// Takes the folder in the form ResolveApplicationFolder gives it. Since the root is empty there,
// adding one backslash and the name suits both cases and never doubles the separator.
TEST(HostOptions, ProgramDevicePath) {
  EXPECT_EQ(ProgramDevicePath("", "vendalo"), "\\vendalo");
  EXPECT_EQ(ProgramDevicePath("\\apps\\demo", "vendalo"), "\\apps\\demo\\vendalo");
}

}  // namespace
}  // namespace vendalo
