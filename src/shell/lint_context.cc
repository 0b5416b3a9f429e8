/*
 * Gives the lint checks their common tools: reading files through the runtime, making text
 * readable, checking expressions without evaluating them, and cutting definition lines and option
 * texts into parts. ReadsAsExpression decides whether a value is a name or a formula, and formulas
 * go to CheckExpression, which reports what it cannot prepare or resolve. The methods work on
 * state the runtime shares, namely its line queue and error record, so reading a file empties the
 * queue before and after, and the record is put back where a failure should leave no trace.
 */
#include "shell/lint_context.h"

#include <algorithm>

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/field_reference.h"
#include "data/line_reader.h"
#include "lang/expression_prepare.h"
#include "platform/file_system.h"
#include "platform/latin1_utf8.h"
#include "screen/panel_layout.h"
#include "script/script_loader.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kWholeLines = 0;  // line filter: every line as it is
constexpr std::size_t kDetailShown = 120;

// Bytes above 127 count as part of a name, because the text is Latin-1 and names may hold accented
// letters.
bool NameCharacter(unsigned char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         ch == '_' || ch == '$' || ch == '#' || ch == '.' || ch > 127;
}

}  // namespace

// Byte 13, for example, becomes the four characters \x0D: 13 >> 4 gives 0 and 13 & 15 gives D. The
// escapes are plain ASCII, so the conversion to UTF-8 at the end leaves them as they are.
std::string Shown(std::string_view latin1) {
  std::string out;
  for (unsigned char ch : latin1) {
    if (ch < 32 || ch == 127) {
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 15];
    } else {
      out += static_cast<char>(ch);
    }
  }
  return Latin1ToUtf8(out);
}

std::vector<std::string> LintContext::FilesMatching(std::string_view pattern) {
  std::vector<FileInfo> found;
  std::vector<std::string> names;
  FileSystem* files = rt_.platform().files;
  // A search that fails looks the same to the caller as one that finds nothing: the list is empty.
  // With an empty folder the path starts with the backslash and so means the root.
  if (!files || files->Find(app_folder_ + "\\" + std::string(pattern), &found)) return names;
  for (const FileInfo& f : found)
    if (!(f.attributes & file_attr::kDirectory)) names.push_back(f.name);
  return names;
}

std::string LintContext::FileNamed(std::string_view name) {
  std::vector<std::string> names = FilesMatching(name);
  return names.empty() ? std::string() : names.front();
}

bool LintContext::ReadFileLines(std::string_view name, std::vector<std::string>* lines) {
  StringArea& strings = rt_.strings();
  lines->clear();
  // The line reader delivers into this shared list, and the loop below reads it from element 0, so
  // lines left from an earlier use would be taken for lines of this file.
  if (strings.Truncate(strlist::kLineQueue, 0)) return false;
  const ErrorRecord before = rt_.error();
  const std::string device_name = (app_folder_.empty() ? "" : app_folder_ + "\\") +
                                  std::string(name);
  const std::uint16_t count =
      ReadLines(rt_, TextValue::Of(device_name), kWholeLines, 0);
  // Put back after success and failure alike; the caller learns of a failure only from the return
  // value.
  rt_.error() = before;
  // 0xFFFF is the reader's failure mark and not a count. Lines already queued are thrown away.
  if (count == 0xFFFF) {
    (void)strings.Truncate(strlist::kLineQueue, 0);
    return false;
  }
  for (std::uint16_t i = 0; i < count; ++i)
    lines->push_back(strings.Get(strlist::kLineQueue, i).str());
  (void)strings.Truncate(strlist::kLineQueue, 0);
  // Only a file that was read to the end is counted.
  report_.CountFile(device_name);
  return true;
}

std::string LintContext::Detail() {
  std::string detail = Shown(ErrorDetail(rt_).view());
  // A detail may start with a line break (the compiler's do).
  while (!detail.empty() && (detail[0] == '\\' || detail[0] == ' ')) {
    // Shown has already turned a line break into four visible characters, so it is removed in that
    // form.
    if (detail.compare(0, 4, "\\x0D") == 0 || detail.compare(0, 4, "\\x0A") == 0) {
      detail.erase(0, 4);
    } else if (detail[0] == ' ') {
      detail.erase(0, 1);
    } else {
      // Any other escape belongs to the detail. Without this break the loop would never end on
      // one.
      break;
    }
  }
  if (detail.size() > kDetailShown) detail = detail.substr(0, kDetailShown) + "...";
  return detail;
}

