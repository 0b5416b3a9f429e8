// Documents with lines: the screen definition a MantMovs command opens.
// Its sections C, C + 1 and C + 2 are the header, the lines and the
// summary; each must have lines, and each is handed on to the screen
// checks (fields, widths, option expressions).  Here: the header and the
// lines have a file, two different ones, and the lines file numbers its
// lines by a field N_LINE; the lines screen has fields for the line
// table's columns; the document keywords parse (their expressions
// prepare, their numbers are numbers, MODE$ names a mode, DOC$ names a
// template, which the template checks then read), and each stands in the
// section the program reads it from: a FITCLC$ in the header is never
// applied.  The lines file's key 1 begins with the document key, which the
// document store lays over it.
#include <algorithm>
#include <string>
#include <vector>

#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "programs/document_keywords.h"
#include "programs/document_line_table.h"
#include "screen/definition_file.h"
#include "screen/option_keywords.h"
#include "screen/panel_layout.h"
#include "shell/lint_context.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kDevice = 91;  // DEVICE$: where the summary prints DOC$

// The phases, as bits of the sections a keyword is read from.
constexpr std::uint8_t kHeader = 1, kLines = 2, kSummary = 4, kAnyPhase = 7;
const char* const kPhaseNames[] = {"header", "lines", "summary"};

// How a keyword's value is checked.
enum class Form : std::uint8_t {
  kExpression,   // one expression (an ALARMLINS$ list of 'text';condition is one)
  kTwoFields,    // two comma fields, each an expression (FITCLC$ each,first ...)
  kEachField,    // every comma field an expression (LNASSIGN$, DOCSETS$)
  kLinesWrite,   // WRITELINS$ updates,expression
  kHeaderWrite,  // WRITECABS$ file,expression,updates,blank test
  kCount,        // a whole number, 0 or more
  kMode,         // ALONE, DOCUMENT or NAVIGATION
  kTemplate,     // DOC$: a print template of the folder
  kOpen,         // OPEN$: data files
  kNone,         // read as written (DEVICE$)
};

struct DocumentKeyword {
  std::uint16_t code;
  std::uint8_t phases;  // the sections the program reads it from
  Form form;
};

constexpr DocumentKeyword kKeywords[] = {
    {doc_kw::kNumCab, kHeader, Form::kCount},
    {doc_kw::kWriteCab0, kHeader, Form::kExpression},
    {doc_kw::kWriteCabs, kHeader, Form::kHeaderWrite},
    {doc_kw::kReadCabs, kHeader, Form::kTwoFields},
    {doc_kw::kAlarmLins, kHeader | kLines, Form::kExpression},
    {doc_kw::kWriteLins, kLines, Form::kLinesWrite},
    {doc_kw::kReadLins, kLines, Form::kExpression},
    {doc_kw::kMaxLin, kLines, Form::kCount},
    {doc_kw::kMode, kLines, Form::kMode},
    {doc_kw::kLnAssign, kLines, Form::kEachField},
    {doc_kw::kLnIns, kAnyPhase, Form::kTwoFields},
    {doc_kw::kLnDel, kAnyPhase, Form::kTwoFields},
    {doc_kw::kFitClc, kSummary, Form::kTwoFields},
    {doc_kw::kDoc, kSummary, Form::kTemplate},
    {doc_kw::kDocSets, kSummary, Form::kEachField},
    {kDevice, kSummary, Form::kNone},
    {doc_kw::kSaved, kAnyPhase, Form::kExpression},
    {kw::kOpen, kAnyPhase, Form::kOpen},
};

const DocumentKeyword* KeywordOf(std::uint16_t code) {
  for (const DocumentKeyword& k : kKeywords)
    if (k.code == code) return &k;
  return nullptr;
}

std::string Where(std::uint8_t phases) {
  std::string out;
  for (int p = 0; p < 3; ++p) {
    if (!(phases & (1 << p))) continue;
    if (!out.empty()) out += " or the ";
    out += kPhaseNames[p];
  }
  return out;
}

// What one section of the document holds.
struct Phase {
  bool present = false;
  std::uint16_t section = 0;
  std::uint16_t fields = 0;
  std::uint16_t file = 0;        // FILEDEF$, else the command's file
  std::uint32_t filedef_line = 0;  // the FILEDEF$ line in the PPN (0: none)
};

class DocumentLinter {
 public:
  explicit DocumentLinter(LintContext& cx) : cx_(cx) {}

