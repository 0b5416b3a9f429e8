// Taking a template line apart.
#include "report/template_line.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/text_ops.h"

namespace vendalo {
namespace {

// The row takes positions 0 and 1 and the column positions 2 to 4, so the body starts at index 5.
constexpr std::uint16_t kBodyStart = 5;

Code Bad(Runtime& rt, TextValue line) {
  RecordError(rt, 1, module::kDevices, rc::kBadInputData, 0);
  return SetErrorDetail(rt, rc::kBadInputData, line);
}

// Does no bounds check of its own: the length test in ParseTemplateLine comes first and makes
// positions 0 to 4 readable. On a non-digit `value` is left as it was.
bool Digits(TextValue t, std::uint16_t from, std::uint16_t count, std::uint16_t* value) {
  std::uint16_t v = 0;
  for (std::uint16_t i = from; i < from + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = static_cast<std::uint16_t>(v * 10 + (t[i] - '0'));
  }
  *value = v;
  return true;
}

std::uint16_t KindOf(char marker) {
  return marker == kMarkerPlain ? linekind::kPlain
         : marker == kMarkerRelative ? linekind::kRelative
                                     : linekind::kSection;
}

}  // namespace

Code ParseTemplateLine(Runtime& rt, TextValue line, TemplateLine* out) {
  *out = TemplateLine();
  if (line.size() < kBodyStart) return Bad(rt, line);
  if (line[0] == ' ' && line[1] == ' ') {
    out->blank_row = true;
    out->row = 1;
  } else if (!Digits(line, 0, 2, &out->row)) {
    return Bad(rt, line);
  }
  // Blanks in the column field count as zeros.
  for (std::uint16_t i = 2; i < kBodyStart; ++i) {
    const char c = line[i];
    if (c != ' ' && (c < '0' || c > '9')) return Bad(rt, line);
    // A blank shifts the number like a zero does, so "1 2" gives 102 and " 5 " gives 50, not 5.
    out->column = static_cast<std::uint16_t>(out->column * 10 + (c == ' ' ? 0 : c - '0'));
  }
  TextValue body = TextSub(line, kBodyStart);
  if (!out->blank_row && out->row == 0) {
    out->conditional = true;
    // The condition has to be cut off before the marker search below, which would otherwise count
    // the condition text among the masks.
    const std::uint16_t tab = TextFindChar(body, 0, '\t', Scan::kPlain);
    if (tab == kNone) return Bad(rt, line);
    out->condition = TextTrim(TextSub(body, 0, tab));
    body = TextSub(body, tab + 1);
  }
  std::uint16_t m = 0;
  while (m < body.size() && !IsTemplateMarker(body[m])) ++m;
  out->masks = TextSub(body, 0, m);
  if (m == body.size()) return 0;  // no marker: the masks alone
  out->kind = KindOf(body[m]);
  std::uint16_t rest = m + 1;
  if (rest < body.size() && body[rest] == body[m]) {
    out->kind |= linekind::kDoubled;
    ++rest;
  }
  TextValue tail = TextSub(body, rest);
  // The search skips quoted text, so a " /" inside a string literal of an expression does not
  // begin the options.
  const std::uint16_t slash = TextFind(tail, " /"_tv, Scan::kQuoteAware);
  if (slash != kNone) {
    out->expressions = TextSub(tail, 0, slash);
    out->options = TextSub(tail, slash + 2);
  } else {
    out->expressions = tail;
  }
  // A single plain marker with nothing after it serves no purpose: a slip.
  if (out->kind == linekind::kPlain && TextTrim(out->expressions).empty()) return Bad(rt, line);
  // Fewer expressions than masks are accepted; an expression without a mask is not. Only a single
  // plain marker needs an expression, since a doubled one has kind 3 and passes the test above.
  if (ListCount(out->expressions, ',') > ListCount(out->masks, '|')) return Bad(rt, line);
  return 0;
}

}  // namespace vendalo
