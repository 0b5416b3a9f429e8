/*
 * Finds a file by name, reads it as one expression list and evaluates it, each step passing its
 * text to the next and a missing text ending the run with its code.
 */
#include "lang/calculation_file.h"

#include "core/error_record.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "data/paths.h"
#include "data/whole_files.h"
#include "lang/evaluator.h"

namespace vendalo {

Code RunCalculationFile(Runtime& rt, TextValue name, bool report) {
  if (name.missing()) return name.code();
  ResultMark mark(rt.results());
  TextValue replaced = ReplacePlaceholders(rt, name);
  if (replaced.missing()) return replaced.code();
  TextValue path = SearchPath(rt, FolderOfKind(rt, folder_kind::kDefault), replaced);
  if (path.missing()) return path.code();
  // Empty means no file was found, which is an error only with `report`; a failed search has
  // already returned above.
  if (path.empty()) {
    if (!report) return 0;
    (void)RecordError(rt, 1, module::kExpExec, rc::kFileNotFound, 0);
    return SetErrorDetail(rt, rc::kFileNotFound, replaced);
  }
  TextValue body = ReadAsOneLine(rt, path, ";"_tv);
  if (body.missing()) return body.code();
  return EvaluateForEffect(rt, body);
}

}  // namespace vendalo
