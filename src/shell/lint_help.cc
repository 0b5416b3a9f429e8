// Help files: the HELP$ of every screen a menu or a command opens names a
// help file and, through it, one help section for each field of the
// screen (programs/help_program.h: HELP$="FILE" gives field k section k,
// HELP$="FILE,n" section n followed by k in two digits).  The file must
// exist and every one of those sections must have lines.
#include <cstdio>
#include <map>
#include <set>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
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
    std::uint16_t fields = 0;
    for (const std::string& l : lines) {
      const TextValue line = TextValue::Of(l);
      if (LineFilterNumber(line, line_layout::kPanel) != use.section) continue;
      PanelItem item;
      if (ParsePanelLine(LineFilterPart(line, line_layout::kPanel), &item) == 0 &&
          item.kind == PanelItem::kField)
        ++fields;
    }
    return fields;
  }

  const HelpSections* Sections(const std::string& name) {
    const std::string found = cx_.FileNamed(name);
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
};

}  // namespace

void LintHelp(LintContext& cx) {
  HelpLinter help(cx);
  for (const LintContext::ScreenUse& use : cx.screens()) help.Lint(use);
}

}  // namespace vendalo
