#include "lang/calculation_file.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "data/paths.h"
#include "data/whole_files.h"
#include "lang/evaluator.h"
#include "lang/expression_prepare.h"

namespace vendalo {

namespace {

// After a failed run: the first line of the file that does not prepare
// (a syntax error) becomes the detail as "FILE, line N: LINE", so that the
// box names the place; when every line prepares, the detail is kept.
// Nothing is evaluated again.
void PlaceFailure(Runtime& rt, Code code, TextValue name, TextValue path) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const ErrorRecord kept = rt.error();
  const std::uint16_t n = ReadLines(rt, path, 0, 0);
  for (std::uint16_t i = 0; n != 0xFFFF && i < n; ++i) {
    ResultMark one(rt.results());
    const TextValue line = rt.results().PushCopy(sa.Get(strlist::kLineQueue, before + i));
    if (line.missing() || TextTrim(line).empty()) continue;
    if (PrepareExpression(rt, line).present()) continue;
    const unsigned number = i + 1u;
    const TextValue placed = TextFormat(rt, 0xFFFF, "%v, line %u: %v", &name, number, &line);
    rt.error() = kept;
    if (placed.present()) (void)SetErrorDetail(rt, code, placed);
    (void)sa.Truncate(strlist::kLineQueue, before);
    return;
  }
  rt.error() = kept;
  (void)sa.Truncate(strlist::kLineQueue, before);
}

}  // namespace

Code RunCalculationFile(Runtime& rt, TextValue name, bool report) {
  if (name.missing()) return name.code();
  ResultMark mark(rt.results());
  TextValue replaced = ReplacePlaceholders(rt, name);
  if (replaced.missing()) return replaced.code();
  TextValue path = SearchPath(rt, FolderOfKind(rt, folder_kind::kDefault), replaced);
  if (path.missing()) return path.code();
  if (path.empty()) {
    if (!report) return 0;
    (void)RecordError(rt, 1, module::kExpExec, rc::kFileNotFound, 0);
    return SetErrorDetail(rt, rc::kFileNotFound, replaced);
  }
  TextValue body = ReadAsOneLine(rt, path, ";"_tv);
  if (body.missing()) return body.code();
  const Code c = EvaluateForEffect(rt, body);
  if (c >= 128) PlaceFailure(rt, c, replaced, path);
  return c;
}

}  // namespace vendalo
