// Report definitions: the sections of "PPN" files that Report commands of
// the menus open, and every section that names a DOCNAME$.  Each keyword
// must be one the runtime knows, its expressions must prepare, the document
// (DOCNAME$) must exist and its script (the second ";" field) compile, and
// the data files OPEN$ names and the files AUXLOAD$ reads must exist.  The
// documents are handed on to the template checks.
#include <set>
#include <utility>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/line_reader.h"
#include "report/report_keywords.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "script/script_loader.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kAuxLayouts = 6;  // AUXLOAD$ reads layouts 0 to 6
constexpr std::size_t kAcceptFormFields = 5;

std::string ExtensionOf(const std::string& name) {
  const std::size_t slash = name.find_last_of("\\/");
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return UpperName(name.substr(dot + 1));
}

std::string Trim(std::string_view t) {
  const std::size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return "";
  return std::string(t.substr(a, t.find_last_not_of(' ') + 1 - a));
}

// The comma fields of a text, quote-aware (core/list_ops.h), trimmed.
std::vector<std::string> Fields(const std::string& text, char separator) {
  std::vector<std::string> out;
  const TextValue t = TextValue::Of(text);
  const std::uint16_t n = ListCount(t, separator);
  for (std::uint16_t i = 1; i <= n; ++i) out.push_back(Trim(ListField(t, separator, i).view()));
  return out;
}

class ReportLinter {
 public:
  explicit ReportLinter(LintContext& cx) : cx_(cx) {}

  // A Report command of a menu.
  void Command(const LintContext::ReportUse& use) {
    const std::vector<std::string> fields = Fields(use.arguments, ',');
    if (fields.size() == 2 && ExtensionOf(Trim(ListField(TextValue::Of(fields[0]), ';', 1).view())) == "PPN") {
      const std::string name = Trim(ListField(TextValue::Of(fields[0]), ';', 1).view());
      const std::string file = cx_.FileNamed(name);
      if (file.empty()) {
        cx_.Problem(use.from_file, use.from_line, rc::kFileNotFound,
                    "Report " + Shown(use.arguments) + ": the definition file " + Shown(name) +
                        " does not exist");
        return;
      }
      const std::int32_t section = TextInteger(TextValue::Of(fields[1]));
      if (!IsWholeNumber(fields[1]) || section < 0 || section > 99) {
        cx_.Problem(use.from_file, use.from_line, rc::kBadInputData,
                    "Report " + Shown(use.arguments) + ": '" + Shown(fields[1]) +
                        "' is not a section number");
        return;
      }
      if (!Definition(file, static_cast<std::uint16_t>(section))) {
        cx_.Problem(use.from_file, use.from_line, rc::kFileNotFound,
                    "Report " + Shown(use.arguments) + ": " + file + " has no section " +
                        std::to_string(section));
      }
      return;
    }
    if (fields.size() >= kAcceptFormFields) return;  // the accept form: an accept specification
    // A direct print: device, document; ":" stand for ",".
    std::string args = use.arguments;
    for (char& ch : args)
      if (ch == ':') ch = ',';
    const std::vector<std::string> direct = Fields(args, ',');
    if (fields.size() >= 2 && !fields[1].empty() && fields[1] != "0") {
      cx_.Problem(use.from_file, use.from_line, rc::kSyntaxError,
                  "Report " + Shown(use.arguments) +
                      ": neither a definition (FILE.PPN,n) nor a direct print (DEVICE:DOCUMENT)");
      return;
    }
    const std::string document = direct.size() == 1 ? direct[0] : direct.size() > 1 ? direct[1] : "";
    Document(use.from_file, use.from_line, document, "Report");
  }

  // Every section of every PPN file that names a DOCNAME$, unless done.
  void Unreferenced() {
    for (const std::string& file : cx_.FilesMatching("*.PPN")) {
      std::vector<std::string> lines;
      if (!cx_.ReadFileLines(file, &lines)) continue;
      std::set<std::int32_t> sections;
      for (const std::string& l : lines) {
        if (l.find("DOCNAME$") == std::string::npos) continue;
        sections.insert(LineFilterNumber(TextValue::Of(l), line_layout::kOptions));
      }
      for (std::int32_t s : sections) (void)Definition(file, static_cast<std::uint16_t>(s));
    }
  }

