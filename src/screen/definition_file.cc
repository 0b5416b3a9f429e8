#include "screen/definition_file.h"

#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "data/paths.h"

namespace vendalo {

std::uint16_t ReadDefinitionSection(Runtime& rt, TextValue file, std::uint16_t layout,
                                    std::uint16_t section) {
  // The line reader's filters are the layouts, and its own retry along the
  // document folder is the application folder's.
  return ReadLines(rt, file, layout, section);
}

Code PushOptionsFile(Runtime& rt, TextValue file, std::uint16_t section, std::uint16_t* lines) {
  ResultMark mark(rt.results());
  StringArea& sa = rt.strings();
  const std::uint16_t queued = sa.Count(strlist::kLineQueue);
  const std::uint16_t n = ReadDefinitionSection(rt, file, line_layout::kOptions, section);
  if (lines) *lines = n;
  // Join what came (also when the read failed half way: what was read is
  // the file's); the queue gives back every line it took.
  TextValue joined;
  Code c = rc::kOk;
  const std::uint16_t now = sa.Count(strlist::kLineQueue);
  for (std::uint16_t i = queued; i < now && c == rc::kOk; ++i) {
    TextValue line = sa.Get(strlist::kLineQueue, i);
    joined = i == queued ? rt.results().PushCopy(line)
                         : TextJoin(rt, joined, ":"_tv, line);
    if (joined.missing()) c = joined.code();
  }
  // The queue pops from its front, so the new lines go from its end.
  for (std::uint16_t i = now; i > queued; --i) (void)sa.Delete(strlist::kLineQueue, i - 1);
  if (n == kNoLines && c == rc::kOk) joined = TextValue();
  if (c) return mark.Release(c);
  return mark.Release(sa.Append(strlist::kDefinitionStack, joined));
}

Code PushScreenOptions(Runtime& rt, TextValue name, std::uint16_t section, std::uint16_t* lines) {
  ResultMark mark(rt.results());
  TextValue ext = SplitPath(rt, name, part::kExtension);
  if (ext.missing()) return mark.Release(ext.code());
  TextValue file = ext.empty() ? AddExtension(rt, name, "PPN"_tv) : name;
  if (file.missing()) return mark.Release(file.code());
  return mark.Release(PushOptionsFile(rt, file, section, lines));
}

}  // namespace vendalo
