// Screen definitions: the options ("PPN", layout 1) and the panel layout
// ("PAN", layout 2) of every section that a menu or a command opens, read
// line by line with the runtime's line filters and panel-line parser.
// Fields must name file fields that exist and fit the grid; option
// expressions must prepare; FD$ names must be names or field references;
// the maintenance screens that WINDOWS$ opens from a field must exist, and
// are linted in turn.
#include <algorithm>
#include <map>
#include <set>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/line_reader.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

// Takes an unsigned char so that bytes above 127, such as those of accented letters, compare as
// large values and pass; as a signed char they would be negative and fail each test.
bool IsNameCharacter(unsigned char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         ch == '_' || ch == '$' || ch == '#' || ch == '%' || ch == '.' || ch > 127;
}

// The keywords whose values are expressions.
constexpr std::uint16_t kExpressionKeywords[] = {kw::kAlarm, kw::kAssign, kw::kWrite};

// One object lints the screens one after another. The members carry what the options say (grid
// size, FD$ list, ACBOUND$) over to the panel and name checks of the same screen, so they must be
// set anew for each.
class ScreenLinter {
 public:
  explicit ScreenLinter(LintContext& cx) : cx_(cx) {}

  // The order of the steps matters: the panel's fields are counted first because LintOptions needs
  // the count for FILEDEF$, and the options are read before the panel because CheckFits needs the
  // size from SCREENSIZE$. LintNames comes last and uses both the count and the FD$ list.
  void Lint(const LintContext::ScreenUse& use) {
    const std::string ppn = cx_.FileNamed(use.name + ".PPN");
    const std::string pan = cx_.FileNamed(use.name + ".PAN");
    std::vector<std::string> ppn_lines, pan_lines;
    // A missing file is not reported here; its list of lines stays empty and the checks on it find
    // nothing to do.
    if (!ppn.empty() && !cx_.ReadFileLines(ppn, &ppn_lines))
      cx_.Problem(ppn, 0, rc::kFileNotFound, "the screen options cannot be read");
    if (!pan.empty() && !cx_.ReadFileLines(pan, &pan_lines))
      cx_.Problem(pan, 0, rc::kFileNotFound, "the panel layout cannot be read");
    const auto options = SectionLines(ppn_lines, line_layout::kOptions, use.section);
    const auto items = SectionLines(pan_lines, line_layout::kPanel, use.section);
    // A section with lines in just one of the two files is accepted; it is reported only when both
    // have none.
    if (!ppn.empty() && options.empty() && items.empty()) {
      cx_.Problem(ppn, 0, rc::kBadInputData,
                  "section " + std::to_string(use.section) + " (opened by " + use.from_file +
                      (use.from_line ? ":" + std::to_string(use.from_line) : "") +
                      ") has no lines");
    }
    // FILEDEF$ gives the screen's file as its item after the fields.
    panel_fields_ = PanelFieldCount(items);
    LintOptions(ppn, options);
    // Reported at the command that opens the form, not in the PPN file, since other commands may
    // open the same section without needing ACBOUND$.
    if (use.accept_form && !accept_spec_ && !ppn.empty()) {
      cx_.Problem(use.from_file, use.from_line, rc::kBadInputData,
                  "AcceptRun " + Shown(use.name) + ": section " + std::to_string(use.section) +
                      " of " + Shown(ppn) + " has no ACBOUND$, the fields of the form");
    }
    LintPanel(pan, items);
    LintNames(ppn);
  }

 private:
  void LintOptions(const std::string& file, const std::vector<SectionLine>& lines) {
    Runtime& rt = cx_.rt();
    // Cleared for each screen; otherwise a section without SCREENSIZE$ or FD$ would be checked
    // against the previous screen's values. panel_fields_ is not cleared here, because Lint has
    // just set it.
    columns_ = rows_ = 0;
    fd_line_ = 0;
    fd_.clear();
    accept_spec_ = false;
    for (const SectionLine& l : lines) {
      ResultMark mark(rt.results());
      const TextValue option = TextTrim(TextValue::Of(l.part));
      if (option.empty()) continue;
      // The keyword ends at the first "=" or ":". With neither, `end` is npos, the whole line is
      // taken as the keyword, and the test below reports it even if it is a known one.
      std::size_t end = l.part.find_first_of("=:");
      const std::string keyword = TextTrim(TextValue::Of(l.part.substr(0, end))).str();
      const std::uint16_t code = OptionKeywordCode(TextValue::Of(keyword));
      if (end == std::string::npos || code == 0) {
        cx_.Problem(file, l.number, rc::kBadInputData,
                    "'" + Shown(keyword) + "' is not an option keyword");
        continue;
      }
      const TextValue value = OptionValue(rt, option, code);
      if (code == kw::kScreenSize) {
        // A negative size becomes 0, which CheckFits takes as no limit; cast directly, -1 would
        // turn into 65535.
        columns_ = static_cast<std::uint16_t>(std::max(0, ListFieldInteger(rt, value, ',', 1)));
        rows_ = static_cast<std::uint16_t>(std::max(0, ListFieldInteger(rt, value, ',', 2)));
      } else if (code == kw::kFileDef) {
        // The screen's file stands after one item per panel field: with 4 fields it is item 5.
        // File 0 is accepted, and only a negative number or one above the dictionary's count is
        // reported.
        const std::int32_t f =
            ListFieldInteger(rt, value, ',', static_cast<std::uint16_t>(panel_fields_ + 1));
        if (f > FileCount(rt) || f < 0) {
          cx_.Problem(file, l.number, rc::kFileOutBound,
                      "FILEDEF$ item " + std::to_string(panel_fields_ + 1) + " names file " +
                          std::to_string(f) + ", which the dictionary does not declare");
        }
      } else if (code == kw::kFd) {
        // Only remembered here and checked by LintNames after the loop, hence the copy. If the
        // section has several FD$ lines, the last one counts.
        fd_ = value.str();
        fd_line_ = l.number;
      } else if (code == kw::kWindows) {
        Windows(file, l.number, value);
      } else if (code == kw::kAcBound) {
        accept_spec_ = true;
        CheckAcceptSpec(cx_, file, l.number, value, keyword);
      }
      for (std::uint16_t e : kExpressionKeywords)
        if (code == e) cx_.CheckExpression(file, l.number, value, keyword);
    }
  }

