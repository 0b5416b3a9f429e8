// What the checks of a lint share: the runtime whose own readers load the
// application, the report the problems go to, the application folder, and
// what one check hands to another (the screens the menus open).
//
// The runtime's file system refuses every write (platform/
// read_only_file_system.h), so no reader a check calls can change the
// folder.  Checks never evaluate an expression: they prepare it (the
// syntax checks of lang/expression_prepare.h) and resolve its field
// references against the dictionary.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/result_code.h"
#include "core/text_value.h"
#include "shell/lint_report.h"

namespace vendalo {

class Runtime;

class LintContext final {
 public:
  // `app_folder` is the device path of the application folder ("" the root).
  LintContext(Runtime& rt, LintReport& report, std::string app_folder)
      : rt_(rt), report_(report), app_folder_(std::move(app_folder)) {}

  Runtime& rt() { return rt_; }
  LintReport& report() { return report_; }

  // The names (as spelt in the folder) of the application folder's files
  // that match `pattern` ("*.PMT"), sorted.
  std::vector<std::string> FilesMatching(std::string_view pattern);
  // The spelling in the folder of the file `name` (letter case ignored);
  // empty when there is none.
  std::string FileNamed(std::string_view name);

  // Every line of the file `name` through the runtime's line reader (which
  // looks for it along the document folder).  False when it cannot be read.
  bool ReadFileLines(std::string_view name, std::vector<std::string>* lines);

  void Problem(std::string_view file, std::uint32_t line, Code code, std::string message) {
    report_.Add(std::string(file), line, code, std::move(message));
  }
  // The error detail of the last failure, readable, clipped to one line.
  std::string Detail();

  // Prepares an expression (parentheses, blanks) and resolves the field
  // references in it that name their file; each failure is a problem of
  // `file`:`line` whose message starts with `what`.  Nothing is evaluated.
  void CheckExpression(std::string_view file, std::uint32_t line, TextValue expression,
                       std::string_view what);

  // A keyword value that names a file: a bare name, or a quoted text
  // without inner quotes, is a literal name (`*name`, quotes removed) and
  // gives true; anything else is computed when the application runs, so it
  // is only checked as an expression (problems start with `what`) and
  // gives false.
  bool LiteralName(std::string_view file, std::uint32_t line, const std::string& value,
                   std::string_view what, std::string* name);

  // Compiles the script `name` through the runtime's loader (its error
  // detail cleared first) and unloads it again; gives rc::kOk.  On failure
  // gives the loader's code, sets `*detail` to its error detail (Detail())
  // and puts the runtime's error record back as it was.
  Code CompileScript(std::string_view name, std::string* detail);

  // Screen definitions (name without extension, section) that menus and
  // commands open, and the line that names each first.
  struct ScreenUse {
    std::string name;
    std::uint16_t section = 0;
    std::string from_file;
    std::uint32_t from_line = 0;
    std::uint16_t file = 0;  // the file field 5 of the command gives (FILEDEF$ comes first)
    bool accept_form = false;  // opened as AcceptRun's simple form: its ACBOUND$ is the form
    bool operator<(const ScreenUse& o) const {
      return std::tie(name, section) < std::tie(o.name, o.section);
    }
  };
  std::set<ScreenUse>& screens() { return screens_; }

  // Documents (MantMovs NAME[,C]): the screen definition and its header
  // section C, with the line that names each first.  The document checks
  // hand its three sections on to the screen checks.
  std::set<ScreenUse>& documents() { return documents_; }

  // A Report command of a menu (its arguments) and where it is written.
  struct ReportUse {
    std::string arguments;
    std::string from_file;
    std::uint32_t from_line = 0;
  };
  std::vector<ReportUse>& reports() { return reports_; }

  // Print templates that reports name (the name as spelt in the folder),
  // with the line that names each first; every "*.PRT" is linted anyway.
  struct TemplateUse {
    std::string name;
    std::string from_file;
    std::uint32_t from_line = 0;
    bool operator<(const TemplateUse& o) const { return name < o.name; }
  };
  std::set<TemplateUse>& templates() { return templates_; }

  // The dictionary line that declares key k of file f ({f, k} -> line of
  // dictionary_file()), for the checks that report a key.
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>& key_lines() {
    return key_lines_;
  }
  std::string& dictionary_file() { return dictionary_file_; }

 private:
  Runtime& rt_;
  LintReport& report_;
  std::string app_folder_;
  std::set<ScreenUse> screens_;
  std::set<ScreenUse> documents_;
  std::vector<ReportUse> reports_;
  std::set<TemplateUse> templates_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> key_lines_;
  std::string dictionary_file_;
};

// OPEN$: comma items "FILE" or "FILE;MODE" (a computed value is only
// prepared); each name must be a data file of the dictionary.
void CheckOpenFiles(LintContext& cx, std::string_view file, std::uint32_t line,
                    std::string_view value);

// ACBOUND$: an accept specification (screen/accept_spec.h) read by the
// runtime's parser; each field that does not parse, has no label, or whose
// label or target names a file field that does not exist is a problem of
// `file`:`line` whose message starts with `what`.
void CheckAcceptSpec(LintContext& cx, std::string_view file, std::uint32_t line, TextValue spec,
                     std::string_view what);

// One line of a section of a definition file: its line in the file (from
// 1) and the part the line layout uses.
struct SectionLine {
  std::uint32_t number = 0;
  std::string part;
};
// The lines of section `section` of `lines` under line layout `layout`
// (screen/definition_file.h).
std::vector<SectionLine> SectionLines(const std::vector<std::string>& lines,
                                      std::uint16_t layout, std::uint16_t section);
// The number of fields among the lines of a panel section (a line that
// does not parse counts for nothing).
std::uint16_t PanelFieldCount(const std::vector<SectionLine>& items);

// One KEY=value or KEY:value item of an option text (core/option_params.h:
// a key starts the text or follows one of ": &/", its value runs to the
// next of them outside quotes).  `key` is empty for a piece of text that
// is no such item.
struct OptionItem {
  std::string key;
  std::string value;  // as written, quotes kept
  std::string text;   // the whole piece
};
std::vector<OptionItem> OptionItems(std::string_view options);

// The value with one pair of enclosing quotes removed.
std::string Unquoted(std::string_view value);

// A file name in capitals (A-Z only), for comparing names as the device
// does.
std::string UpperName(std::string name);

// Whether the text is a whole number: digits, with an optional sign.
bool IsWholeNumber(std::string_view text);

// Whether a keyword value is read as an expression rather than taken as
// written: a quoted text, a number, a call or a formula with operators (a
// bare name is a file or device name unless a variable of that name
// exists, which a lint cannot know).
bool ReadsAsExpression(std::string_view value);

// A name as a person reads it in a message (control bytes escaped).
std::string Shown(std::string_view latin1);

// The checks of each kind of definition file.
void LintDictionary(LintContext& cx, std::string_view prefix);
void LintMenus(LintContext& cx);
void LintDocuments(LintContext& cx);
void LintScreens(LintContext& cx);
void LintScripts(LintContext& cx);
void LintCalculationFiles(LintContext& cx, std::string_view prefix);
void LintMessageFiles(LintContext& cx);
void LintReports(LintContext& cx);
void LintTemplates(LintContext& cx);
void LintHelp(LintContext& cx);

}  // namespace vendalo