  void Lint(const LintContext::ScreenUse& use) {
    name_ = use.name;
    from_file_ = use.from_file;
    from_line_ = use.from_line;
    ppn_ = cx_.FileNamed(use.name + ".PPN");
    pan_ = cx_.FileNamed(use.name + ".PAN");
    std::vector<std::string> ppn_lines, pan_lines;
    // Missing or unreadable files are the menu and screen checks' to report.
    if (!ppn_.empty()) (void)cx_.ReadFileLines(ppn_, &ppn_lines);
    if (!pan_.empty()) (void)cx_.ReadFileLines(pan_, &pan_lines);
    if (ppn_lines.empty() && pan_lines.empty()) return;
    Phase phases[3];
    for (int p = 0; p < 3; ++p) {
      Phase& ph = phases[p];
      ph.section = static_cast<std::uint16_t>(use.section + p);
      const auto options = SectionLines(ppn_lines, line_layout::kOptions, ph.section);
      const auto items = SectionLines(pan_lines, line_layout::kPanel, ph.section);
      if (options.empty() && items.empty()) {
        cx_.Problem(use.from_file, use.from_line, rc::kFileNotFound,
                    "MantMovs " + Shown(name_) + ": section " + std::to_string(ph.section) +
                        ", the " + kPhaseNames[p] + ", has no lines in " +
                        Shown(ppn_.empty() ? name_ + ".PPN" : ppn_) + " or " +
                        Shown(pan_.empty() ? name_ + ".PAN" : pan_));
        continue;
      }
      ph.present = true;
      cx_.screens().insert({name_, ph.section, use.from_file, use.from_line, use.file});
      ph.fields = PanelFieldCount(items);
      ph.file = use.file;
      Options(options, static_cast<std::uint8_t>(1 << p), &ph);
    }
    Files(phases);
  }

 private:
  // The option lines of one section: its file, and its document keywords.
  void Options(const std::vector<SectionLine>& lines, std::uint8_t phase, Phase* ph) {
    Runtime& rt = cx_.rt();
    for (const SectionLine& l : lines) {
      ResultMark mark(rt.results());
      const std::size_t end = l.part.find_first_of("=:");
      if (end == std::string::npos) continue;  // the screen checks report it
      const std::string keyword = TextTrim(TextValue::Of(l.part.substr(0, end))).str();
      const std::uint16_t code = OptionKeywordCode(TextValue::Of(keyword));
      if (code == 0) continue;
      const TextValue value = TextTrim(OptionValue(rt, TextTrim(TextValue::Of(l.part)), code));
      if (code == kw::kFileDef) {
        const std::int32_t f =
            ListFieldInteger(rt, value, ',', static_cast<std::uint16_t>(ph->fields + 1));
        ph->filedef_line = l.number;
        if (f > 0 && f < 256) ph->file = static_cast<std::uint16_t>(f);
        continue;
      }
      const DocumentKeyword* k = KeywordOf(code);
      if (!k) continue;
      if (!(k->phases & phase)) {
        cx_.Problem(ppn_, l.number, rc::kBadInputData,
                    keyword + " is read from the " + Where(k->phases) + " section of a document (" +
                        "section " + std::to_string(ph->section) + " is its " +
                        kPhaseNames[phase == kHeader ? 0 : phase == kLines ? 1 : 2] +
                        "): here it has no effect");
        continue;
      }
      Value(l.number, keyword, *k, value);
    }
  }

  void Expression(std::uint32_t line, const std::string& what, TextValue expression) {
    if (!TextTrim(expression).empty()) cx_.CheckExpression(ppn_, line, TextTrim(expression), what);
  }