bool LintContext::LiteralName(std::string_view file, std::uint32_t line,
                              const std::string& value, std::string_view what,
                              std::string* name) {
  // A bare name is taken as written, without asking whether the file exists.
  if (!ReadsAsExpression(value)) {
    *name = value;
    return true;
  }
  std::string literal = Unquoted(value);
  // Two characters must have gone and no quote may be left inside. 'AB' shrinks from 4 to 2 and is
  // a name. 'A'+'B' also loses its outer quotes, but the rest, A'+'B, still holds some, so it is a
  // formula.
  if (literal.size() + 2 != value.size() || literal.find_first_of("'\"") != std::string::npos) {
    CheckExpression(file, line, TextValue::Of(value), what);
    return false;
  }
  *name = std::move(literal);  // a quoted name
  return true;
}

Code LintContext::CompileScript(std::string_view name, std::string* detail) {
  const ErrorRecord before = rt_.error();
  DeleteErrorDetail(rt_);
  const std::uint16_t index = LoadScript(rt_, TextValue::Of(name));
  // One number serves as index and as code: values below rc::kUserCanceled are the index of a
  // loaded script, the rest are failure codes.
  if (index < rc::kUserCanceled) {
    (void)UnloadScript(rt_, index);
    return rc::kOk;
  }
  *detail = Detail();
  // The detail has to be fetched before this line, since it describes the error that the old
  // record now replaces.
  rt_.error() = before;
  return index;
}

void LintContext::CheckExpression(std::string_view file, std::uint32_t line,
                                  TextValue expression, std::string_view what) {
  ResultMark mark(rt_.results());
  DeleteErrorDetail(rt_);
  TextValue prepared = PrepareExpression(rt_, expression);
  // An expression that cannot be prepared gives this one problem, and its field references are not
  // looked at.
  if (prepared.missing()) {
    const Code c = prepared.code();
    std::string why = c == rc::kLoopFailure     ? "unbalanced parentheses"
                      : c == rc::kSyntaxError   ? "misplaced blank"
                                                : "cannot be prepared";
    std::string shown = Shown(expression.view());
    if (shown.size() > kDetailShown) shown = shown.substr(0, kDetailShown) + "...";
    Problem(file, line, c, std::string(what) + ": " + why + " in '" + shown + "'");
    return;
  }
  // Field references that name their file: FIELD{FILE}, outside quotes.
  const std::string_view text = expression.view();
  // The scan runs over the expression as written, so messages quote the user's own spelling. A
  // brace inside a quoted text is no reference.
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quote) {
      if (ch == quote) quote = 0;
      continue;
    }
    if (ch == '\'' || ch == '"') {
      quote = ch;
      continue;
    }
    if (ch != '{') continue;
    const std::size_t close = text.find('}', i);
    // Without a closing brace no later reference can be complete either.
    if (close == std::string_view::npos) break;
    std::size_t start = i;
    while (start > 0 && NameCharacter(static_cast<unsigned char>(text[start - 1]))) --start;
    // In A+NAME{CUST} the walk back from the brace stops at the plus sign, so the name is NAME,
    // the file part CUST and the reference NAME{CUST}.
    const std::string_view file_part = text.substr(i + 1, close - i - 1);
    // Braces with nothing inside, or with no name before them, do not name both field and file and
    // are passed over.
    if (file_part.empty() || start == i) {
      i = close;
      continue;
    }
    const std::string_view reference = text.substr(start, close + 1 - start);
    FieldRef ref;
    DeleteErrorDetail(rt_);
    if (Code c = ResolveFieldReference(rt_, TextValue::Of(reference), &ref)) {
      Problem(file, line, c,
              std::string(what) + ": " +
                  (c == rc::kFileOutBound ? "no data file '" + Shown(file_part) + "'"
                                          : "no field '" + Shown(text.substr(start, i - start)) +
                                                "' in file " + Shown(file_part)) +
                  " (" + Shown(reference) + ")");
    } else if (ref.field && CheckFileField(rt_, ref.file, ref.field)) {
      // The reference resolved, but its field number may still lie outside the file. Field 0 is
      // not checked.
      Problem(file, line, rc::kDataOutBound,
              std::string(what) + ": file " + Shown(file_part) + " has no field " +
                  std::to_string(ref.field) + " (" + Shown(reference) + ")");
    }
    i = close;
  }
}

}  // namespace vendalo

namespace vendalo {

namespace {

bool IsSeparator(char ch) { return ch == ':' || ch == ' ' || ch == '&' || ch == '/'; }

// Unlike NameCharacter, this also accepts the percent sign.
bool KeyCharacter(unsigned char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         ch == '_' || ch == '$' || ch == '%' || ch == '#' || ch == '.' || ch > 127;
}

// The end of a value starting at `at`: the next separator outside quotes.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  // Either kind of quote hides separators until the same kind closes it. A quote that never closes
  // makes the value run to the end of the text.
  char quote = 0;
  for (; at < text.size(); ++at) {
    const char ch = text[at];
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      quote = ch;
    } else if (IsSeparator(ch)) {
      break;
    }
  }
  return at;
}

}  // namespace