  // WINDOWS$: one comma item per field, each a ";" list of entries; an
  // entry that is no built-in form opens "MantMain ENTRY".
  void Windows(const std::string& file, std::uint32_t line, TextValue value) {
    // For example, in `"CLI;ART,2",,Calculator` field 1 opens CLI and section 2 of ART, field 2
    // opens nothing and field 3 a built-in form. The quotes keep the inner comma from splitting
    // the item, and are removed before the ";" split.
    const std::uint16_t fields = ListCount(value, ',');
    for (std::uint16_t f = 1; f <= fields; ++f) {
      const TextValue entries = TextUnquote(TextTrim(ListField(value, ',', f)));
      if (TextTrim(entries).empty()) continue;
      const std::uint16_t count = ListCount(entries, ';');
      for (std::uint16_t e = 1; e <= count; ++e) {
        const TextValue entry = TextTrim(ListField(entries, ';', e));
        const std::string first = TextTrim(ListField(entry, ',', 1)).str();
        if (first.empty() || first == "Calculator" || first == "Add_Applet") continue;
        const bool no_ppn = cx_.FileNamed(first + ".PPN").empty();
        // MantMain needs both files. When both are missing the message names the PPN alone, and
        // the screen is not queued.
        if (no_ppn || cx_.FileNamed(first + ".PAN").empty()) {
          cx_.Problem(file, line, rc::kFileNotFound,
                      "WINDOWS$ of field " + std::to_string(f) + " opens MantMain " +
                          Shown(first) + ", whose " + Shown(first) +
                          (no_ppn ? ".PPN" : ".PAN") +
                          " does not exist");
          continue;
        }
        const std::int32_t section = TextInteger(TextTrim(ListField(entry, ',', 2)));
        // A section outside 1 to 99 falls back to 1. The insert reaches the set that LintScreens
        // is working through, which is how the opened screen gets its turn.
        cx_.screens().insert({first, static_cast<std::uint16_t>(section > 0 && section < 100 ? section : 1),
                              file, line});
      }
    }
  }

  void LintPanel(const std::string& file, const std::vector<SectionLine>& lines) {
    Runtime& rt = cx_.rt();
    for (const SectionLine& l : lines) {
      PanelItem item;
      if (Code c = ParsePanelLine(TextValue::Of(l.part), &item)) {
        cx_.Problem(file, l.number, c, "bad panel line '" + Shown(l.part) + "'");
        continue;
      }
      if (item.kind != PanelItem::kField) {
        // A label has no width of its own, so the length of its text stands in for it.
        if (item.kind == PanelItem::kLabel) CheckFits(file, l.number, item.row, item.column,
                                                      static_cast<std::uint16_t>(item.text.size()),
                                                      "label");
        continue;
      }
      // Items of type 'V' skip the grid check here and the width check below, but their file and
      // field must still exist.
      if (item.type != 'V') CheckFits(file, l.number, item.row, item.column, item.width, "field");
      // A field of file 0 belongs to no file (a shown total, say), whatever
      // the screen's file.
      const std::uint16_t f = item.file;
      if (f == 0) continue;
      // Tested before the dictionary is asked for the field, so the lookups below only get file
      // numbers it declares.
      if (f > FileCount(rt)) {
        cx_.Problem(file, l.number, rc::kFileOutBound,
                    "field names file " + std::to_string(f) +
                        ", which the dictionary does not declare");
        continue;
      }
      FieldEntry entry;
      // Field 0 is turned away before the lookup, so `entry` is read further down only after
      // GetFieldEntry has filled it.
      if (item.field == 0 || !GetFieldEntry(rt, f, item.field, &entry)) {
        cx_.Problem(file, l.number, rc::kDataOutBound,
                    "field names field " + std::to_string(item.field) + " of file " +
                        Shown(FileName(rt, f).view()) + ", which has " +
                        std::to_string(FieldCount(rt, f)) + " field(s)");
        continue;
      }
      // A field may be shown narrower than it is stored, but not wider: width 8 on a field of 10
      // passes, width 12 is reported.
      if (item.type != 'V' && item.width > entry.width) {
        cx_.Problem(file, l.number, rc::kDataOutBound,
                    "width " + std::to_string(item.width) + " is wider than field " +
                        Shown(FieldName(rt, f, item.field).view()) + " of " +
                        Shown(FileName(rt, f).view()) + " (" + std::to_string(entry.width) + ")");
      }
    }
  }

