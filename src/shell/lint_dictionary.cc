// The dictionary of an application: its "DICC.DAT" and "REL.DAT" fed line
// by line to the runtime's own dictionary loader, so that each problem has
// its line; then the checks the loader leaves to the programs that use the
// dictionary later: keys inside their records, relations naming files,
// keys and fields that exist.
#include <map>
#include <utility>

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/dictionary.h"
#include "data/dictionary_loader.h"
#include "platform/device_root.h"
#include "shell/environment.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

std::string FileShown(Runtime& rt, std::uint16_t f) {
  return Shown(FileName(rt, f).view()) + " (" + std::to_string(f) + ")";
}

// The fixed texts ignore `detail`. Only a bad line and the codes without a text of their own show
// it, so it has to belong to the line just loaded; `feed` clears the old detail before each line
// for that reason.
std::string LoaderMessage(Code c, std::string_view detail) {
  switch (c) {
    case rc::kFileOutBound:
      return "a 31st file, a field before any file, or a key or relation line for a file that "
             "does not exist";
    case rc::kBadInputData:
      return "bad line '" + std::string(detail) + "'";
    case rc::kDataOutBound:
      return "the record would pass the longest record";
    default:
      return detail.empty() ? "the line cannot be loaded" : std::string(detail);
  }
}

// Reads digits at `*at` of `text`; -1 when there are none.
std::int32_t Digits(std::string_view text, std::size_t* at) {
  std::int32_t n = -1;
  while (*at < text.size() && text[*at] >= '0' && text[*at] <= '9') {
    n = (n < 0 ? 0 : n) * 10 + (text[*at] - '0');
    // The cap stops overflow while the loop still consumes the rest of the number: "1234567" gives
    // 100000 and leaves `*at` after the 7.
    if (n > 100000) n = 100000;
    ++*at;
  }
  return n;
}

// One relation option "TRnKk=expression" of file f.
void CheckRelation(LintContext& cx, std::string_view file, std::uint32_t line, std::uint16_t f,
                   std::string_view option) {
  Runtime& rt = cx.rt();
  std::size_t at = 0;
  // "12R3K2=A" gives target 12, relation 3 and key 2, with `at` left on the '='. A missing letter
  // or number leaves its value at -1, which the test below rejects.
  const std::int32_t target = Digits(option, &at);
  std::int32_t relation = -1, key = -1;
  if (at < option.size() && option[at] == 'R') {
    ++at;
    relation = Digits(option, &at);
  }
  if (at < option.size() && option[at] == 'K') {
    ++at;
    key = Digits(option, &at);
  }
  if (target < 0 || relation < 0 || key < 0 || at >= option.size() || option[at] != '=') {
    cx.Problem(file, line, rc::kBadInputData,
               "relation of " + FileShown(rt, f) + " is not TRnKk=expression: '" +
                   Shown(option) + "'");
    return;
  }
  // The range is tested before the cast to 16 bits: a target of 100000 would otherwise wrap to
  // 34464.
  if (target < 1 || target > FileCount(rt)) {
    cx.Problem(file, line, rc::kFileOutBound,
               "relation of " + FileShown(rt, f) + " names file " + std::to_string(target) +
                   ", which the dictionary does not declare");
    return;
  }
  const std::uint16_t t = static_cast<std::uint16_t>(target);
  // There is no return here, since the expression can be checked whatever the key is; one option
  // can thus give two problems.
  if (key < 1 || key > KeyCount(rt, t)) {
    cx.Problem(file, line, rc::kDataOutBound,
               "relation of " + FileShown(rt, f) + " uses key " + std::to_string(key) + " of " +
                   FileShown(rt, t) + ", which has " + std::to_string(KeyCount(rt, t)) +
                   " key(s)");
  }
  cx.CheckExpression(file, line, TextValue::Of(option.substr(at + 1)),
                     "relation of " + Shown(FileName(rt, f).view()));
}

// Keys that reach past the end of their record.
void CheckKeys(LintContext& cx, std::string_view file,
               const std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t>& key_lines) {
  Runtime& rt = cx.rt();
  for (std::uint16_t f = 1; f <= FileCount(rt); ++f) {
    const std::uint16_t length = RecordLength(rt, f);
    for (std::uint16_t k = 1; k <= KeyCount(rt, f); ++k) {
      KeyDescriptor key;
      if (!GetKey(rt, f, k, &key)) continue;
      for (std::uint16_t s = 0; s < key.segment_count; ++s) {
        // `end` is the offset just past the segment: start 10 with length 5 gives 15, which still
        // fits a record of 15 bytes.
        const std::uint32_t end = std::uint32_t{key.segment[s].start} + key.segment[s].length;
        // A segment of length 0 can pass the end test, so it is tested separately.
        if (end <= length && key.segment[s].length > 0) continue;
        auto where = key_lines.find({f, k});
        cx.Problem(file, where == key_lines.end() ? 0 : where->second, rc::kDataOutBound,
                   key.segment[s].length == 0
                       ? "key " + std::to_string(k) + " of " + FileShown(rt, f) +
                             " has a segment of length 0"
                       : "key " + std::to_string(k) + " of " + FileShown(rt, f) + ": segment " +
                             std::to_string(s + 1) + " ends at byte " + std::to_string(end) +
                             ", past the record's " + std::to_string(length) + " bytes");
      }
    }
  }
}

}  // namespace

