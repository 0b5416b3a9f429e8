// The demo's print templates take their fixed texts from TX...$ variables
// that ORTXT_ES.DAT, ORTXT_FR.DAT, ORTXT_DE.DAT and ORTXT_IT.DAT set, one
// assignment a line (Latin-1, CR LF).  Each language file sets every
// variable the templates read, once, and no other; a text that aligns the
// amount after it fits the width of its mask; and a column heading line
// keeps the English line's length, so its words stay over their columns.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vendalo {
namespace {

const std::string kDemo = VENDALO_SOURCE_DIR "/examples/vendalo/";
constexpr const char* kTemplates[] = {"ORINVOIC.PRT", "ORCUSLST.PRT", "ORCUSTOR.PRT",
                                      "ORITEMS.PRT",  "ORREORD.PRT",  "ORORDLST.PRT"};
constexpr const char* kLanguages[] = {"ES", "FR", "DE", "IT"};

std::string ReadFile(const std::string& name) {
  std::ifstream in(kDemo + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> CrLfLines(const std::string& data, std::string* fault) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t end = data.find("\r\n", at);
    if (end == std::string::npos) {
      *fault = "the last line has no CR LF";
      break;
    }
    lines.push_back(data.substr(at, end - at));
    if (lines.back().find_first_of("\r\n") != std::string::npos) *fault = "a lone CR or LF";
    at = end + 2;
  }
  return lines;
}

// The English text of every TX...$ variable a template line reads, from
// its fallback CHK$(FN#SLEN(V);V;'English'), with the width of the item's
// mask (0: the text prints at its own length; the narrowest where the
// text is used more than once).
struct TemplateText {
  std::string english;
  std::size_t width = 0;
};

std::map<std::string, TemplateText> TemplateTexts() {
  std::map<std::string, TemplateText> out;
  for (const char* name : kTemplates) {
    std::string fault;
    for (const std::string& line : CrLfLines(ReadFile(name), &fault)) {
      const std::size_t marker = line.find_first_of("\x17\x18\x19");
      if (marker == std::string::npos) continue;
      const std::string masks = line.substr(5, marker - 5);
      const std::string first_mask = masks.substr(0, masks.find('|'));
      const std::string call = "CHK$(FN#SLEN(";
      const std::size_t at = line.find(call, marker);
      if (at == std::string::npos) continue;
      const std::size_t var_end = line.find(')', at);
      const std::string var = line.substr(at + call.size(), var_end - at - call.size());
      const std::size_t quote = line.find('\'', var_end);
      const std::size_t close = line.find('\'', quote + 1);
      if (quote == std::string::npos || close == std::string::npos) {
        ADD_FAILURE() << name << ": no English text in " << line;
        continue;
      }
      // Only the first item of a line takes a text.
      EXPECT_EQ(line.find(call), at) << name << ": " << line;
      TemplateText t{line.substr(quote + 1, close - quote - 1),
                     first_mask.find_first_not_of('\\') == std::string::npos ? first_mask.size()
                                                                              : 0};
      auto [it, added] = out.emplace(var, t);
      if (added) continue;
      EXPECT_EQ(it->second.english, t.english) << var << " reads as two texts";
      // A text used in several templates must fit the narrowest mask.
      if (t.width != 0 && (it->second.width == 0 || t.width < it->second.width))
        it->second.width = t.width;
    }
  }
  return out;
}

// The words of a heading line, as [start, end) columns.
std::vector<std::pair<std::size_t, std::size_t>> Words(const std::string& line) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    out.emplace_back(at, end);
    at = line.find_first_not_of(' ', end);
  }
  return out;
}

// Whether a translated heading has the English heading's columns: as many
// words, each starting where its English word starts (a left-aligned
// column) or ending where it ends (a right-aligned one).
bool LinesUp(const std::string& translated, const std::string& english) {
  const auto t = Words(translated), e = Words(english);
  if (t.size() != e.size()) return false;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i].first != e[i].first && t[i].second != e[i].second) return false;
  return true;
}

TEST(DemoPrintTexts, EveryLanguageSetsTheTextsTheTemplatesRead) {
  const std::map<std::string, TemplateText> texts = TemplateTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.count("TXINVOICE$"), 1u);
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    const std::string data = ReadFile(std::string("ORTXT_") + language + ".DAT");
    ASSERT_FALSE(data.empty());
    std::string fault;
    const std::vector<std::string> lines = CrLfLines(data, &fault);
    EXPECT_EQ(fault, "");
    std::set<std::string> seen;
    for (const std::string& line : lines) {
      const std::size_t eq = line.find('=');
      ASSERT_NE(eq, std::string::npos) << line;
      const std::string var = line.substr(0, eq);
      const std::string quoted = line.substr(eq + 1);
      ASSERT_GE(quoted.size(), 2u) << line;
      const char q = quoted.front();
      ASSERT_TRUE((q == '\'' || q == '"') && quoted.back() == q) << line;
      const std::string value = quoted.substr(1, quoted.size() - 2);
      EXPECT_EQ(value.find(q), std::string::npos) << line;
      EXPECT_TRUE(seen.insert(var).second) << var << " is set twice";
      const auto it = texts.find(var);
      if (it == texts.end()) {
        ADD_FAILURE() << var << " is read by no template";
        continue;
      }
      EXPECT_FALSE(value.empty()) << var;
      if (it->second.width != 0) {
        EXPECT_LE(value.size(), it->second.width) << var << " is cut by its mask: " << value;
      }
      if (var.find("HEAD$") != std::string::npos) {
        EXPECT_TRUE(LinesUp(value, it->second.english))
            << var << " does not line up with the English heading:\n"
            << value << "\n"
            << it->second.english;
      }
    }
    for (const auto& [var, text] : texts) EXPECT_EQ(seen.count(var), 1u) << var << " is not set";
  }
}

}  // namespace
}  // namespace vendalo