  void Value(std::uint32_t line, const std::string& keyword, const DocumentKeyword& k,
             TextValue value) {
    Runtime& rt = cx_.rt();
    switch (k.form) {
      case Form::kExpression:
        Expression(line, keyword, value);
        break;
      case Form::kTwoFields:
        Expression(line, keyword, KeywordField(value, 1));
        Expression(line, keyword, KeywordField(value, 2));
        break;
      case Form::kEachField: {
        const std::uint16_t n = ListCount(value, ',');
        for (std::uint16_t i = 1; i <= n; ++i) Expression(line, keyword, KeywordField(value, i));
        break;
      }
      case Form::kLinesWrite:
        Expression(line, keyword, KeywordField(value, 2));
        break;
      case Form::kHeaderWrite: {
        const TextValue file = TextUnquote(KeywordField(value, 1));
        if (!file.empty() && !IsWholeNumber(file.view()) && FileNumberOfName(rt, file) == 0) {
          cx_.Problem(ppn_, line, rc::kFileOutBound,
                      keyword + " writes the header into '" + Shown(file.view()) +
                          "', which is no data file of the dictionary");
        }
        Expression(line, keyword, KeywordField(value, 2));
        Expression(line, keyword, KeywordField(value, 4));
        break;
      }
      case Form::kCount:
        if (!value.empty() && (!IsWholeNumber(value.view()) || TextInteger(value) < 0)) {
          cx_.Problem(ppn_, line, rc::kBadInputData,
                      keyword + " '" + Shown(value.view()) + "' is not a number of 0 or more");
        }
        break;
      case Form::kMode: {
        const std::string mode = UpperName(value.str());
        if (!mode.empty() && mode != "ALONE" && mode != "DOCUMENT" && mode != "NAVIGATION") {
          cx_.Problem(ppn_, line, rc::kBadInputData,
                      keyword + " '" + Shown(value.view()) +
                          "' is none of ALONE, DOCUMENT, NAVIGATION (it is read as DOCUMENT)");
        }
        break;
      }
      case Form::kTemplate: {
        const std::string name = TextUnquote(value).str();
        if (name.empty()) break;
        const std::string found = cx_.FileNamed(name);
        if (found.empty()) {
          cx_.Problem(ppn_, line, rc::kFileNotFound,
                      keyword + ": the document " + Shown(name) + " does not exist");
        } else {
          cx_.templates().insert({found, ppn_, line});
        }
        break;
      }
      case Form::kOpen:
        CheckOpenFiles(cx_, ppn_, line, value.view());
        break;
      case Form::kNone:
        break;
    }
  }

  // The header's and the lines' files, and the line table the lines screen
  // makes.
  void Files(const Phase (&phases)[3]) {
    Runtime& rt = cx_.rt();
    const Phase& header = phases[0];
    const Phase& lines = phases[1];
    for (int p = 0; p < 2; ++p) {
      const Phase& ph = phases[p];
      // A lines screen without fields is reported below.
      if (!ph.present || ph.file != 0 || ph.fields == 0) continue;
      if (ppn_.empty())
        cx_.Problem(from_file_, from_line_, rc::kFileOutBound,
                    "MantMovs " + Shown(name_) + ": the " + kPhaseNames[p] +
                        " of the document has no file (no " + Shown(name_) +
                        ".PPN with FILEDEF$, none in the command)");
      else
        cx_.Problem(ppn_, ph.filedef_line, rc::kFileOutBound,
                  "section " + std::to_string(ph.section) + ", the document's " +
                      kPhaseNames[p] + ", has no file: FILEDEF$ item " +
                      std::to_string(ph.fields + 1) + " (after its " +
                      std::to_string(ph.fields) + " field(s)) names none");
    }
    if (lines.present) {
      if (lines.fields == 0 || lines.fields > kMaxLineColumns) {
        cx_.Problem(pan_.empty() ? from_file_ : pan_, pan_.empty() ? from_line_ : 0,
                    rc::kDataOutBound,
                    "section " + std::to_string(lines.section) + ", the document's lines, has " +
                        std::to_string(lines.fields) + " field(s): a line table needs 1 to " +
                        std::to_string(kMaxLineColumns));
      }
    }
    if (!header.present || !lines.present || header.file == 0 || lines.file == 0) return;
    if (header.file > FileCount(rt) || lines.file > FileCount(rt)) return;  // reported already
    ResultMark mark(rt.results());
    if (header.file == lines.file) {
      cx_.Problem(ppn_, lines.filedef_line, rc::kBadInputData,
                  "the header and the lines of the document are both in file " +
                      Shown(FileName(rt, header.file).view()) +
                      ": the lines need a file of their own");
      return;
    }
    if (FieldNumberOfName(rt, lines.file, "N_LINE"_tv) == kNoField) {
      cx_.Problem(ppn_, lines.filedef_line, rc::kDataOutBound,
                  "the lines file " + Shown(FileName(rt, lines.file).view()) +
                      " has no field N_LINE: the lines of a document are numbered by it");
    }
    LineKey(header.file, lines.file);
  }