  void CheckFits(const std::string& file, std::uint32_t line, std::uint16_t row,
                 std::uint16_t column, std::uint16_t width, const char* what) {
    // A size of 0 means the section gave none, and that test is skipped. On 80 columns, width 10
    // at column 70 makes 80 and passes, while at column 71 it makes 81 and is reported. The sum is
    // computed as int, so two large 16-bit values cannot wrap round.
    if (columns_ && column + width > columns_) {
      cx_.Problem(file, line, rc::kDataOutBound,
                  std::string(what) + " at column " + std::to_string(column) + " of width " +
                      std::to_string(width) + " passes the screen's " + std::to_string(columns_) +
                      " columns (SCREENSIZE$)");
    }
    if (rows_ && row > rows_) {
      cx_.Problem(file, line, rc::kDataOutBound,
                  std::string(what) + " on row " + std::to_string(row) + " is below the screen's " +
                      std::to_string(rows_) + " rows (SCREENSIZE$)");
    }
  }

  // FD$: a name or a field reference per field, no name twice, no more
  // items than fields.
  void LintNames(const std::string& file) {
    // Line numbers start at 1, so 0 means that the section has no FD$ line.
    if (fd_line_ == 0) return;
    const TextValue fd = TextValue::Of(fd_);
    const std::uint16_t count = ListCount(fd, ',');
    std::map<std::string, std::uint16_t> seen;
    for (std::uint16_t n = 1; n <= count; ++n) {
      const std::string name = TextTrim(ListField(fd, ',', n)).str();
      // An empty item leaves its field unnamed but keeps its place: in "A,,B" the name B belongs
      // to field 3.
      if (name.empty()) continue;
      // A brace marks a field reference, which must prepare as an expression; the name characters
      // are tested only for the other items.
      if (name.find('{') != std::string::npos) {
        cx_.CheckExpression(file, fd_line_, TextValue::Of(name), "FD$");
      } else if (!std::all_of(name.begin(), name.end(),
                              [](char ch) { return IsNameCharacter(static_cast<unsigned char>(ch)); })) {
        cx_.Problem(file, fd_line_, rc::kSyntaxError,
                    "FD$ item " + std::to_string(n) + " '" + Shown(name) + "' is not a name");
      }
      // emplace keeps the first entry, so `seen` still holds the field that used the name first:
      // "A,B,A" is reported for fields 1 and 3. Names differing only in case count as different.
      if (!seen.emplace(name, n).second) {
        cx_.Problem(file, fd_line_, rc::kBadInputData,
                    "FD$ names '" + Shown(name) + "' for fields " +
                        std::to_string(seen[name]) + " and " + std::to_string(n));
      }
    }
    // Fewer items than fields is accepted. With no panel fields counted there is nothing to
    // compare against, so the test is skipped.
    if (panel_fields_ && count > panel_fields_) {
      cx_.Problem(file, fd_line_, rc::kBadInputData,
                  "FD$ has " + std::to_string(count) + " items for " + std::to_string(panel_fields_) +
                      " field(s)");
    }
  }

  LintContext& cx_;
  std::uint16_t columns_ = 0, rows_ = 0, panel_fields_ = 0;
  std::string fd_;
  std::uint32_t fd_line_ = 0;
  bool accept_spec_ = false;  // the section has an ACBOUND$
};

}  // namespace

void LintScreens(LintContext& cx) {
  ScreenLinter screens(cx);
  // Linting a screen may add the screens its fields open: until none is new.
  std::set<LintContext::ScreenUse> done;
  // Each round searches again from the start, because a screen added by Lint can land anywhere in
  // the set. Two screens that open each other do not loop for ever: a WINDOWS$ entry queues the
  // same use each time, and `done` already holds it.
  for (;;) {
    auto next = std::find_if(cx.screens().begin(), cx.screens().end(),
                             [&](const LintContext::ScreenUse& u) { return !done.count(u); });
    if (next == cx.screens().end()) break;
    const LintContext::ScreenUse use = *next;
    // Marked before linting, so a screen that opens itself from the same line is not taken up
    // again after that use is done.
    done.insert(use);
    screens.Lint(use);
  }
}

}  // namespace vendalo