 private:
  // Lints section `section` of the definition file `file`; false when the
  // section has no lines.
  bool Definition(const std::string& file, std::uint16_t section) {
    if (!done_.insert({UpperName(file), section}).second) return true;
    std::vector<std::string> lines;
    if (!cx_.ReadFileLines(file, &lines)) {
      cx_.Problem(file, 0, rc::kFileNotFound, "the report definition cannot be read");
      return true;
    }
    bool any = false, document = false;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const TextValue line = TextValue::Of(lines[i]);
      if (LineFilterNumber(line, line_layout::kOptions) != section) continue;
      any = true;
      for (const OptionItem& item : OptionItems(LineFilterPart(line, line_layout::kOptions).view())) {
        if (Item(file, i + 1, item)) document = true;
      }
    }
    if (any && !document) {
      cx_.Problem(file, 0, rc::kFileNotFound,
                  "report section " + std::to_string(section) +
                      " has no DOCNAME$: the report has no document to print");
    }
    return any;
  }

  // One keyword item of a report definition; true for DOCNAME$.
  bool Item(const std::string& file, std::uint32_t line, const OptionItem& item) {
    if (item.key.empty()) {
      cx_.Problem(file, line, rc::kBadInputData,
                  "'" + Shown(item.text) + "' is not a KEYWORD=value item");
      return false;
    }
    const std::uint16_t code = OptionKeywordCode(TextValue::Of(item.key));
    if (code == 0) {
      // A qualified name ("prefix.KEY") is read when _AUX selects it.
      if (item.key.find('.') == std::string::npos)
        cx_.Problem(file, line, rc::kBadInputData,
                    "'" + Shown(item.key) + "' is not a keyword");
      return false;
    }
    const std::string value = Unquoted(item.value);
    const std::string what = item.key;
    switch (code) {
      case kw::kDocName:
        Document(file, line, value, what);
        return true;
      case kw::kSet:
      case kw::kCond:
        if (!value.empty() && value.find('[') == std::string::npos)
          cx_.CheckExpression(file, line, TextValue::Of(value), what);
        break;
      case kw::kLimits:
        for (const std::string& f : Fields(value, ','))
          if (!f.empty()) cx_.CheckExpression(file, line, TextValue::Of(f), what);
        break;
      case kw::kIndex:
      case kw::kCounter:
        if (!value.empty() && !ReadsAsExpression(value) && !IsWholeNumber(value))
          cx_.Problem(file, line, rc::kBadInputData,
                      what + ": '" + Shown(value) + "' is not a number");
        else if (ReadsAsExpression(value) && !IsWholeNumber(value))
          cx_.CheckExpression(file, line, TextValue::Of(value), what);
        break;
      case kw::kAcBound:
        CheckAcceptSpec(cx_, file, line, TextValue::Of(value), what);
        break;
      case kw::kOpen:
        CheckOpenFiles(cx_, file, line, value);
        break;
      case kw::kAuxLoad:
        Auxiliary(file, line, value);
        break;
      default:
        break;
    }
    return false;
  }

  // A document ("NAME" or "NAME;SCRIPT") named at file:line.  A computed
  // name is only prepared; a bare name without an extension may be a
  // variable the application sets, so only a name with an extension must
  // be a file.
  void Document(const std::string& file, std::uint32_t line, const std::string& value,
                const std::string& what) {
    if (value.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound, what + " names no document");
      return;
    }
    std::string text;
    if (!cx_.LiteralName(file, line, value, what, &text)) return;
    const std::vector<std::string> parts = Fields(text, ';');
    const std::string name = parts.empty() ? "" : parts[0];
    const std::string script = parts.size() > 1 ? parts[1] : "";
    if (!name.empty()) {
      const std::string found = cx_.FileNamed(name);
      if (!found.empty()) {
        cx_.templates().insert({found, file, line});
      } else if (!ExtensionOf(name).empty()) {
        cx_.Problem(file, line, rc::kFileNotFound,
                    what + ": the document " + Shown(name) + " does not exist");
      }
    }
    if (!script.empty()) Script(file, line, script, what);
  }

  // The script a document names: it must exist and compile (a "*.PRC" the
  // script checks compile anyway).
  void Script(const std::string& file, std::uint32_t line, const std::string& name,
              const std::string& what) {
    const std::string found = cx_.FileNamed(name);
    if (found.empty()) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  what + ": the script " + Shown(name) + " does not exist");
      return;
    }
    if (ExtensionOf(found) == "PRC") return;
    std::string detail;
    const Code code = cx_.CompileScript(found, &detail);
    if (code == rc::kOk) return;
    cx_.Problem(file, line, code, what + ": the script " + Shown(found) +
                                      " does not compile: " + detail);
  }

  // AUXLOAD$: comma items "FILE;LAYOUT" read when the report prints.
  void Auxiliary(const std::string& file, std::uint32_t line, const std::string& value) {
    for (const std::string& item : Fields(value, ',')) {
      if (item.empty()) continue;
      const std::vector<std::string> parts = Fields(item, ';');
      const std::string layout = parts.size() > 1 ? parts[1] : "0";
      if (!IsWholeNumber(layout) || TextInteger(TextValue::Of(layout)) < 0 ||
          TextInteger(TextValue::Of(layout)) > kAuxLayouts) {
        cx_.Problem(file, line, rc::kBadInputData,
                    "AUXLOAD$ item '" + Shown(item) + "': the line layout must be 0 to 6");
      } else if (cx_.FileNamed(parts[0]).empty()) {
        cx_.Problem(file, line, rc::kFileNotFound,
                    "AUXLOAD$ reads " + Shown(parts[0]) + ", which does not exist");
      }
    }
  }

  LintContext& cx_;
  std::set<std::pair<std::string, std::uint16_t>> done_;
};

}  // namespace

void LintReports(LintContext& cx) {
  ReportLinter reports(cx);
  for (const LintContext::ReportUse& use : cx.reports()) reports.Command(use);
  reports.Unreferenced();
}

}  // namespace vendalo
