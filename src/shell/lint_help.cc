// Help files: the HELP$ of every screen a menu or a command opens names a
// help file and, through it, one help section for each field of the
// screen (programs/help_program.h: HELP$="FILE" gives field k section k,
// HELP$="FILE,n" section n followed by k in two digits).  The file must
// exist and every one of those sections must have lines.
//
// The menus' help: when the application has its help file (PPHELP.HLP)
// and no help pages (PPindex.html, index.html), F1 or the Help program on
// a menu shows the section of the open menus: 1 for the first menu, and
// for each level below it the section before times ten plus the number of
// the entry that opened it.  Every level of the first menu file must have
// its section.
#include <cstdio>
#include <map>
#include <set>

#include "core/catalog.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
#include "shell/application_entry.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kFourDigitSections = 100;   // above: four-character section numbers
constexpr std::uint16_t kFourDigitLayout = 3;
constexpr std::int32_t kLastSection = 9999;

// The section numbers a help file has, read as the help reader reads them.
struct HelpSections {
  std::set<std::int32_t> two_digit, four_digit;
  bool Has(std::int32_t n) const {
    return n <= kFourDigitSections ? two_digit.count(n) > 0 : four_digit.count(n) > 0;
  }
};

class HelpLinter {
 public:
  explicit HelpLinter(LintContext& cx) : cx_(cx) {}

