// Menu files ("PMT"): every entry's label, its level, and its command,
// parsed by the runtime's own command parsers; the definitions the
// commands open must exist, and the screens they open are handed on to
// the screen checks.
#include <algorithm>
#include <set>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "programs/dispatcher.h"
#include "programs/menu_command.h"
#include "programs/program_types.h"
#include "shell/application_entry.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

// Counts the tabs of the whole line, not just the leading ones, so a line with one leading tab and
// one inside its label yields 2. LintFile relies on this to notice a stray tab.
std::uint16_t TabsIn(std::string_view line) {
  return static_cast<std::uint16_t>(std::count(line.begin(), line.end(), '\t'));
}

// The name without a folder, with `extension` unless it has one.
std::string WithExtension(std::string_view name, std::string_view extension) {
  // A folder in `name` stays in the result; the last slash only limits where a dot counts as an
  // extension. With PMT, "MAIN" becomes "MAIN.PMT", "MAIN.OLD" stays as it is, and "V1.2\MAIN"
  // still gets the extension because its dot is in the folder.
  std::string n(name);
  const std::size_t slash = n.find_last_of("\\/");
  const std::string base = slash == std::string::npos ? n : n.substr(slash + 1);
  if (base.find('.') == std::string::npos) n += "." + std::string(extension);
  return n;
}

std::string Trimmed(TextValue t) { return TextTrim(t).str(); }

// Reads field `n` (from 1) of a comma list, with 0 for a number that does not fit 1 to 65535. The
// range test comes before the cast: 70000 yields 0, where the cast alone would make it 4464.
std::uint16_t FieldNumber(TextValue list, std::uint16_t n) {
  const std::int32_t v = TextInteger(TextTrim(ListField(list, ',', n)));
  return v > 0 && v < 65536 ? static_cast<std::uint16_t>(v) : 0;
}

// Checks the commands and entries of the menus, and queues in the LintContext what later checks
// must read: screens, documents and reports.
class MenuLinter {
 public:
  explicit MenuLinter(LintContext& cx) : cx_(cx) {}

  // A menu command (the arguments of Menu) written at file:line.
  void MenuUse(std::string_view file, std::uint32_t line, TextValue arguments) {
    Runtime& rt = cx_.rt();
    ResultMark mark(rt.results());
    MenuCommand menu;
    if (Code c = ParseMenuCommand(rt, arguments, &menu)) {
      cx_.Problem(file, line, c, "menu command '" + Shown(arguments.view()) + "' cannot be read");
      return;
    }
    const std::string name = Trimmed(menu.name);
    if (name.empty()) {
      cx_.Problem(file, line, rc::kBadInputData, "menu command without a menu name");
      return;
    }
    const std::string pmt = WithExtension(name, "PMT");
    if (cx_.FileNamed(pmt).empty()) {
      cx_.Problem(file, line, rc::kFileNotFound, "menu file " + Shown(pmt) + " does not exist");
      return;
    }
    // Only the PMT file is required. The menu is queued as a screen as well, and
    // ScreenLinter::Lint reads whichever of its PPN and PAN files exist.
    cx_.screens().insert({name, menu.section, std::string(file), line});
  }

