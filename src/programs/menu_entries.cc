#include "programs/menu_entries.h"

#include "core/error_record.h"
#include "core/list_ops.h"
#include "core/result_stack.h"
#include "core/runtime.h"
#include "core/string_area.h"
#include "core/text_ops.h"
#include "data/line_reader.h"
#include "data/paths.h"

namespace vendalo {

namespace {

constexpr std::uint16_t kWholeLines = 0;  // line filter: every line, as it is

std::uint16_t TabsIn(TextValue line) {
  std::uint16_t n = 0;
  for (std::uint16_t i = 0; i < line.size(); ++i) n += line[i] == '\t';
  return n;
}

// Appends the entry of `line` (depth `tabs`): its command (or the
// sub-menu command of entry k) to list 5, its label to *labels.
Code AddEntry(Runtime& rt, const MenuCommand& menu, TextValue line, std::uint16_t tabs,
              std::uint16_t k, TextValue* labels) {
  const TextValue text = TextSub(line, tabs);
  const TextValue label = ListField(text, ',', 1);
  TextValue command = TextTrim(ListRest(text, ','));
  if (command.empty()) command = SubMenuCommand(rt, menu, k);
  if (command.missing()) return command.code();
  if (Code c = rt.strings().Append(kEntryCommands, command)) return c;
  *labels = k == 0 ? rt.results().PushCopy(label)
                   : rt.results().PushConcat(rt.results().PushConcat(*labels, ","_tv), label);
  return labels->missing() ? labels->code() : rc::kOk;
}

}  // namespace

TextValue BuildMenuEntriesFromQueue(Runtime& rt, const MenuCommand& menu, std::uint16_t count) {
  ResultMark mark(rt.results());
  StringArea& strings = rt.strings();
  const std::uint16_t length = menu.path_length;
  std::uint16_t k = 0, d = 0, s = 0;
  TextValue labels("", 0);
  Code failure = rc::kOk;
  for (std::uint16_t n = 0; n < count && strings.Count(strlist::kLineQueue); ++n) {
    if (!failure) {
      // A copy: appending to list 5 moves what a view of the queue sees.
      const TextValue line = rt.results().PushCopy(strings.Top(strlist::kLineQueue));
      if (line.missing()) {
        failure = line.code();
      } else {
        const std::uint16_t t = TabsIn(line);
        std::uint16_t depth = d;
        if (t == d && d < length) {
          if (s == menu.path[d] && k == 0) {
            s = 0;
            depth = d + 1;
          } else {
            ++s;
          }
        } else if (t < d && k > 0) {
          depth = d - 1;
        }
        if (depth == length && t == length) {
          failure = AddEntry(rt, menu, line, t, k, &labels);
          ++k;
        }
        d = depth;
      }
      // Only the label list stays on the result stack from line to line.
      if (!failure) labels = rt.results().ReturnText(mark.mark(), labels);
      if (labels.missing() && !failure) failure = labels.code();
    }
    if (Code c = strings.Delete(strlist::kLineQueue, 0); c && !failure) failure = c;
  }
  if (failure) return mark.Return(TextValue::Missing(failure));
  return mark.Return(labels);
}

TextValue BuildMenuEntries(Runtime& rt, const MenuCommand& menu) {
  ResultMark mark(rt.results());
  const TextValue file = AddExtension(rt, menu.name, "PMT"_tv);
  if (file.missing()) return mark.Return(file);
  // The walk consumes the queue from its front: it must hold only these lines.
  if (Code c = rt.strings().Truncate(strlist::kLineQueue, 0)) return mark.Return(TextValue::Missing(c));
  const ErrorRecord before = rt.error();
  const std::uint16_t count = ReadLines(rt, file, kWholeLines, 0);
  if (count == 0xFFFF) {
    // A menu without its file is an empty menu, not an error.
    rt.error() = before;
    (void)rt.strings().Truncate(strlist::kLineQueue, 0);
    return mark.Return(TextValue("", 0));
  }
  return mark.Return(BuildMenuEntriesFromQueue(rt, menu, count));
}

}  // namespace vendalo