  void Lint(const LintContext::ScreenUse& use) {
    const std::string ppn = cx_.FileNamed(use.name + ".PPN");
    if (ppn.empty()) return;
    std::vector<std::string> lines;
    if (!cx_.ReadFileLines(ppn, &lines)) return;  // the screen checks say so
    Runtime& rt = cx_.rt();
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const TextValue line = TextValue::Of(lines[i]);
      if (LineFilterNumber(line, line_layout::kOptions) != use.section) continue;
      ResultMark mark(rt.results());
      const TextValue option = TextTrim(LineFilterPart(line, line_layout::kOptions));
      if (OptionKeywordCode(TextTrim(ListField(option, '=', 1))) != kw::kHelp) continue;
      const std::string help = TextTrim(OptionValue(rt, option, kw::kHelp)).str();
      if (!help.empty()) Help(ppn, i + 1, help, Fields(use));
    }
  }

 private:
  // The number of fields in the screen's panel section.
  std::uint16_t Fields(const LintContext::ScreenUse& use) {
    const std::string pan = cx_.FileNamed(use.name + ".PAN");
    std::vector<std::string> lines;
    if (pan.empty() || !cx_.ReadFileLines(pan, &lines)) return 0;
    return PanelFieldCount(SectionLines(lines, line_layout::kPanel, use.section));
  }

  // The help file as the running application finds it: the name as given,
  // else its variant for the current language ("ORHELP_en.HLP"; English when
  // the lint's runtime has none).
  std::string HelpFileNamed(const std::string& name) {
    std::string found = cx_.FileNamed(name);
    if (!found.empty()) return found;
    ResultMark mark(cx_.rt().results());
    const std::uint16_t language = CurrentLanguageNumber(cx_.rt()) ? kCurrentLanguage : 1;
    const TextValue variant = LocalizedFileName(cx_.rt(), TextValue::Of(name), language);
    if (variant.missing() || variant.str() == name) return {};
    return cx_.FileNamed(variant.str());
  }

  const HelpSections* Sections(const std::string& name) {
    const std::string found = HelpFileNamed(name);
    if (found.empty()) return nullptr;
    auto it = files_.find(found);
    if (it != files_.end()) return &it->second;
    HelpSections& s = files_[found];
    std::vector<std::string> lines;
    if (cx_.ReadFileLines(found, &lines)) {
      for (const std::string& l : lines) {
        const TextValue line = TextValue::Of(l);
        s.two_digit.insert(LineFilterNumber(line, line_layout::kOptions));
        s.four_digit.insert(LineFilterNumber(line, kFourDigitLayout));
      }
    }
    return &s;
  }

  void Help(const std::string& file, std::uint32_t line, const std::string& help,
            std::uint16_t fields) {
    const TextValue text = TextValue::Of(help);
    const std::string name = TextTrim(ListField(text, ',', 1)).str();
    const bool numbered = ListCount(text, ',') > 1;
    const std::string base = numbered ? TextTrim(ListField(text, ',', 2)).str() : "";
    if (name.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound, "HELP$ names no help file");
      return;
    }
    const HelpSections* sections = Sections(name);
    if (!sections) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  "HELP$ names the help file " + Shown(name) + ", which does not exist");
      return;
    }
    std::string missing;
    for (std::uint16_t k = 1; k <= fields; ++k) {
      char two[8];
      std::snprintf(two, sizeof two, "%02u", static_cast<unsigned>(k % 100));
      const std::string number = numbered ? base + two : std::to_string(k);
      const std::int32_t section = TextInteger(TextValue::Of(number));
      if (section >= 0 && section <= kLastSection && sections->Has(section)) continue;
      missing += (missing.empty() ? "" : ", ") + std::to_string(k) + " (section " + number + ")";
    }
    if (!missing.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  "HELP$ " + Shown(help) + ": " + Shown(name) +
                      " has no help section for field(s) " + missing);
    }
  }

  LintContext& cx_;
  std::map<std::string, HelpSections> files_;

 public:
  // The help sections of the first menu's levels.
  void Menus(const std::string& prefix) {
    const std::string help = HelpFileNamed(prefix + "HELP.HLP");
    if (help.empty() || !cx_.FileNamed(prefix + "index.html").empty() ||
        !cx_.FileNamed("index.html").empty())
      return;
    const std::string first = kApplicationFirstCommand;
    const std::string pmt = cx_.FileNamed(first.substr(0, first.find(',')) + ".PMT");
    std::vector<std::string> lines;
    if (pmt.empty() || !cx_.ReadFileLines(pmt, &lines)) return;  // the menu checks say so
    const HelpSections* sections = Sections(help);
    if (!sections) return;
    if (!sections->Has(1))
      cx_.Problem(pmt, 0, rc::kFileNotFound,
                  "F1 on this menu shows help section 1 of " + help + ", which it does not have");
    // sections_at[d]: the section of the open level d; count[d]: entries
    // of level d so far.
    std::vector<std::int32_t> sections_at{1};
    std::vector<std::int32_t> count{0};
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      std::size_t depth = 0;
      while (depth < line.size() && line[depth] == '\t') ++depth;
      if (depth >= sections_at.size()) continue;  // a level no menu shows: the menu checks say so
      sections_at.resize(depth + 1);
      count.resize(depth + 1);
      ++count[depth];
      const TextValue text = TextSub(TextValue::Of(line), static_cast<std::uint16_t>(depth));
      const bool opens_level = TextTrim(ListRest(text, ',')).empty() && i + 1 < lines.size() &&
                               lines[i + 1].find_first_not_of('\t') == depth + 1;
      if (!opens_level) continue;
      const std::int32_t section = sections_at[depth] * 10 + count[depth];
      sections_at.push_back(section);
      count.push_back(0);
      if (section > kLastSection) continue;
      if (!sections->Has(section))
        cx_.Problem(pmt, i + 1, rc::kFileNotFound,
                    "F1 on the menu this entry opens shows help section " +
                        std::to_string(section) + " of " + help + ", which it does not have");
    }
  }
};

}  // namespace

void LintHelp(LintContext& cx) {
  HelpLinter help(cx);
  for (const LintContext::ScreenUse& use : cx.screens()) help.Lint(use);
  const std::vector<std::string> dictionaries = cx.FilesMatching("??DICC.DAT");
  if (!dictionaries.empty()) help.Menus(dictionaries.front().substr(0, 2));
}

}  // namespace vendalo
