// Print templates: every "*.PRT" of the folder and every document a report
// names, line by line with the runtime's template-line parser.  Masks must
// be edit masks, item expressions and conditions must prepare, line options
// must be line keywords, and the files of ":INCLUDE" and ":DYNAMIC_LINE"
// must exist, without an inclusion that comes back to a file being read.
#include <map>
#include <set>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "lang/edit_masks.h"
#include "report/report_keywords.h"
#include "report/template_line.h"
#include "report/template_loader.h"
#include "screen/option_keywords.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

constexpr std::size_t kBodyColumn = 5;  // the body starts in column 6
constexpr std::uint16_t kFirstLineOption = kw::kAtEnd;
constexpr std::uint16_t kLastLineOption = kw::kWidth;

bool Digit(char ch) { return ch >= '0' && ch <= '9'; }

// Why ParseTemplateLine refuses a line, in the order it looks.
std::string WhyRefused(const std::string& line) {
  if (line.size() < kBodyColumn) return "a line needs a row (2 digits) and a column (3 digits)";
  const bool blank_row = line[0] == ' ' && line[1] == ' ';
  if (!blank_row && !(Digit(line[0]) && Digit(line[1])))
    return "the row (columns 1-2) is not two digits";
  for (std::size_t i = 2; i < kBodyColumn; ++i)
    if (line[i] != ' ' && !Digit(line[i])) return "the column (columns 3-5) is not digits";
  std::string body = line.substr(kBodyColumn);
  if (!blank_row && line[0] == '0' && line[1] == '0') {
    const std::size_t tab = body.find('\t');
    if (tab == std::string::npos) return "a conditional line (row 00) needs a TAB after its condition";
    body = body.substr(tab + 1);
  }
  std::size_t m = 0;
  while (m < body.size() && !IsTemplateMarker(body[m])) ++m;
  if (m < body.size() && body[m] == kMarkerPlain &&
      (m + 1 == body.size() || body[m + 1] != kMarkerPlain))
    return "a marker with no expression after it";
  return "more expressions than masks";
}

// The directive of a line (":INCLUDE" or ":DYNAMIC_LINE") and its
// argument; empty when the line is none.
std::string DirectiveOf(const std::string& line, std::string* argument) {
  if (line.size() < kBodyColumn + 1 || line[kBodyColumn] != ':') return "";
  const std::string words = line.substr(kBodyColumn);
  const std::size_t blank = words.find(' ');
  const std::string first = words.substr(0, blank);
  if (first != ":INCLUDE" && first != ":DYNAMIC_LINE") return "";
  *argument = blank == std::string::npos ? "" : words.substr(blank + 1);
  const std::size_t a = argument->find_first_not_of(' ');
  *argument = a == std::string::npos ? "" : argument->substr(a, argument->find_last_not_of(' ') + 1 - a);
  return first;
}

// Whether the mask reads as an edit mask (edit_masks.h): a written-out
// mask begins with a backslash, "#" or "0"; else a type letter and a width.
bool ReadsAsMask(Runtime& rt, TextValue mask) {
  const char c0 = mask[0];
  if (c0 == '\\' || c0 == '#' || c0 == '0') return true;
  const std::string width = TextTrim(TextSub(mask, 1)).str();
  if (!IsWholeNumber(width)) return false;
  ResultMark m(rt.results());
  const TextValue made = MaskOfSpecification(rt, mask);
  return made.present() && !made.empty();
}

class TemplateLinter {
 public:
  explicit TemplateLinter(LintContext& cx) : cx_(cx) {}

