// Accept specifications (ACBOUND$ of report definitions and of the forms
// AcceptRun opens), read with the runtime's own accept-specification
// parser: every field specification must parse (at most five parts, a type
// letter with a width up to 255), every field has a label, and the field
// references of its label and its target must name file fields that exist.
// A "V" type takes its type from a variable the application sets when it
// runs, so a lint cannot ask for it.
#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "screen/accept_spec.h"
#include "shell/lint_context.h"

namespace vendalo {

void CheckAcceptSpec(LintContext& cx, std::string_view file, std::uint32_t line, TextValue spec,
                     std::string_view what) {
  Runtime& rt = cx.rt();
  ResultMark mark(rt.results());
  const ErrorRecord before = rt.error();
  const std::string keyword(what);
  if (TextTrim(spec).empty()) {
    cx.Problem(file, line, rc::kBadInputData, keyword + " names no fields");
    return;
  }
  DeleteErrorDetail(rt);
  const TextValue prepared = PrepareAcceptSpec(rt, spec);
  if (prepared.missing()) {
    rt.error() = before;
    cx.Problem(file, line, prepared.code(),
               keyword + ": a quoted text never closes in '" + Shown(spec.view()) + "'");
    return;
  }
  TextValue fields, options;
  SplitAcceptSpec(prepared, &fields, &options);
  const std::uint16_t count = TextTrim(fields).empty() ? 0 : ListCount(fields, ',');
  if (count == 0) cx.Problem(file, line, rc::kBadInputData, keyword + " names no fields");
  for (std::uint16_t n = 1; n <= count; ++n) {
    ResultMark field_mark(rt.results());
    const TextValue text = TextTrim(ListField(fields, ',', n));
    const std::string where = keyword + " field " + std::to_string(n);
    const std::string shown = "'" + Shown(text.view()) + "'";
    if (text.empty()) {
      cx.Problem(file, line, rc::kBadInputData, where + " is empty");
      continue;
    }
    AcceptField f;
    const std::size_t problems = cx.report().problems().size();
    const Code c = ParseAcceptField(rt, text, n, &f);
    if (c == rc::kVariableScreenField) continue;  // a "V" type: set when the application runs
    if (c == rc::kBadInputData) {
      if (f.parts > 5) {
        cx.Problem(file, line, c,
                   where + " " + shown + " has " + std::to_string(f.parts) +
                       " parts: label:type:target:default:assignee are at most five");
      } else {
        const std::string type = TextUnquote(TextTrim(ListField(f.spec, ':', 2))).str();
        cx.Problem(file, line, c,
                   where + " " + shown + ": '" + Shown(type) +
                       "' is not a type (a type letter, then a width up to 255: 'A30', 'N5')");
      }
      continue;
    }
    // The label: a text, or a field reference whose name is shown.
    const TextValue label = TextTrim(f.label);
    const bool quoted = label.len && (label[0] == '\'' || label[0] == '"');
    if (label.empty() || (quoted && TextUnquote(label).empty() && f.parts > 1)) {
      cx.Problem(file, line, rc::kBadInputData, where + " " + shown + " has no label");
    } else if (!quoted && !f.placed) {
      cx.CheckExpression(file, line, label, where + " label");
    }
    if (!f.target.empty()) cx.CheckExpression(file, line, f.target, where + " target");
    if (c && cx.report().problems().size() == problems) {
      DeleteErrorDetail(rt);
      (void)ParseAcceptField(rt, text, n, &f);
      cx.Problem(file, line, c, where + " " + shown + " cannot be read: " + cx.Detail());
    }
  }
  rt.error() = before;
}

}  // namespace vendalo