  // The document key (the header's key 1 up to its N_LINE) is laid over
  // the start of the lines' key 1, and a document's lines are the records
  // whose key 1 begins with it: so the lines' key 1 must be longer than it
  // and begin with fields of the same widths, at the same places, as the
  // header's key 1.
  void LineKey(std::uint16_t header_file, std::uint16_t lines_file) {
    Runtime& rt = cx_.rt();
    KeyDescriptor hk, lk;
    if (KeySegmentsOf(rt, header_file, 1, &hk) || KeySegmentsOf(rt, lines_file, 1, &lk)) return;
    std::uint16_t length = hk.total_length();
    const std::uint16_t n_line = LineField(rt, header_file);
    FieldEntry e;
    if (n_line != kNoField && GetFieldEntry(rt, header_file, n_line, &e)) {
      std::uint16_t before = 0;
      for (std::uint16_t s = 0; s < hk.segment_count; ++s) {
        const KeySegment& seg = hk.segment[s];
        if (e.offset >= seg.start && e.offset < seg.start + seg.length) {
          length = static_cast<std::uint16_t>(before + (e.offset - seg.start));
          break;
        }
        before = static_cast<std::uint16_t>(before + seg.length);
      }
    }
    if (length == 0) return;
    ResultMark mark(rt.results());
    const std::string header_name = Shown(FileName(rt, header_file).view());
    const std::string lines_name = Shown(FileName(rt, lines_file).view());
    const auto where = cx_.key_lines().find({lines_file, 1});
    const std::string& dictionary = cx_.dictionary_file();
    const std::uint32_t line = where == cx_.key_lines().end() ? 0 : where->second;
    if (lk.total_length() <= length) {
      cx_.Problem(dictionary, line, rc::kDataOutBound,
                  "key 1 of the lines file " + lines_name + " has " +
                      std::to_string(lk.total_length()) + " byte(s), and the document key (key 1 of " +
                      header_name + ") laid over it has " + std::to_string(length) +
                      (lk.total_length() < length
                           ? ": the key does not hold it"
                           : ": no room is left for the line number, so the lines of a document "
                             "cannot be told apart"));
      return;
    }
    for (std::uint16_t p = 0; p < length; ++p) {
      FieldAt h = At(header_file, hk, p), l = At(lines_file, lk, p);
      if (h.field && l.field && h.width == l.width && h.into == l.into) continue;
      cx_.Problem(dictionary, line, rc::kDataOutBound,
                  "key 1 of the lines file " + lines_name +
                      " does not begin with the document key: its byte " + std::to_string(p + 1) +
                      " is " + Described(lines_file, l) + ", where key 1 of " + header_name +
                      " has " + Described(header_file, h));
      return;
    }
  }

  // The field that byte p of key `key` of file f falls in.
  struct FieldAt {
    std::uint16_t field = 0;  // 0: none
    std::uint16_t width = 0;
    std::uint16_t into = 0;   // the byte's place in the field
    char type = ' ';
  };
  FieldAt At(std::uint16_t f, const KeyDescriptor& key, std::uint16_t p) {
    Runtime& rt = cx_.rt();
    FieldAt out;
    std::uint32_t offset = 0xFFFFFFFF;
    for (std::uint16_t s = 0, before = 0; s < key.segment_count; ++s) {
      if (p < before + key.segment[s].length) {
        offset = std::uint32_t{key.segment[s].start} + (p - before);
        break;
      }
      before = static_cast<std::uint16_t>(before + key.segment[s].length);
    }
    for (std::uint16_t j = 1; j <= FieldCount(rt, f); ++j) {
      FieldEntry e;
      if (!GetFieldEntry(rt, f, j, &e) || offset < e.offset || offset >= e.offset + e.width)
        continue;
      out.field = j;
      out.width = e.width;
      out.into = static_cast<std::uint16_t>(offset - e.offset);
      out.type = e.type;
      break;
    }
    return out;
  }
  std::string Described(std::uint16_t f, const FieldAt& at) {
    if (!at.field) return "in no field";
    return "byte " + std::to_string(at.into + 1) + " of field " +
           Shown(FieldName(cx_.rt(), f, at.field).view()) + " (" + std::string(1, at.type) +
           std::to_string(at.width) + ")";
  }

  LintContext& cx_;
  std::string name_, ppn_, pan_, from_file_;
  std::uint32_t from_line_ = 0;
};

}  // namespace

void LintDocuments(LintContext& cx) {
  DocumentLinter documents(cx);
  for (const LintContext::ScreenUse& use : cx.documents()) documents.Lint(use);
}

}  // namespace vendalo