  void Lint(const std::string& file) {
    if (!done_.insert(UpperName(file)).second) return;
    std::vector<std::string> lines;
    if (!cx_.ReadFileLines(file, &lines)) {
      cx_.Problem(file, 0, rc::kFileNotFound, "the template cannot be read");
      return;
    }
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      std::string argument;
      const std::string directive = DirectiveOf(lines[i], &argument);
      if (!directive.empty()) {
        Directive(file, i + 1, directive, argument);
      } else {
        Line(file, i + 1, lines[i]);
      }
    }
  }

  // Inclusions that lead back to a file on the way: reported at the
  // directive that closes the circle.
  void Cycles() {
    for (const auto& [from, edges] : includes_) {
      std::vector<std::string> path{from};
      Walk(from, path);
    }
  }

 private:
  struct Include {
    std::string target;  // upper case
    std::string file;    // the including file as spelt
    std::uint32_t line;
  };

  void Walk(const std::string& at, std::vector<std::string>& path) {
    if (path.size() > kMaxIncludeDepth) return;
    auto it = includes_.find(at);
    if (it == includes_.end()) return;
    for (const Include& inc : it->second) {
      if (inc.target == path.front()) {
        std::string chain;
        for (const std::string& p : path) chain += p + " -> ";
        chain += inc.target;
        // Each circle once, at the first of its files (in name order).
        if (circles_.insert(std::set<std::string>(path.begin(), path.end())).second)
          cx_.Problem(inc.file, inc.line, rc::kLoopFailure,
                      ":INCLUDE comes back to a file being read (" + Shown(chain) + ")");
        continue;
      }
      bool seen = false;
      for (const std::string& p : path) seen = seen || p == inc.target;
      if (seen) continue;  // a circle that does not pass the start: found from its own files
      path.push_back(inc.target);
      Walk(inc.target, path);
      path.pop_back();
    }
  }

  void Directive(const std::string& file, std::uint32_t line, const std::string& directive,
                 const std::string& argument) {
    if (argument.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound, directive + " without a file name");
      return;
    }
    std::string name;
    if (!cx_.LiteralName(file, line, argument, directive, &name))
      return;  // a computed name: known when the template prints
    const std::string found = cx_.FileNamed(name);
    if (found.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  directive + " " + Shown(name) + ": the file does not exist");
      return;
    }
    if (directive == ":INCLUDE") {
      includes_[UpperName(file)].push_back({UpperName(found), file, line});
      Lint(found);
    }
  }

  void Line(const std::string& file, std::uint32_t number, const std::string& text) {
    Runtime& rt = cx_.rt();
    ResultMark mark(rt.results());
    const ErrorRecord before = rt.error();
    TemplateLine line;
    const Code c = ParseTemplateLine(rt, TextValue::Of(text), &line);
    rt.error() = before;
    if (c) {
      cx_.Problem(file, number, c, "bad template line: " + WhyRefused(text));
      return;
    }
    if (line.conditional && !line.condition.empty())
      cx_.CheckExpression(file, number, line.condition, "the line's condition");
    const std::uint16_t items = ListCount(line.expressions, ',');
    for (std::uint16_t i = 1; i <= items; ++i) {
      const TextValue expression = TextTrim(ListField(line.expressions, ',', i));
      if (expression.empty()) continue;
      const std::string what = "item " + std::to_string(i);
      cx_.CheckExpression(file, number, expression, what);
      const TextValue mask = ListField(line.masks, '|', i);
      if (!mask.empty() && TextFindChar(mask, 0, '[', Scan::kPlain) == kNone &&
          !ReadsAsMask(rt, mask)) {
        cx_.Problem(file, number, rc::kBadInputData,
                    what + ": '" + Shown(mask.view()) +
                        "' is not an edit mask (a written-out mask begins with \\, # or 0, a "
                        "type mask is a letter and a width), so the value prints unformatted");
      }
    }
    if (!line.options.empty()) Options(file, number, line.options.view());
  }

  void Options(const std::string& file, std::uint32_t number, std::string_view options) {
    for (const OptionItem& item : OptionItems(options)) {
      const std::uint16_t code = OptionKeywordCode(TextValue::Of(item.key));
      if (item.key.empty() || code < kFirstLineOption || code > kLastLineOption) {
        cx_.Problem(file, number, rc::kBadInputData,
                    "'" + Shown(item.key.empty() ? item.text : item.key) +
                        "' is not a line option (ATEND$, BRKEND$, BREAK$, COND$, MAXLINE%, "
                        "LINESTEP%, TOTALBASE%, CONTINUE%, EXTRASTEP%, TITLE$, WD)");
        continue;
      }
      const std::string value = Unquoted(item.value);
      switch (code) {
        case kw::kAtEnd:
        case kw::kBrkEnd:
        case kw::kBreak:
        case kw::kCond:
          if (!value.empty() && value.find('[') == std::string::npos)
            cx_.CheckExpression(file, number, TextValue::Of(value), item.key);
          break;
        case kw::kMaxLine:
        case kw::kLineStep:
        case kw::kTotalBase:
        case kw::kExtraStep:
        case kw::kWidth:
          if (!IsWholeNumber(value))
            cx_.Problem(file, number, rc::kBadInputData,
                        item.key + ": '" + Shown(value) + "' is not a number");
          break;
        default:
          break;
      }
    }
  }

  LintContext& cx_;
  std::set<std::string> done_;
  std::map<std::string, std::vector<Include>> includes_;
  std::set<std::set<std::string>> circles_;
};

}  // namespace

void LintTemplates(LintContext& cx) {
  TemplateLinter templates(cx);
  for (const std::string& file : cx.FilesMatching("*.PRT")) templates.Lint(file);
  for (const LintContext::TemplateUse& use : cx.templates()) templates.Lint(use.name);
  templates.Cycles();
}

}  // namespace vendalo