  // A screen definition a program opens: `name`.PPN (and .PAN when the
  // program needs its layout) must exist.
  void ScreenUse(std::string_view file, std::uint32_t line, std::string_view program,
                 TextValue arguments, bool needs_layout, bool document = false,
                 bool accept_form = false) {
    const std::string name = Trimmed(ListField(arguments, ',', 1));
    if (name.empty()) {
      cx_.Problem(file, line, rc::kBadInputData,
                  std::string(program) + " command without a definition name");
      return;
    }
    // Section 0 is raised to 1, so a command with no usable section number opens the first
    // section.
    const std::uint16_t section = std::max<std::uint16_t>(FieldNumber(arguments, 2), 1);
    const std::string ppn = WithExtension(name, "PPN");
    const std::string pan = WithExtension(name, "PAN");
    const bool have_ppn = !cx_.FileNamed(ppn).empty();
    const bool have_pan = !cx_.FileNamed(pan).empty();
    // A layout alone is enough for a program that needs one: with only the PAN file present
    // nothing is reported. When both files are missing, this reports the PPN once and queues
    // nothing.
    if (!have_ppn && !(needs_layout && have_pan)) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  std::string(program) + " " + Shown(name) + ": " + Shown(ppn) +
                      " does not exist");
      return;
    }
    // There is no return here: a screen with options but no layout is still queued, so its options
    // are checked too.
    if (needs_layout && !have_pan) {
      cx_.Problem(file, line, rc::kFileNotFound,
                  std::string(program) + " " + Shown(name) + ": the layout " + Shown(pan) +
                      " does not exist");
    }
    (document ? cx_.documents() : cx_.screens())
        .insert({name, section, std::string(file), line, FieldNumber(arguments, 5), accept_form});
  }

  // One typed command written at file:line.
  void Command(std::string_view file, std::uint32_t line, TextValue text) {
    Runtime& rt = cx_.rt();
    ResultMark mark(rt.results());
    TypedCommand command = ParseTypedCommand(rt, text);
    if (command.code || command.type == program_type::kNone) {
      // Only for the message: the type is cut at the first space outside quotes, or at the first
      // comma when there is no such space. "Foo,1" is shown as type "Foo".
      const std::string type = Trimmed(ListField(text, TextFindChar(text, 0, ' ', Scan::kQuoteAware) != kNone ? ' ' : ',', 1));
      // The parser's own code wins; a command that parses but has no type is reported as bad
      // input.
      cx_.Problem(file, line, command.code ? command.code : rc::kBadInputData,
                  "unknown program type '" + Shown(type) + "' in '" + Shown(text.view()) +
                      "' (types: " + kProgramTypes.str() + ")");
      return;
    }
    switch (command.type) {
      case program_type::kMenu:
        MenuUse(file, line, command.arguments);
        break;
      case program_type::kMantMain:
        ScreenUse(file, line, "MantMain", command.arguments, true);
        break;
      case program_type::kMantMovs:
        ScreenUse(file, line, "MantMovs", command.arguments, true, true);
        break;
      case program_type::kAcceptRun:
        // Few arguments, or the simple mode: the simple form of the
        // section's ACBOUND$ (programs/dispatcher.h).
        ScreenUse(file, line, "AcceptRun", command.arguments, false, false,
                  ListCount(command.arguments, ',') <= kSimpleAcceptFields ||
                      FieldNumber(command.arguments, 7) == kSimpleAcceptMode);
        break;
      case program_type::kReport:
        // The arguments are stored as a string of their own, since LintReports reads them after
        // this command is done.
        cx_.reports().push_back({command.arguments.str(), std::string(file), line});
        break;
      default:
        break;  // programs whose definitions are not checked here (see docs/GUIDE.md)
    }
  }

  void LintFile(const std::string& file) {
    std::vector<std::string> lines;
    if (!cx_.ReadFileLines(file, &lines)) {
      cx_.Problem(file, 0, rc::kFileNotFound, "the menu file cannot be read");
      return;
    }
    if (lines.empty()) cx_.Problem(file, 0, rc::kBadInputData, "the menu has no entries");
    // Starts one below the top level, so that the first entry must have no tabs: one tab gives 1 >
    // 0 and is reported.
    int depth = -1;
    for (std::uint32_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = lines[i];
      const std::uint32_t number = i + 1;
      const std::uint16_t tabs = TabsIn(line);
      // The index of the first character that is not a tab equals the number of leading tabs; when
      // the line has more tabs than that, one stands inside the entry.
      if (line.find_first_not_of('\t') != std::string_view::npos &&
          line.find_first_not_of('\t') < tabs) {
        cx_.Problem(file, number, rc::kBadInputData,
                    "a tab inside the entry: every tab counts as one level");
      }
      // An entry may go down one level at a time but come back up by several. Tabs 0 then 2 gives
      // 2 > 1, reported as level 3 after level 1; tabs 2 then 0 is accepted.
      if (tabs > depth + 1) {
        cx_.Problem(file, number, rc::kBadInputData,
                    "entry at level " + std::to_string(tabs + 1) + " after one at level " +
                        std::to_string(depth + 1) + ": no menu ever shows it");
      }
      // Taken over even after a reported jump, so the entries that follow at the same level do not
      // repeat the problem.
      depth = tabs;
      // Drops as many characters as the line has tabs, so a tab inside the entry also costs the
      // label its first character.
      const TextValue text = TextSub(TextValue::Of(line), tabs);
      const TextValue label = TextTrim(ListField(text, ',', 1));
      if (label.empty() || label.view() == "''" || label.view() == "\"\"") {
        cx_.Problem(file, number, rc::kBadInputData, "entry without a label");
      }
      // Everything after the first comma is the command, whose own arguments may hold more commas.
      const TextValue command = TextTrim(ListRest(text, ','));
      if (!command.empty()) {
        Command(file, number, command);
        continue;
      }
      // An entry without a command opens the entries of the next level.
      const bool has_entries = i + 1 < lines.size() && TabsIn(lines[i + 1]) == tabs + 1;
      if (!has_entries) {
        cx_.Problem(file, number, rc::kBadInputData,
                    "entry '" + Shown(label.view()) +
                        "' has neither a command nor entries below it");
      }
    }
  }

 private:
  LintContext& cx_;
};

}  // namespace

// Must run before LintReports and LintScreens, which walk the lists that the menu commands fill
// here.
void LintMenus(LintContext& cx) {
  MenuLinter menus(cx);
  const std::vector<std::string> files = cx.FilesMatching("*.PMT");
  // The application's first command opens its main menu.
  if (!files.empty() || !cx.FilesMatching("*DICC.DAT").empty()) {
    const std::string first = kApplicationFirstCommand;
    const std::string name = first.substr(0, first.find(','));
    const std::string pmt = WithExtension(name, "PMT");
    if (cx.FileNamed(pmt).empty()) {
      cx.Problem(pmt, 0, rc::kFileNotFound,
                 "the application starts with the menu " + first + ", and its file is missing");
    } else {
      menus.MenuUse(cx.FileNamed(pmt), 0, TextValue::Of(first));
    }
  }
  for (const std::string& file : files) menus.LintFile(file);
}

}  // namespace vendalo