// The loader fills the runtime's dictionary as lines are fed, and each check reads it back from
// there. A failed line is reported and the rest still run, but an unreadable main file ends the
// call before `key_lines` and `dictionary_file` are set for the document checks.
void LintDictionary(LintContext& cx, std::string_view prefix) {
  Runtime& rt = cx.rt();
  ResultMark mark(rt.results());
  const std::string main_name = cx.FileNamed(std::string(prefix) + "DICC.DAT");
  const std::string rel_name = cx.FileNamed(std::string(prefix) + "REL.DAT");
  std::vector<std::string> lines;
  if (main_name.empty() || !cx.ReadFileLines(main_name, &lines)) {
    cx.Problem(std::string(prefix) + "DICC.DAT", 0, rc::kFileNotFound,
               "the dictionary cannot be read");
    return;
  }
  TextValue folders = rt.results().PushCopy(EnvironmentElement(rt, env::kDocPath));
  DictionaryLoader loader(rt, folders, TextValue::Of(kMyDocuments));
  std::map<std::pair<std::uint16_t, std::uint16_t>, std::uint32_t> key_lines;
  bool failed = false;
  auto feed = [&](const std::string& file, const std::string& line, std::uint32_t number) {
    std::vector<std::uint16_t> counts;
    // One line can add keys to several files, so the counts are taken before loading; comparing
    // them afterwards shows whether this line's own file gained one.
    for (std::uint16_t f = 1; f <= FileCount(rt); ++f) counts.push_back(KeyCount(rt, f));
    DeleteErrorDetail(rt);
    ResultMark one(rt.results());
    if (Code c = loader.HandleLine(TextValue::Of(line))) {
      cx.Problem(file, number, c, LoaderMessage(c, cx.Detail()));
      failed = true;
      return;
    }
    // The key this line gave (default keys given on the way go to other files).
    std::uint16_t n = 0;
    if (KindOfDictionaryLine(TextValue::Of(line), &n) != DictLineKind::kKey) return;
    // A key line's number is 30 plus its file: 32 is file 2. A number below 30 wraps to a large
    // value, which the bound on `counts` rejects.
    const std::uint16_t f = static_cast<std::uint16_t>(n - 30);
    if (f >= 1 && f <= counts.size() && KeyCount(rt, f) > counts[f - 1])
      key_lines[{f, KeyCount(rt, f)}] = number;
  };
  for (std::uint32_t i = 0; i < lines.size(); ++i) feed(main_name, lines[i], i + 1);
  // This runs before the relations because CheckRelation compares against the key counts, and a
  // relation through a default key would otherwise be reported. It is skipped once a main line has
  // failed.
  if (!failed) {
    if (Code c = loader.EndOfMain()) cx.Problem(main_name, 0, c, "the default keys cannot be given");
  }
  // An absent relations file is accepted silently; only one that is found but cannot be read is a
  // problem.
  if (!rel_name.empty()) {
    std::vector<std::string> rel_lines;
    if (!cx.ReadFileLines(rel_name, &rel_lines)) {
      cx.Problem(rel_name, 0, rc::kFileNotFound, "the relations cannot be read");
    }
    for (std::uint32_t i = 0; i < rel_lines.size(); ++i) {
      std::uint16_t n = 0;
      const DictLineKind kind = KindOfDictionaryLine(TextValue::Of(rel_lines[i]), &n);
      // Relation lines are numbered 60 plus the file, so 63 is file 3. Other lines get 0: they are
      // still fed to the loader, but no relation is checked.
      std::uint16_t f = kind == DictLineKind::kRelation ? static_cast<std::uint16_t>(n - 60) : 0;
      const std::size_t before = f >= 1 && f <= FileCount(rt) ? RelationText(rt, f).size() : 0;
      feed(rel_name, rel_lines[i], i + 1);
      if (f < 1 || f > FileCount(rt)) continue;
      // The text is copied because the view passed to CheckRelation must stay valid while that
      // function makes further runtime calls.
      const std::string text = RelationText(rt, f).str();
      // What the line added starts after one skipped character: growth from 12 to 20 characters
      // leaves the 7 from index 13. A line that failed to load adds nothing and stops here.
      if (text.size() <= before + 1) continue;
      CheckRelation(cx, rel_name, i + 1, f, std::string_view(text).substr(before + 1));
    }
  }
  if (Code c = loader.MakeRecordBuffers())
    cx.Problem(main_name, 0, c, "the record buffers cannot be made");
  CheckKeys(cx, main_name, key_lines);
  // The document checks look up key 1 of a lines file here, to report a mismatch at the dictionary
  // line that declared it.
  cx.key_lines() = key_lines;
  cx.dictionary_file() = main_name;
}

}  // namespace vendalo