std::vector<SectionLine> SectionLines(const std::vector<std::string>& lines,
                                      std::uint16_t layout, std::uint16_t section) {
  std::vector<SectionLine> out;
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    const TextValue line = TextValue::Of(lines[i]);
    if (LineFilterNumber(line, layout) != section) continue;
    // The number is the line's place in the whole file, counted from 1, not its place in the
    // section, so a problem points at the right line.
    out.push_back({i + 1, LineFilterPart(line, layout).str()});
  }
  return out;
}

std::uint16_t PanelFieldCount(const std::vector<SectionLine>& items) {
  std::uint16_t fields = 0;
  for (const SectionLine& l : items) {
    PanelItem item;
    if (ParsePanelLine(TextValue::Of(l.part), &item) == rc::kOk && item.kind == PanelItem::kField)
      ++fields;
  }
  return fields;
}

void CheckOpenFiles(LintContext& cx, std::string_view file, std::uint32_t line,
                    std::string_view value) {
  if (ReadsAsExpression(value)) {
    cx.CheckExpression(file, line, TextValue::Of(value), "OPEN$");
    return;
  }
  Runtime& rt = cx.rt();
  const TextValue list = TextValue::Of(value);
  const std::uint16_t count = ListCount(list, ',');
  for (std::uint16_t n = 1; n <= count; ++n) {
    ResultMark mark(rt.results());
    // The part after the semicolon is the mode and is cut off: CUST;R is looked up as CUST.
    const TextValue name = TextTrim(ListField(TextTrim(ListField(list, ',', n)), ';', 1));
    // Empty items, plain numbers and the word RESTORE are not file names, so they are not looked
    // up.
    if (name.empty() || IsWholeNumber(name.view()) || UpperName(name.str()) == "RESTORE") continue;
    if (FileNumberOfName(rt, name) == 0)
      cx.Problem(file, line, rc::kFileOutBound,
                 "OPEN$ names '" + Shown(name.view()) +
                     "', which is no data file of the dictionary");
  }
}

std::vector<OptionItem> OptionItems(std::string_view options) {
  std::vector<OptionItem> items;
  std::size_t at = 0;
  while (at < options.size()) {
    if (IsSeparator(options[at])) {
      ++at;
      continue;
    }
    std::size_t key_end = at;
    while (key_end < options.size() && KeyCharacter(static_cast<unsigned char>(options[key_end])))
      ++key_end;
    OptionItem item;
    std::size_t end;
    // A colon directly after a key joins it to its value, although elsewhere it separates items.
    // A=5:B:6/CC gives A with 5, B with 6, and CC as a piece without a key.
    if (key_end > at && key_end < options.size() &&
        (options[key_end] == '=' || options[key_end] == ':')) {
      item.key = std::string(options.substr(at, key_end - at));
      end = ValueEnd(options, key_end + 1);
      item.value = std::string(options.substr(key_end + 1, end - key_end - 1));
    } else {
      // The piece is at least one character long, so the loop always moves forward.
      end = std::max(ValueEnd(options, at), at + 1);
    }
    item.text = std::string(options.substr(at, end - at));
    items.push_back(std::move(item));
    at = end;
  }
  return items;
}

std::string Unquoted(std::string_view value) {
  // A lone quote character is left alone, as it would otherwise count as both ends of the pair.
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') &&
      value.back() == value.front())
    return std::string(value.substr(1, value.size() - 2));
  return std::string(value);
}

std::string UpperName(std::string name) {
  for (char& ch : name)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  return name;
}

bool IsWholeNumber(std::string_view text) {
  std::size_t i = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  // Covers the empty text and a sign with no digits after it.
  if (i == text.size()) return false;
  for (; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

bool ReadsAsExpression(std::string_view value) {
  if (value.empty()) return false;
  const char c0 = value[0];
  // The first character alone settles these cases, so a name that starts with a digit counts as an
  // expression.
  if (c0 == '\'' || c0 == '"' || c0 == '(' || c0 == '-' || (c0 >= '0' && c0 <= '9')) return true;
  char quote = 0;
  for (const char ch : value) {
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == '\'' || ch == '"') {
      // Operators inside quotes do not count. A minus sign or slash after the first character does
      // not either: MY-FILE stays a name, while A+B is an expression.
      quote = ch;
    } else if (std::string_view("()+*<>=&|@").find(ch) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace vendalo
