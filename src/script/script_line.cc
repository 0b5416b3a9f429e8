/*
 * Sorts a script line into nothing, label, entry point or statement, by its first character and
 * then its first word. ClassifyLine trims the line before SplitFirstWord cuts it; the results are
 * views, so the caller's text must outlive them.
 */
#include "script/script_line.h"

#include "core/text_ops.h"
#include "script/keywords.h"

namespace vendalo {

namespace {
TextValue TrimBlanks(TextValue t) { return TextTrimSet(t, " \t"_tv, 3); }
}  // namespace

Words SplitFirstWord(TextValue text) {
  Words w;
  if (text.missing()) return w;
  std::uint16_t space = TextFindChar(text, 0, ' ', Scan::kQuoteAware);
  if (space == kNone) {
    w.first = text;
    w.rest = TextValue(text.ptr + text.len, 0);
    return w;
  }
  w.first = TextValue(text.ptr, space);
  w.rest = TrimBlanks(TextSub(text, space + 1));
  return w;
}

ScriptLine ClassifyLine(TextValue line) {
  ScriptLine out;
  TextValue t = TrimBlanks(line);
  if (t.missing() || t.empty()) return out;
  char first = t[0];
  if (first == ';' || first == '#' || first == '/') return out;
  Words w = SplitFirstWord(t);
  if (first == ':') {
    out.kind = LineKind::kLabel;
    out.name = TextSub(w.first, 1);
    return out;
  }
  std::uint16_t code = FindKeyword(w.first);
  if (code == stmt::kDefFn) {
    out.kind = LineKind::kEntryPoint;
    out.name = w.rest;
    return out;
  }
  out.kind = LineKind::kStatement;
  out.code = code;
  // Code 0 means the first word is no keyword and belongs to the expression: A = 1 stays whole,
  // while GOTO A keeps only A.
  out.text = code ? w.rest : t;
  return out;
}

}  // namespace vendalo
