#include "screen/definition_file.h"

#include "core/error_record.h"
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

std::uint32_t DefinitionFileLine(Runtime& rt, TextValue file, std::uint16_t layout,
                                 std::uint16_t section, std::uint16_t index) {
  StringArea& sa = rt.strings();
  ResultMark mark(rt.results());
  const TextValue name = rt.results().PushCopy(file);
  if (name.missing()) return 0;
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const ErrorRecord kept = rt.error();
  const std::uint16_t n = ReadLines(rt, name, line_layout::kWhole, 0);
  rt.error() = kept;
  std::uint32_t found = 0;
  if (n != kNoLines) {
    std::uint16_t seen = 0;
    for (std::uint16_t i = 0; i < n && !found; ++i) {
      const TextValue line = sa.Get(strlist::kLineQueue, static_cast<std::uint16_t>(before + i));
      if (LineFilterNumber(line, layout) != section) continue;
      if (seen++ == index) found = i + 1u;
    }
  }
  (void)sa.Truncate(strlist::kLineQueue, before);
  return found;
}

std::uint32_t FileLineHolding(Runtime& rt, TextValue file, TextValue text) {
  StringArea& sa = rt.strings();
  ResultMark mark(rt.results());
  const TextValue name = rt.results().PushCopy(file);
  const TextValue wanted = rt.results().PushCopy(text);
  if (name.missing() || wanted.missing()) return 0;
  const std::uint16_t before = sa.Count(strlist::kLineQueue);
  const ErrorRecord kept = rt.error();
  const std::uint16_t n = ReadLines(rt, name, line_layout::kWhole, 0);
  rt.error() = kept;
  std::uint32_t found = 0;
  for (std::uint16_t i = 0; n != kNoLines && i < n && !found; ++i)
    if (sa.Get(strlist::kLineQueue, static_cast<std::uint16_t>(before + i)).view() == wanted.view())
      found = i + 1u;
  (void)sa.Truncate(strlist::kLineQueue, before);
  return found;
}

Code SetDefinitionErrorDetail(Runtime& rt, Code code, TextValue file, std::uint32_t line,
                              TextValue text) {
  ResultMark mark(rt.results());
  const TextValue name = rt.results().PushCopy(file);
  const TextValue what = rt.results().PushCopy(text);
  TextValue detail = line ? TextFormat(rt, 0xFFFF, "%v, line %u: %v", &name,
                                       static_cast<unsigned>(line), &what)
                          : TextFormat(rt, 0xFFFF, "%v: %v", &name, &what);
  if (detail.missing()) return SetErrorDetail(rt, code, text);
  return SetErrorDetail(rt, code, detail);
}

}  // namespace vendalo
