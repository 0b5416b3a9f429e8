// The demo's help file ships as one language variant per language
// (ORHELP_en.HLP ... ORHELP_it.HLP, no bare ORHELP.HLP, which would be
// found first in every language).  Each variant is Latin-1 with CR LF line
// ends, every line carries a two- or four-digit section number, and a
// translation has exactly the English file's sections.  The lookup finds the
// variant of the run's language under the name the menus and forms use.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "core/catalog_test_support.h"
#include "core/result_stack.h"
#include "core/string_area.h"
#include "programs/help_files.h"
#include "programs_fixture.h"

namespace vendalo {
namespace {

constexpr const char* kSuffixes[] = {"en", "es", "fr", "de", "it"};

std::string VariantName(const std::string& suffix) { return "ORHELP_" + suffix + ".HLP"; }

// Section number -> title (its first line), or a description of the first
// fault of the file.
struct Sections {
  std::map<int, std::string> titles;
  std::string fault;
};

Sections ReadSections(const std::string& data) {
  Sections out;
  std::size_t at = 0;
  int line = 0;
  while (at < data.size() && out.fault.empty()) {
    ++line;
    const std::size_t end = data.find("\r\n", at);
    const std::string text = data.substr(at, end == std::string::npos ? end : end - at);
    const std::string where = "line " + std::to_string(line) + ": ";
    if (end == std::string::npos) {
      out.fault = where + "no CR LF at its end";
      break;
    }
    at = end + 2;
    if (text.find_first_of("\r\n") != std::string::npos) {
      out.fault = where + "a lone CR or LF";
      break;
    }
    std::size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
      ++digits;
    // A section number alone is an empty line of its page.
    if ((digits != 2 && digits != 4) || (digits < text.size() && text[digits] != ' ')) {
      out.fault = where + "no two- or four-digit section number and blank: " + text;
      break;
    }
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF)
        out.fault = where + "UTF-8, not Latin-1";
    }
    const int section = std::stoi(text.substr(0, digits));
    // The first line is the title.
    out.titles.emplace(section, digits < text.size() ? text.substr(digits + 1) : "");
  }
  return out;
}

TEST(DemoHelpFiles, EveryVariantIsSoundAndHasExactlyTheEnglishSections) {
  EXPECT_TRUE(testing_support::DemoFile("ORHELP.HLP").empty())
      << "a bare ORHELP.HLP would be found before any language variant";
  const Sections english = ReadSections(testing_support::DemoFile(VariantName("en")));
  ASSERT_TRUE(english.fault.empty()) << VariantName("en") << " " << english.fault;
  ASSERT_FALSE(english.titles.empty());
  for (const char* suffix : kSuffixes) {
    const std::string name = VariantName(suffix);
    const std::string data = testing_support::DemoFile(name);
    ASSERT_FALSE(data.empty()) << name;
    const Sections s = ReadSections(data);
    EXPECT_TRUE(s.fault.empty()) << name << " " << s.fault;
    for (const auto& [section, title] : s.titles)
      EXPECT_TRUE(english.titles.count(section))
          << name << ": section " << section << " (" << title << ") is not in the English file";
    // A section the translation lacks would be "not defined" in its language.
    for (const auto& [section, title] : english.titles)
      EXPECT_TRUE(s.titles.count(section))
          << name << ": section " << section << " (" << title << ") is missing";
  }
}

class DemoHelpLookup : public programs_testing::ProgramsTest {};

TEST_F(DemoHelpLookup, TheRunsLanguagePicksItsVariant) {
  for (const char* suffix : kSuffixes)
    Put("\\" + VariantName(suffix), testing_support::DemoFile(VariantName(suffix)));
  Env(env::kDocPath, "");  // the demo's folder is the device root
  const struct {
    const char* language;
    const char* found;
    const char* title;  // section 1, the main menu's page
  } cases[] = {
      {"EN", "ORHELP_en.HLP", "Vendalo: the main menu"},
      {"ES", "ORHELP_es.HLP", "Vendalo: el men\xFA principal"},
      {"FR", "ORHELP_fr.HLP", "Vendalo : le menu principal"},
      {"DE", "ORHELP_de.HLP", "Vendalo: das Hauptmen\xFC"},
      {"IT", "ORHELP_it.HLP", "Vendalo: il menu principale"},
  };
  for (const auto& c : cases) {
    Env(env::kLanguage, c.language);
    ResultMark mark(rt.results());
    const TextValue file = rt.results().PushCopy(FindHelpFile(rt, "ORHELP.HLP"_tv));
    EXPECT_EQ(Str(file), c.found) << c.language;
    const std::uint16_t before = rt.strings().Count(strlist::kLineQueue);
    EXPECT_GT(ReadHelpSection(rt, file, 1), 1) << c.language;
    EXPECT_EQ(Str(rt.strings().Get(strlist::kLineQueue, before)), c.title) << c.language;
    ASSERT_EQ(rt.strings().Truncate(strlist::kLineQueue, before), 0);
  }
}

}  // namespace
}  // namespace vendalo
