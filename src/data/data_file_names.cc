/*
 * Builds file names from the dictionary's entry for a file number, working on the result stack.
 * Each function takes a mark first and leaves through its Return, so the intermediate copies
 * collapse into one result. The list function calls the single-name one for each file and folds
 * the answers together.
 */
#include "data/data_file_names.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/text_ops.h"
#include "data/data_constants.h"
#include "data/dictionary.h"
#include "data/paths.h"
#include "lang/system_variables.h"

namespace vendalo {

TextValue PhysicalFileName(Runtime& rt, std::uint16_t f, std::uint16_t kind) {
  ResultMark mark(rt.results());
  if (f == 0 || f > FileCount(rt)) return mark.Return(TextValue());
  TextValue name = rt.results().PushCopy(FileName(rt, f));
  // Masking out the lower-case bit makes 129 count as bare too; a missing name leaves here with
  // its code.
  if (name.missing() || (kind & ~filekind::kLowerCase) == filekind::kBare)
    return mark.Return(name);
  TextValue folder = rt.results().PushCopy(FileFolder(rt, f));
  if (folder.missing()) return mark.Return(folder);
  TextValue file = AddExtension(rt, name, FileKindExtension(kind));
  if (file.missing()) return mark.Return(file);
  return mark.Return(JoinPath(rt, folder, file));
}

std::uint16_t IndexFileKind(Runtime& rt) {
  return TestStateBits(rt, sysvar::kCompat, databit::kCompatNdx) ? filekind::kIndexCompat
                                                                 : filekind::kIndex;
}

TextValue LockFileName(Runtime& rt, std::uint16_t f) {
  ResultMark mark(rt.results());
  if (f == 0 || f > FileCount(rt)) return mark.Return(TextValue());
  TextValue name = rt.results().PushCopy(FileName(rt, f));
  if (name.missing()) return mark.Return(name);
  return mark.Return(AddExtension(rt, name, "lock"_tv));
}

TextValue NamesOfAllFiles(Runtime& rt, std::uint16_t kind) {
  ResultMark mark(rt.results());
  ResultStack& rs = rt.results();
  TextValue list;
  std::uint16_t count = FileCount(rt);
  for (std::uint16_t f = 1; f <= count; ++f) {
    TextValue name = PhysicalFileName(rt, f, kind);
    // The first name goes in without a comma, so A, B and C grow as "A", "A,B", "A,B,C".
    TextValue joined = f == 1 ? name : rs.PushConcat(rs.PushConcat(list, ","_tv), name);
    // One failing name ends the loop, and its code replaces the partial list.
    if (joined.missing()) return mark.Return(joined);
    // Only the list so far stays on the stack, right above the mark.
    list = rs.ReturnText(mark.mark(), joined);
  }
  return mark.Return(list);
}

}  // namespace vendalo
